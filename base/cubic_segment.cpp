#include "base/cubic_segment.h"

namespace {

// Integer coefficients wrap around at 32 bits like the values they come
// from; unsigned arithmetic gives that wrap without undefined behaviour.
int32_t FromUnsigned(uint32_t value) { return static_cast<int32_t>(value); }

}  // namespace

void IntCubic::SetLinear(int32_t p0, int32_t p1) {
  a = 0;
  b = 0;
  c = FromUnsigned(static_cast<uint32_t>(p1) - static_cast<uint32_t>(p0));
  d = p0;
}

void IntCubic::SetHermite(int32_t p0, int32_t p1, int32_t d0, int32_t d1) {
  uint32_t up0 = static_cast<uint32_t>(p0), up1 = static_cast<uint32_t>(p1);
  uint32_t ud0 = static_cast<uint32_t>(d0), ud1 = static_cast<uint32_t>(d1);
  a = FromUnsigned(ud0 + 2u * (up0 - up1) + ud1);
  b = FromUnsigned(3u * up1 - 3u * up0 - 2u * ud0 - ud1);
  c = d0;
  d = p0;
}

void FloatCubic::SetHermite(float p0, float p1, float d0, float d1) {
  a = d0 + 2.0f * (p0 - p1) + d1;
  b = 3.0f * p1 - 3.0f * p0 - 2.0f * d0 - d1;
  c = d0;
  d = p0;
}
