// The float matrix helpers: the rotations that the human skeletons are
// placed with, the product with a vector and the inverse.
#include "base/fixed_math.h"
#include "base/sim_math.h"
#include "vehicle/physics_float_ops.h"

void FloatMatrix::Multiply(const FloatMatrix* other, FloatMatrix* out) const {
  // Built in a local so that out may be this matrix or other without overwriting elements still to
  // be read.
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

// Equals RotationX(a) x RotationY(b), so a column vector is turned about Y first; b = 0 leaves a
// plain X rotation.
void FloatMatrix::SetRotationXY(float a, float b) {
  const float ca = SimCos(a), sa = SimSin(a);
  const float cb = SimCos(b), sb = SimSin(b);
  *this = FloatMatrix{{cb, 0.0f, sb, sa * sb, ca, -sa * cb, -ca * sb, sa, ca * cb}};
}

void FloatMatrix::Transform(const FloatVec* v, FloatVec* out) const { *out = MulVec(*this, *v); }

// Cofactors over the determinant. The new elements are all computed before the assignment, so
// other may be this matrix.
int FloatMatrix::SetInverse(const FloatMatrix* other) {
  const float* a = other->m;
  const float c00 = a[4] * a[8] - a[5] * a[7];
  const float c01 = a[5] * a[6] - a[3] * a[8];
  const float c02 = a[3] * a[7] - a[4] * a[6];
  const float det = a[0] * c00 + a[1] * c01 + a[2] * c02;
  // Refuses a determinant of 0, NaN or infinity (infinity minus itself is NaN), leaving this
  // matrix unchanged; a tiny nonzero one passes.
  if (!(det != 0.0f) || !(det - det == 0.0f)) return 0;
  const float r = 1.0f / det;
  *this = FloatMatrix{{
      c00 * r, (a[2] * a[7] - a[1] * a[8]) * r, (a[1] * a[5] - a[2] * a[4]) * r,  //
      c01 * r, (a[0] * a[8] - a[2] * a[6]) * r, (a[2] * a[3] - a[0] * a[5]) * r,  //
      c02 * r, (a[1] * a[6] - a[0] * a[7]) * r, (a[0] * a[4] - a[1] * a[3]) * r,
  }};
  return 1;
}
