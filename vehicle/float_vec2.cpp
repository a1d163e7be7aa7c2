/*
 * Computes the length of a float pair and scales it to unit length, with zero length handled
 * apart.
 */
#include "vehicle/float_vec2.h"

#include "base/sim_math.h"

float FloatVec2::Length() const { return SimSqrt(x * x + y * y); }

float FloatVec2::LengthSquared() const { return x * x + y * y; }

float FloatVec2::Normalise() {
  float length = Length();
  if (length == 0.0f) return 0.0f;
  float reciprocal = 1.0f / length;
  x *= reciprocal;
  y *= reciprocal;
  return length;
}
