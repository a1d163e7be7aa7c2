// The places of a start grid, laid along its line.
#include <cmath>

#include "base/sim_math.h"
#include "world/start_grid_object_record.h"

namespace {

// The cubic (16.16 coefficients, highest power first) at t (16.16).
int64_t Cubic(const Fixed c[4], int64_t t) {
  int64_t v = c[0];
  for (int i = 1; i < 4; ++i) v = ((v * t) >> 16) + c[i];
  return v;
}

// Its derivative at t, 16.16 metres per whole t.
int64_t Slope(const Fixed c[4], int64_t t) {
  int64_t v = 3LL * c[0];
  v = ((v * t) >> 16) + 2LL * c[1];
  return ((v * t) >> 16) + c[2];
}

}  // namespace

void StartGrid::GetPlace(int k, FixedVec* position, float* placeHeading) const {
  Fixed lx[4], ly[4], bx, by;
  float bh = 0.0f, length = 0.0f;
  ComputeLine(&bx, &by, &bh, lx, ly, &length);
  const int cols = columns ? columns : 1;
  const int row = k / cols, column = k % cols;
  float s = 0.0f;
  if (cols > 1) {
    const float f = static_cast<float>(column) / static_cast<float>(cols - 1);
    s = (flags & GF_MIRROR) ? (0.5f - f) * width : (f - 0.5f) * width;
  }
  const float behind = static_cast<float>(row) * rowSpacing + static_cast<float>(column) * stagger;
  // A grid of no length has all its places at the front, facing its heading.
  float h = heading;
  int64_t t = 65536;
  if (length > 0.0f) {
    t = std::llround((length - behind) / length * 65536.0f);
    h = SimAtan2(static_cast<float>(-Slope(lx, t)), static_cast<float>(Slope(ly, t)));
  }
  position->x = static_cast<Fixed>(Cubic(lx, t) + std::llround(SimCos(h) * s * 65536.0f));
  position->y = static_cast<Fixed>(Cubic(ly, t) + std::llround(SimSin(h) * s * 65536.0f));
  position->z = 0;
  *placeHeading = h;
}
