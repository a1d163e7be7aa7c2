// A pair of floats (x, y): horizontal directions and offsets of the
// physics, the cars and the track paths.
#pragma once

struct FloatVec2 {
  float x;
  float y;

  // The square root of x^2 + y^2.
  float Length() const;

  // x^2 + y^2.
  float LengthSquared() const;

  // Scales the pair to length 1 and returns the length it had: the length
  // is computed once and both components are multiplied by its reciprocal.
  // A pair whose length is 0 (zero, or so small that the squares
  // underflow) returns 0 and is left unchanged: no division by zero.
  float Normalise();
};
