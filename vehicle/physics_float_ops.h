// Small float vector and matrix helpers of the rigid-body code. Each is
// written out component by component so that the order of the operations,
// and with it every rounding, is fixed.
#pragma once
#include "base/fixed_math.h"
#include "base/sim_math.h"

inline FloatVec operator+(FloatVec a, FloatVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline FloatVec operator-(FloatVec a, FloatVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline FloatVec operator*(FloatVec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline FloatVec& operator+=(FloatVec& a, FloatVec b) { return a = a + b; }
inline FloatVec& operator-=(FloatVec& a, FloatVec b) { return a = a - b; }

inline float Dot(FloatVec a, FloatVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline FloatVec Cross(FloatVec a, FloatVec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float LengthOf(FloatVec a) { return SimSqrt(Dot(a, a)); }

// matrix x v (row-major).
inline FloatVec MulVec(const FloatMatrix& m, FloatVec v) {
  return {m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[3] * v.x + m.m[4] * v.y + m.m[5] * v.z,
          m.m[6] * v.x + m.m[7] * v.y + m.m[8] * v.z};
}

// transpose(matrix) x v.
inline FloatVec MulTransposedVec(const FloatMatrix& m, FloatVec v) {
  return {m.m[0] * v.x + m.m[3] * v.y + m.m[6] * v.z, m.m[1] * v.x + m.m[4] * v.y + m.m[7] * v.z,
          m.m[2] * v.x + m.m[5] * v.y + m.m[8] * v.z};
}

// a x b.
inline FloatMatrix MulMatrices(const FloatMatrix& a, const FloatMatrix& b) {
  FloatMatrix r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r.m[3 * i + j] = a.m[3 * i] * b.m[j] + a.m[3 * i + 1] * b.m[3 + j] + a.m[3 * i + 2] * b.m[6 + j];
  return r;
}

// A float metre offset rounded to 1/65536 m per axis.
inline FixedVec ToFixed(FloatVec v) {
  return {SimRound(v.x * 65536.0f), SimRound(v.y * 65536.0f), SimRound(v.z * 65536.0f)};
}

// a + b per axis, held to the range of 1/65536 m positions: a body far
// out of the world (a car that left it) stays at the edge of the range
// instead of wrapping round.
inline int32_t AddHeld(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + b;
  return sum < INT32_MIN ? INT32_MIN : (sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum));
}
inline FixedVec AddHeld(const FixedVec& a, const FixedVec& b) {
  return {AddHeld(a.x, b.x), AddHeld(a.y, b.y), AddHeld(a.z, b.z)};
}

// A 1/65536 m vector in float metres.
inline FloatVec ToMetres(FixedVec v) {
  constexpr float unit = 1.0f / 65536.0f;
  return {static_cast<float>(v.x) * unit, static_cast<float>(v.y) * unit, static_cast<float>(v.z) * unit};
}

// b - a in float metres, the difference taken in integers first.
inline FloatVec FixedDifference(const FixedVec& b, const FixedVec& a) {
  constexpr float unit = 1.0f / 65536.0f;
  return {static_cast<float>(int64_t{b.x} - a.x) * unit, static_cast<float>(int64_t{b.y} - a.y) * unit,
          static_cast<float>(int64_t{b.z} - a.z) * unit};
}
