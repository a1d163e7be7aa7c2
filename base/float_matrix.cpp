// Float rotation matrices and the conversions between float and 16.16
// matrices.
#include "base/fixed_math.h"
#include "base/sim_math.h"

void AxisAngleMatrix(FloatMatrix* out, float x, float y, float z, float angle) {
  float c = SimCos(angle);
  float s = SimSin(angle);
  // The axis must already have length 1, as nothing here scales it. For (0, 0, 1) the rows reduce
  // to (c, -s, 0), (s, c, 0), (0, 0, 1).
  float t = 1.0f - c;
  *out = FloatMatrix{{
      x * x + c * (1.0f - x * x), x * y * t - s * z, x * z * t + s * y,  //
      x * y * t + s * z, y * y + c * (1.0f - y * y), y * z * t - s * x,  //
      x * z * t - s * y, y * z * t + s * x, z * z + c * (1.0f - z * z),
  }};
}

void FloatToFixedMatrix(const FloatMatrix* m, FixedMatrix* out) {
  FixedMatrix r;
  for (int i = 0; i < 9; ++i) r.m[i] = SimRound(m->m[i] * 65536.0f);
  *out = r;
}

void FixedToFloatMatrix(FloatMatrix* out, const FixedMatrix* fixed) {
  FloatMatrix r;
  // Values up to 16777216 (256.0) in magnitude convert exactly; larger ones may be rounded to 24
  // significant bits.
  for (int i = 0; i < 9; ++i) r.m[i] = static_cast<float>(fixed->m[i]) * (1.0f / 65536.0f);
  *out = r;
}
