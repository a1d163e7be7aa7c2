// Recording of the replays while a race runs: the packets and messages that
// the typed lines add to them.
//
// The multiplayer half is a stand-in until its replay is built: nothing is
// recorded there; the last call of each kind is kept so that its callers
// can be checked. A message also goes into the single-player replay being
// recorded (race/spr_replay.h).
#pragma once
#include <cstdint>

// Set while a multiplayer, or a single-player, replay is being recorded.
extern int32_t MprRecording;
extern int32_t SprRecording;

// Stores an individual packet (length bytes) of the connection into the
// multiplayer replay for the given frame.
void StashMprIndividualPacket(int frame, int connection, int length, const uint8_t* bytes);

// Writes a 64-byte message record (the text, at most 63 characters) into
// the single-player replay.
void WriteSprMessage(const char* text);

// The last calls, as kept by this stand-in.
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
