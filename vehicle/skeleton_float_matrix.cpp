// The float rotation helpers that the human skeletons are placed with.
#include "app/fixed_math.h"
#include "app/sim_math.h"

void FloatMatrix::Multiply(const FloatMatrix* other, FloatMatrix* out) const {
  FloatMatrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[3 * i + j] = m[3 * i] * other->m[j] + m[3 * i + 1] * other->m[3 + j] + m[3 * i + 2] * other->m[6 + j];
  *out = r;
}

void FloatMatrix::SetRotationZ(float a) {
  const float c = SimCos(a);
  const float s = SimSin(a);
  *this = FloatMatrix{{c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f}};
}

void FloatMatrix::SetRotationXY(float a, float b) {
  const float ca = SimCos(a), sa = SimSin(a);
  const float cb = SimCos(b), sb = SimSin(b);
  *this = FloatMatrix{{cb, 0.0f, sb, sa * sb, ca, -sa * cb, -ca * sb, sa, ca * cb}};
}
