// RaceResult: one entry of a race's results table (80 bytes, the same in the
// multiplayer replay and in the results game packet), little-endian:
//   0 playerName[32] (name and plate), 32 carName[32] (car code), 64 flags
//   (16 bits), 66 announced, 67 spare, 68 totalTime, 72 bestLap, 76 frame.
#pragma once
#include <cstdint>

struct PlayerSlot;

constexpr int RACE_RESULT_SIZE = 80;
constexpr int32_t NO_CAR_BEST_LAP = 60000;  // best lap of a finisher without a car, 1/100 s

struct RaceResult {
  char playerName[32];  // name and plate of the player
  char carName[32];     // car code
  uint16_t flags;       // the player's PIF_ flags
  uint8_t announced;    // 1 once the entry was announced
  uint8_t spare;        // 0
  int32_t totalTime;    // 1/100 s; 0 for a qualifying lap entry
  int32_t bestLap;      // 1/100 s
  int32_t frame;        // processed frame number when the entry was made

  // Zeroes the entry, copies the slot's 32-byte name, its 32-byte car code
  // and its flags, sets both times and frame = ProcessedFrame.
  static void Fill(RaceResult* result, const PlayerSlot* slot, int32_t totalTime, int32_t bestLap);

  // The 80 bytes, field by field, little-endian.
  void Write(uint8_t out[RACE_RESULT_SIZE]) const;
  // From 80 bytes; the two names are taken as stored (32-byte fields).
  void Read(const uint8_t in[RACE_RESULT_SIZE]);
};
