// Recording of a multiplayer replay (race/mpr_file.h): the header, the
// start information as a joining guest would receive it, then every frame
// bundle and individual packet that the game processed and every car
// position record, written in step order.
//
// Packets and position records arrive out of step order, so they wait in
// two stashes until their frame is complete; the file trails the game by
// 100 frames so that late records still find their frame open.
// MprRecording (race/replay_recording.h) is set while recording.
#pragma once
#include <cstdint>

#include "base/binary_file.h"
#include "race/mpr_file.h"

constexpr int MPR_GAME_STASH = 64;
constexpr int MPR_POSITION_STASH = 512;
constexpr int MPR_GAME_ENTRY_BYTES = 256;
constexpr int MPR_FLUSH_TRAIL = 100;  // frames by which the file trails the game

// A bundle (252) or individual packet (253) waiting for its frame.
struct MprGameEntry {
  uint16_t frame;
  uint8_t kind;
  uint8_t connection;
  int32_t length;
  uint8_t bytes[MPR_GAME_ENTRY_BYTES];
};

// A position record waiting for its frame: exactly its 68-byte file record
// (u16 frame, 254, connection index, the 64 bytes).
struct MprPositionEntry {
  uint8_t bytes[MPR_RECORD_HEAD + MPR_POSITION_SIZE];
};

// ---- The recording: cleared by StartMprRecording.
struct MprRecorder {
  BinaryFile file;
  MprGameEntry game[MPR_GAME_STASH];
  int32_t gameCount;
  MprPositionEntry positions[MPR_POSITION_STASH];
  int32_t positionCount;
  int32_t writtenFrame;  // the last frame whose records are in the file
  int32_t stashSpace;    // 1 while the position stash has had room since it last overflowed
};
extern MprRecorder MprRec;

// Closes a recording still open (without its end), empties both stashes
// and creates MPR_TEMP_PATH; a file that cannot be created gives the error
// message "Could not create MPR file" and no recording. Writes the header
// up to the start records (restart: 1 when the recording begins in the
// middle of a race), sets MprRecording, has the start information written
// (the network's writer; without one, the session values that the race
// holds) and then the race clock. No frame before the game's current one is
// written: writtenFrame starts just before it.
void StartMprRecording(int restart);

// One start record (1-255 bytes, the packet as sent to a joining guest);
// nothing unless recording and before the race clock is written.
void WriteMprStartRecord(const uint8_t* packet, int length);

// One connection's frame bundle (at most 252 bytes) as it is consumed, for
// the frame at which it takes effect. A full game stash is flushed early
// ("Warning : GamePStash is full" with the network's diagnostics on) until
// an entry is free. A packet for a frame already written takes the next
// open frame, so that it is neither lost nor written out of step order.
void StashMprGamePacket(int frame, int connection, int length, const uint8_t* bytes);
// The same for an individual packet (at most 255 bytes):
// StashMprIndividualPacket (race/replay_recording.h).

// A position record sent (with this computer's connection) or received
// (with the connection of the record's player) for the step. Its frame is
// the step plus the frame lead of the session. Dropped for a step already
// written ("Pos packet too late for MPR" with the diagnostics on) and while
// 512 wait ("MP Replay : Out of stash space" the first time); room found
// again after an overflow with fewer than 63 waiting shows "MP Replay :
// Stash space recovered".
void StashMprPositionPacket(int32_t step, int connection, const uint8_t* record);

// Writes the next frame: every game entry of that frame (frames compared
// as 16-bit values), then every position entry of it; each written entry's
// place takes the last entry, which is examined next. writtenFrame + 1.
void FlushMprFrame();

// At the start of each frame processing: FlushMprFrame while writtenFrame
// is below ProcessedFrame - StepDelay - 100 (and that is above 0).
void FlushDueMprFrames();

// During playback: ends it (race/mpr_playback.h). While recording: every
// game entry written (position records of later frames stay unwritten),
// MprRecording cleared, the end record, then the header from offset 72
// with the race's configuration, reversed, weather, result count and
// results; the file is closed. Otherwise nothing.
void EndMprRecording();

// The kept name from the track code: while qualifying
// "<code>_qual_<minutes>M_<players>R_<results>Q", a race without laps
// "<code>_<players>R", a race "<code>_race_<laps>L_<players>R_<results>F";
// kept with SaveMpr. Returns its result.
int BuildMprSaveName();

// Moves the closed MPR_TEMP_PATH to "data\mpr\<name>.mpr", the name cleared
// of characters a file name may not hold; when that exists, "<name>_2",
// "<name>_3" and so on. Success: "Saved MP replay -" and the name in light
// yellow; 1. A failed rename: no message, 0.
int SaveMpr(const char* name);
