// The single-player replay as the session drives it: recording starts with
// the race, every step writes the changed controls of each car and every
// 256 steps a check value, and playback applies the packets due at a step.
//
// A stand-in until the replay file is built: nothing is written or read;
// what would be written is counted so that the session's calls can be
// checked. SprRecording (race/replay_recording.h) is the recording flag.
#pragma once
#include <cstdint>

// What the stand-in kept of the calls.
struct SprReplayCalls {
  int32_t controlsPackets;  // WriteSprControls calls
  int32_t changedItems;     // items in them
  int32_t checkPackets;     // WriteSprCheck calls
  int32_t lastCheckClock;   // race clock of the last check packet
  uint32_t lastCheck;       // its value
  int32_t playCalls;        // PlaySprPackets calls
  int32_t saves;            // AutoSaveReplay calls
};
extern SprReplayCalls SprCalls;

// Starts recording the race (SprRecording = 1).
void StartSprRecording();
// Closes the replay being recorded or played (SprRecording = 0).
void CloseSprReplay();
// Offers the recorded replay for keeping, as the "SPR Auto Save" setting asks.
void AutoSaveReplay();
// One controls packet of slot: count changed items, each (index, value).
void WriteSprControls(int slot, int count, const uint8_t* indexes, const uint16_t* values);
// One check packet with the race's check value.
void WriteSprCheck(uint32_t check);
// Applies the packets of the replay being played that are due at the race
// clock (steps).
void PlaySprPackets(int32_t raceClock);
