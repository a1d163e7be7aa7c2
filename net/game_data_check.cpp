/*
 * Computes seeded checksums over the built-in car data, for comparison between computers or with
 * the expected values at seed 0. The seed is read from the global HandshakeSeed, not passed in.
 */
#include "net/game_data_check.h"

#include <cstring>
#include <vector>

#include "base/crc32.h"
#include "race/race.h"  // HandshakeSeed
#include "vehicle/car_models.h"

// Model 0, 1 and 2 of vehicle/builtin_car_data.cpp, seed 0. A change of the
// built-in car data changes these.
const uint32_t ExpectedGameDataChecksums[GAME_DATA_CHECKSUMS] = {0x9652136F, 0x3A1418E9, 0x927240D2};

void GameDataChecksums(uint32_t out[GAME_DATA_CHECKSUMS]) {
  for (int model = 0; model < GAME_DATA_CHECKSUMS; ++model) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    GetCarData(model, &data, &size);
    // A block too short to hold the four seed bytes gives checksum 0.
    if (!data || size < 4) {
      out[model] = 0;
      continue;
    }
    // The seed goes into a copy, leaving the car data itself unchanged.
    std::vector<uint8_t> block(data, data + size);
    for (int i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(HandshakeSeed >> (8 * i));
    out[model] = ComputeSeededCrc(block.data(), static_cast<int>(size));
  }
}

bool IsGameDataModified() {
  const uint32_t seed = HandshakeSeed;
  // GameDataChecksums reads the global, so it is set to 0 for the call and restored afterwards.
  HandshakeSeed = 0;
  uint32_t sums[GAME_DATA_CHECKSUMS];
  GameDataChecksums(sums);
  HandshakeSeed = seed;
  return std::memcmp(sums, ExpectedGameDataChecksums, sizeof sums) != 0;
}
