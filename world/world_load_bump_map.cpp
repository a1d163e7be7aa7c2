// The bump map: 256 x 256 signed bytes of smooth blobs that tile, the same
// for every world (the seed, the blob count and the radius are fixed). It
// is worked out once per program and copied into each world.
#include <algorithm>
#include <cstring>

#include "world/world.h"

namespace {

// The map of the last seed, blob count and radius.
struct BumpMapMade {
  bool made = false;
  uint16_t seed = 0;
  int32_t blobCount = 0;
  int32_t radius = 0;
  int8_t cells[BUMP_MAP_SIZE * BUMP_MAP_SIZE];
};

void MakeBumpMap(int8_t* bumpMap, uint16_t bumpSeed, int32_t bumpBlobCount, int32_t bumpRadius) {
  const int64_t r2 = int64_t{bumpRadius} * bumpRadius;
  for (int r = 0; r < BUMP_MAP_SIZE; ++r) {
    for (int c = 0; c < BUMP_MAP_SIZE; ++c) {
      int cell = 0;
      uint16_t x = bumpSeed;
      for (int b = 0; b < bumpBlobCount; ++b) {
        x = static_cast<uint16_t>(x * 5 + 1);
        int a1 = x;
        x = static_cast<uint16_t>(x * 5 + 1);
        int a2 = x;
        x = static_cast<uint16_t>(x * 5 + 1);
        int a3 = x;
        int amplitude = (a1 & 127) - 64;
        int dx = (a2 >> 8) - c;
        int dy = (a3 >> 8) - r;
        if (dx < -128) dx += 256;
        if (dx > 127) dx -= 256;
        if (dy < -128) dy += 256;
        if (dy > 127) dy -= 256;
        int64_t d2 = int64_t{dx} * dx + int64_t{dy} * dy;
        if (d2 >= r2) continue;
        // f in 16.16, then 2f^3 - 3f^2 + 1 in 16.16.
        int64_t f = (d2 << 16) / r2;
        int64_t f2 = (f * f) >> 16;
        int64_t f3 = (f2 * f) >> 16;
        int64_t shape = 2 * f3 - 3 * f2 + 65536;
        cell += static_cast<int>((amplitude * shape) >> 16);
        cell = std::clamp(cell, -64, 64);
      }
      bumpMap[r * BUMP_MAP_SIZE + c] = static_cast<int8_t>(cell);
    }
  }
}

}  // namespace

void World::BuildBumpMap() {
  static BumpMapMade last;
  if (!last.made || last.seed != bumpSeed || last.blobCount != bumpBlobCount || last.radius != bumpRadius) {
    MakeBumpMap(last.cells, bumpSeed, bumpBlobCount, bumpRadius);
    last.made = true;
    last.seed = bumpSeed;
    last.blobCount = bumpBlobCount;
    last.radius = bumpRadius;
  }
  if (!bumpMap) bumpMap = new int8_t[BUMP_MAP_SIZE * BUMP_MAP_SIZE];
  std::memcpy(bumpMap, last.cells, sizeof last.cells);
}
