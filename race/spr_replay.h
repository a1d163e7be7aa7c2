// The single-player replay file: the race set-up, every player with car,
// colours and setup, the layout, then step by step only the changes of each
// car's controls. Playback rebuilds the same start and feeds the recorded
// controls into the same deterministic physics; check packets every 256
// steps find a replay that has drifted out of step.
//
// Layout (little-endian): "ZOVSPR", 0, version 247; at 8 the format (2;
// readers take 1 and 2), 2 zeros, qualifying minutes, laps, AI skill, wind,
// hot-lap mode, the program version text (16), the track name (32), the
// recorded player's name without colour codes (32) and car code (32),
// configuration, reversed, weather, player count, the recorded player's
// flags (2), the hot-lap or best-lap block (18), 8 zeros, the host name
// (32), the random word, the check word, 0, the wind seed, the start place
// of every player (3 x s32, 16.16 m), the 292-byte player records with
// their setup blocks enciphered, the layout body, then the packets: u16 low
// bits of the race clock, u8 kind, u8 player, and the kind's payload.
//
// The recording goes to SPR_TEMP_PATH; the name, car and set-up fields and
// the cipher are written at its close, when the file's length is known.
// SprRecording (race/replay_recording.h) is set while recording.
#pragma once
#include <cstdint>

struct GameSession;
struct Screen;

constexpr const char* SPR_TEMP_PATH = "data\\spr\\temp_spr.spr";
constexpr int SPR_VERSION = 247;
constexpr int SPR_FORMAT = 2;
// The program version text that replays and lap data files carry.
constexpr const char* PROGRAM_VERSION_TEXT = "0.3H";

// Packet kinds.
constexpr int SPR_PACKET_CHECK = 252;     // s32 race check value
constexpr int SPR_PACKET_MESSAGE = 253;   // 64 bytes of message text
constexpr int SPR_PACKET_CONTROLS = 254;  // n entries (n or 0, item, u16 value)
constexpr int SPR_PACKET_END = 255;       // no payload

// Room for the longest kept name: a 23-character player name, the track
// code, the car letter, a lap time and a "_%d" suffix.
constexpr int SPR_NAME_SIZE = 64;

// The name of the replay last kept or opened (the replay restart plays it).
extern char SprLastReplayName[SPR_NAME_SIZE];

// At every race start of a recorded session: closes a recording still open
// (without its tail), creates SPR_TEMP_PATH and writes the set-up with the
// name fields zero, the cipher words zero and the setups in the clear, then
// the layout body; sets SprRecording. A file that cannot be created gives
// the error message "Could not create SPR file" and no recording.
void StartSprRecording();

// One controls packet of the slot at the race clock: count changed
// CarControls items, each (item number, value). Nothing unless recording.
void WriteSprControls(int slot, int count, const uint8_t* items, const uint16_t* values);
// One check packet (player 0) with the race check value.
void WriteSprCheck(uint32_t check);
// One message packet: the text, at most 63 characters, in 64 bytes.
void WriteSprMessagePacket(const char* text);

// While playing: closes the reader. While recording: clears SprRecording,
// writes the end packet and the tail (name, car and set-up fields, the
// random and check words, the start places and player records again with
// every setup block enciphered) and closes the file. Otherwise nothing.
void CloseSpr();

// The generated name of the recording (the track code; with a recorded
// player first the player's name without colour codes and "_", then "_"
// and the car letter of a built-in car, then the hot-lap time or the car's
// status text), kept with RenameTempSpr. Returns its result.
int BuildSprSaveName();

// Moves the closed temporary recording to "data\spr\<name>.spr", the name
// cleared of characters a file name may not hold; when that exists,
// "<name>_2", "<name>_3" and so on. Success: "Saved SP replay -" and the
// name in light yellow, the name becomes SprLastReplayName; 1. Failure:
// "Could not rename SPR -" with the reason in the blinking colours; 0 (the
// temporary file stays).
int RenameTempSpr(const char* name);

// What a replay list shows of "data\spr\<name>.spr" (the name cleared as
// OpenSpr clears it): the track name (at
// least 32 bytes), configuration, reversed and weather. 0 when the file
// cannot be opened or its format is not 1 or 2, else 1.
int ReadSprInfo(const char* name, char* trackName, int* config, int* reversed, int* weather);

// Opens "data\spr\<name>.spr" for playback, the name cleared of the
// characters a file name may not hold (so no name reaches outside the
// replay folder). With newRace a new Race
// becomes CurrentRace. Reads the race settings, selects the track (loading
// it when another one is loaded) and keeps the name. Every refusal opens a
// message box on the screen and returns 0: "Still loading track", the file
// layer's open refusals, "Video was made with a later version", "Obsolete
// video", "Corrupted file" (more than 16 players), "Could not open file :"
// with the track name when no world results; the Race made here is then
// deleted. Returns 1 when open.
int OpenSpr(Screen* screen, const char* name, int newRace);

// Reads the start block of the opened replay into CurrentRace: the flags
// and hot-lap times, the host name, the key, the wind seed, the start
// places (each must equal the world's: "Not enough start positions",
// "Track start positions do not match"), the player records ("Corrupted
// file" when the file ends inside them), the layout body and the first
// packet header. Refusals close the file, open a message box on the screen
// and return 0; 1 when the replay is ready to play.
int ReadSprStart(Screen* screen);

// Applies the packets due at the race clock (steps; compared by its low 16
// bits): controls go into the cars, a check value that differs from
// ComputeRaceCheck halts the replay (nothing more is applied), a message is
// shown in green with the message sound, an unknown kind gives "Unknown SPR
// packet type". Once the end packet of the open replay is reached every
// call ends with HandleSprEnd.
void PlaySprPackets(int32_t raceClock);
