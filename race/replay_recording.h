// Recording of the replays while a race runs: the packets and messages that
// the typed lines add to them. A message also goes into the single-player
// replay being recorded (race/spr_replay.h); an individual packet into the
// multiplayer replay (race/mpr_recording.h).
#pragma once
#include <cstdint>

// Set while a multiplayer, or a single-player, replay is being recorded.
extern int32_t MprRecording;
extern int32_t SprRecording;

// Stashes an individual packet (length bytes, at most 255) of the
// connection for the frame at which it takes effect, as the game stash of
// the multiplayer replay takes it (race/mpr_recording.h).
void StashMprIndividualPacket(int frame, int connection, int length, const uint8_t* bytes);

// Writes a 64-byte message record (the text, at most 63 characters) into
// the single-player replay.
void WriteSprMessage(const char* text);

// The last calls, kept so that their callers can be checked.
struct ReplayRecordingCalls {
  int stashCount;          // StashMprIndividualPacket calls
  int stashFrame;
  int stashConnection;
  int stashLength;
  uint8_t stashBytes[256];
  int messageCount;        // WriteSprMessage calls
  char message[64];
};
extern ReplayRecordingCalls ReplayCalls;
