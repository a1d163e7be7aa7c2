/*
 * Counts the replay calls in SprCalls and touches no file; starting and closing change only
 * SprRecording, so the counters run on from one recording to the next.
 */
#include "race/spr_replay_pending.h"

#include "race/race.h"
#include "race/replay_recording.h"

SprReplayCalls SprCalls = {};

void StartSprRecording() { SprRecording = 1; }

void CloseSprReplay() { SprRecording = 0; }

void AutoSaveReplay() { ++SprCalls.saves; }

void WriteSprControls(int, int count, const uint8_t*, const uint16_t*) {
  ++SprCalls.controlsPackets;
  SprCalls.changedItems += count;
}

void WriteSprCheck(uint32_t check) {
  ++SprCalls.checkPackets;
  SprCalls.lastCheck = check;
  SprCalls.lastCheckClock = CurrentRace ? CurrentRace->raceClock : 0;
}

void PlaySprPackets(int32_t) { ++SprCalls.playCalls; }
