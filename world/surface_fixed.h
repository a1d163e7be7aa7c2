// The 16.16 arithmetic of the track surfaces: products shifted right by 16,
// quotients of the dividend shifted left by 16, and cubics in t.
#pragma once
#include <cmath>
#include <cstdint>

#include "base/fixed_math.h"

inline Fixed SurfMul(int64_t a, int64_t b) { return static_cast<Fixed>((a * b) >> 16); }
// A quotient; 0 for a zero divisor.
inline Fixed SurfDiv(int64_t a, int64_t b) { return b ? static_cast<Fixed>((a * 65536) / b) : 0; }
// a T^3 + b T^2 + c T + d with T2 = T x T and T3 = T2 x T.
inline Fixed Cubic(const Fixed* k, Fixed T, Fixed T2, Fixed T3) {
  return static_cast<Fixed>(int64_t{SurfMul(k[0], T3)} + SurfMul(k[1], T2) + SurfMul(k[2], T) + k[3]);
}
// The derivative 3 a T^2 + 2 b T + c.
inline Fixed CubicSlope(const Fixed* k, Fixed T, Fixed T2) {
  return static_cast<Fixed>(3 * int64_t{SurfMul(k[0], T2)} + 2 * int64_t{SurfMul(k[1], T)} + k[2]);
}
// The nearest integer to a value of the build, held to +-2^40 (far beyond
// any distance of a world in 1/65536 m), 0 for a value that is not a
// number: the cubics' sums below then cannot overflow.
inline int64_t SurfRound(double v) {
  constexpr double LIMIT = 1099511627776.0;
  if (!(v == v)) return 0;
  return std::llround(v < -LIMIT ? -LIMIT : (v > LIMIT ? LIMIT : v));
}
// The cubic Hermite from p0 to p1 with end derivatives m0 and m1.
inline void Hermite(Fixed* k, int64_t p0, int64_t p1, int64_t m0, int64_t m1) {
  k[0] = static_cast<Fixed>(2 * p0 - 2 * p1 + m0 + m1);
  k[1] = static_cast<Fixed>(3 * p1 - 3 * p0 - 2 * m0 - m1);
  k[2] = static_cast<Fixed>(m0);
  k[3] = static_cast<Fixed>(p0);
}
// The nearest integer to x, halfway cases away from zero: what std::llround
// gives, without the library call. Below 2^52 the fraction x - trunc(x) is
// exact, so the comparison with one half decides as llround does.
inline int64_t RoundToInteger(double x) {
  if (x > -4.0e15 && x < 4.0e15) {
    const int64_t whole = static_cast<int64_t>(x);
    const double fraction = x - static_cast<double>(whole);
    if (fraction >= 0.5) return whole + 1;
    if (fraction <= -0.5) return whole - 1;
    return whole;
  }
  return std::llround(x);
}
