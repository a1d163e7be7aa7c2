// Cubic segments: a t^3 + b t^2 + c t + d for t running from 0 at the start
// of a segment to 1 at its end. The records only hold the coefficients;
// their users evaluate them in their own units (integer or 16.16 values,
// floats).
#pragma once
#include <cstdint>

struct IntCubic {
  int32_t a;  // t^3
  int32_t b;  // t^2
  int32_t c;  // t
  int32_t d;  // constant: the value at t = 0

  // The straight segment from p0 to p1: a = 0, b = 0, c = p1 - p0, d = p0.
  void SetLinear(int32_t p0, int32_t p1);

  // The cubic with value p0 and slope d0 at t = 0 and value p1 and slope d1
  // at t = 1: a = d0 + 2 (p0 - p1) + d1, b = 3 p1 - 3 p0 - 2 d0 - d1,
  // c = d0, d = p0. The arithmetic wraps around at 32 bits.
  void SetHermite(int32_t p0, int32_t p1, int32_t d0, int32_t d1);
};

struct FloatCubic {
  float a;  // t^3
  float b;  // t^2
  float c;  // t
  float d;  // constant: the value at t = 0

  // The same Hermite cubic as IntCubic::SetHermite, in floats.
  void SetHermite(float p0, float p1, float d0, float d1);
};
