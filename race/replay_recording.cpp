#include "race/replay_recording.h"

#include <cstring>

#include "base/string_helpers.h"
#include "race/spr_replay.h"

int32_t MprRecording = 0;
int32_t SprRecording = 0;
ReplayRecordingCalls ReplayCalls;

void StashMprIndividualPacket(int frame, int connection, int length, const uint8_t* bytes) {
  ReplayCalls.stashCount++;
  ReplayCalls.stashFrame = frame;
  ReplayCalls.stashConnection = connection;
  ReplayCalls.stashLength = length;
  if (length > 0 && length <= static_cast<int>(sizeof ReplayCalls.stashBytes))
    std::memcpy(ReplayCalls.stashBytes, bytes, static_cast<size_t>(length));
}

void WriteSprMessage(const char* text) {
  ReplayCalls.messageCount++;
  CopyBounded(ReplayCalls.message, text, sizeof ReplayCalls.message);
  WriteSprMessagePacket(text);
}
