// What the car's timing record says by itself: whether the car stands on
// the track, and whether its lap times are worth showing now.
#include "vehicle/car.h"

namespace {

constexpr int32_t TIMING_WINDOW = 1200;  // steps: 12 s

}  // namespace

int Car::IsOnTrack() const {
  int off = 0;
  for (int32_t i = 0; i < wheelCount; ++i) off += wheels[i].surfaceKind == 3 || wheels[i].surfaceKind == 4;
  return off < 3 ? 1 : 0;
}

bool Car::IsInTimingWindow() const {
  const int32_t d = stepCounter - lapStartStep;
  if (d < TIMING_WINDOW) return lapsDone >= 1;
  return lastTime < d && d - lastTime < TIMING_WINDOW;
}
