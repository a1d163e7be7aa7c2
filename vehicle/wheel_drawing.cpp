/*
 * Small rules that choose a tyre's slice count, detail mode, side and squashing; the 16.16 measure
 * from WheelSliceMeasure is what WheelSliceCount takes as v.
 */
#include "vehicle/wheel_drawing.h"

#include <cmath>

#include "base/program_mode.h"
#include "gfx/engine/engine_device.h"

int32_t WheelSliceMeasure(float distance, float lodScale, int32_t fovFactor) {
  int64_t s = std::llround(static_cast<double>(lodScale * distance) * 65536.0);
  return static_cast<int32_t>(s * fovFactor / 131072);
}

int WheelSliceCount(int32_t v) {
  constexpr int32_t kFour = 4 << 16;
  if (v <= kFour) return WHEEL_MAX_SLICES;
  // The early return keeps zero and negative v out of this division. At v = 7.0 the quotient is
  // 11, and clearing its low bit gives 10.
  int n = static_cast<int>(static_cast<int64_t>(WHEEL_MAX_SLICES) * kFour / v);
  if (n < WHEEL_MIN_SLICES) return WHEEL_MIN_SLICES;
  return n & ~1;
}

int WheelSquashAllowed(int allowSquash, int inContact, int detailMode, int slices) {
  return allowSquash && inContact && detailMode != 2 && slices >= WHEEL_SQUASH_MIN_SLICES;
}

int WheelSide(float x) {
  if (x > 0.1f) return 2;
  if (x < -0.1f) return 0;
  return 1;
}

int WheelDetailMode(int32_t lodDistance, int lowResWheels) {
  if (lodDistance <= 0x200000 && (lowResWheels & 6) == 0) return 1;
  return 2;
}

int EngineMeshesAvailable() { return EngineDevice != nullptr && ProgramMode < MODE_NOGFX; }
