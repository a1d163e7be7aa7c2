// The multiplayer replay file: not the controls of each car but the game
// traffic itself, ordered by the step at which it takes effect.
//
// Layout (little-endian; offsets in the file):
//   0    "ZOVMPR", 0, version (2; readers take 1 and 2)
//   8    format (3; readers take 1 to 3)
//   9    1 when the recording began in the middle of a race, else 0
//   10   MaxRacePlayers (a version-1 file is read as 12), 0
//   12   u32 allowed car models (bit n = model n)
//   16   u32 host flags (bit 0 guests may vote to kick or ban, bit 1 guests
//        may select the track)
//   20   laps, AI skill, wind, player count at the start
//   24   program version text (16, zero-filled), 40 track name (32)
//   72   configuration, reversed, weather, result count (each 0 until the
//        recording ends), 76 four zero bytes
//   80   16 result records of 80 bytes (12, 960 bytes, in a version-1 file),
//        zero until the end
//   1360 start records: u8 length n (1-255), then one game packet exactly as
//        the host sends it to a joining guest; the last one is type 19, the
//        session values
//   then s32 race clock at the start of the recording
//   then frame records: u16 frame (the step at which it takes effect), u8
//        kind, u8 connection, and the kind's content; the end record last.
//
// Result record: name and plate (32), car code (32), u16 flags, u8
// announced, u8 spare, total time and best lap each as minutes, seconds,
// hundredths, 0; four zero bytes.
#pragma once
#include <cstdint>

constexpr const char* MPR_MAGIC = "ZOVMPR";
constexpr const char* MPR_TEMP_PATH = "data\\mpr\\temp_mpr.mpr";
constexpr int MPR_VERSION = 2;
constexpr int MPR_FORMAT = 3;

constexpr int MPR_HEADER_SIZE = 1360;      // where the start records begin
constexpr int MPR_RESULTS_OFFSET = 72;     // rewritten when the recording ends
constexpr int MPR_RESULT_SIZE = 80;
constexpr int MPR_RESULTS = 16;            // result records of a version-2 file
constexpr int MPR_RESULTS_VERSION1 = 12;   // and of a version-1 file
constexpr int MPR_TEXT_FIELD = 32;         // the track name's field
constexpr int MPR_VERSION_FIELD = 16;      // the program version text's field

// Frame record kinds.
constexpr int MPR_BUNDLE = 252;      // u16 length, one connection's frame bundle
constexpr int MPR_INDIVIDUAL = 253;  // u16 length, one individual packet
constexpr int MPR_POSITION = 254;    // the 64-byte position record
constexpr int MPR_END = 255;         // frame 0, connection 0, nothing after

constexpr int MPR_RECORD_HEAD = 4;         // u16 frame, u8 kind, u8 connection
constexpr int MPR_BUNDLE_MAX = 252;        // the longest bundle a record holds
constexpr int MPR_INDIVIDUAL_MAX = 255;    // the longest individual packet
constexpr int MPR_POSITION_SIZE = 64;

// The start record that ends the start information: the session values.
constexpr uint8_t MPR_SESSION_VALUES = 19;
constexpr int MPR_SESSION_VALUES_SIZE = 12;  // 19, UCID, 0, qualifying minutes, laps, wind, phase, pps, u32 frame lag

// The replay folder's path of a kept name: "data\mpr\<name>.mpr".
constexpr int MPR_NAME_SIZE = 64;
constexpr int MPR_PATH_SIZE = MPR_NAME_SIZE + 16;
