// The line a start grid's places lie along: a cubic from the grid's back
// end (t = 0) to its front (t = 1) whose ends run along the headings there.
#include <cmath>

#include "base/sim_math.h"
#include "world/start_grid_object_record.h"

namespace {

Fixed Round16(double v) { return static_cast<Fixed>(std::llround(v * 65536.0)); }

// Hermite coefficients, highest power first, from p0 (t = 0) to p1 (t = 1)
// with derivatives m0 and m1 there.
void Hermite(Fixed p0, Fixed p1, Fixed m0, Fixed m1, Fixed out[4]) {
  const int64_t a = 2LL * p0 - 2LL * p1 + m0 + m1;
  const int64_t b = 3LL * p1 - 3LL * p0 - 2LL * m0 - m1;
  out[0] = static_cast<Fixed>(a);
  out[1] = static_cast<Fixed>(b);
  out[2] = m0;
  out[3] = p0;
}

}  // namespace

void StartGrid::ComputeLine(Fixed* backX, Fixed* backY, float* backHeading, Fixed outX[4], Fixed outY[4],
                            float* length) const {
  const Fixed d0x = Round16(-SimSin(heading)), d0y = Round16(SimCos(heading));
  Fixed d1x = d0x, d1y = d0y;
  if (flags & GF_CURVED) {
    d1x = Round16(-SimSin(endHeading));
    d1y = Round16(SimCos(endHeading));
    *backX = endX;
    *backY = endY;
    *backHeading = endHeading;
  } else {
    const double back = static_cast<double>(rows) * rowSpacing;
    *backX = x - static_cast<Fixed>(std::llround(back * d0x));
    *backY = y - static_cast<Fixed>(std::llround(back * d0y));
    *backHeading = heading;
  }
  const double dx = (static_cast<double>(x) - *backX) / 65536.0, dy = (static_cast<double>(y) - *backY) / 65536.0;
  const double l = std::sqrt(dx * dx + dy * dy);
  *length = static_cast<float>(l);
  const Fixed lf = Round16(l);
  Hermite(*backX, x, fixmul(d1x, lf), fixmul(d0x, lf), outX);
  Hermite(*backY, y, fixmul(d1y, lf), fixmul(d0y, lf), outY);
}

void StartGrid::ComputeBounds() {
  BoundsAtPosition();
  radius = 0;
  centre = {x, y, 0};
  float length = 0.0f;
  ComputeLine(&endX, &endY, &endHeading, lineX, lineY, &length);
}
