/*
 * Stateless steps from view distance to drawing choices: CarDrawDistance feeds CarLodDistance,
 * whose result both selection functions compare against.
 */
#include "vehicle/car_drawing.h"

#include <cmath>

float CarDrawDistance(float viewDistance, int32_t distanceFactor) {
  float d = viewDistance * (static_cast<float>(distanceFactor) / 65536.0f);
  return d < 1.0f ? 1.0f : d;
}

int32_t CarLodDistance(float drawDistance, float lodScale) {
  return static_cast<int32_t>(std::lround(static_cast<double>(drawDistance * lodScale) * 65536.0));
}

int SelectCarLevel(const int32_t* levelDistances, int levelCount, int32_t lodDistance) {
  // Distances must ascend, or an earlier, larger entry hides later levels.
  for (int level = 0; level < levelCount; ++level) {
    if (levelDistances[level] >= lodDistance) return level;
  }
  return -1;
}

int CarChildVisible(float radius, int32_t lodDistance) {
  if (lodDistance <= 0) return 1;
  // The radius as 16.16, times 65536, over D.
  int64_t size = std::llround(static_cast<double>(radius) * 65536.0) * 65536 / lodDistance;
  return size >= 769;
}
