/*
 * Notes each message in ReplayCalls, bounded to its 64 bytes, then passes the full text on.
 */
#include "race/replay_recording.h"

#include "base/string_helpers.h"
#include "race/spr_replay.h"

int32_t MprRecording = 0;
int32_t SprRecording = 0;
ReplayRecordingCalls ReplayCalls;

void WriteSprMessage(const char* text) {
  ReplayCalls.messageCount++;
  CopyBounded(ReplayCalls.message, text, sizeof ReplayCalls.message);
  WriteSprMessagePacket(text);
}
