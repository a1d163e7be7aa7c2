// The transcendental functions of the simulation, in one place.
//
// Every value that feeds the simulation (the trigonometry tables, rotation
// matrices, lengths, physics) takes its sine, cosine, square root ... from
// here and never from <cmath> directly. They are our own implementations
// (sim_math.cpp): argument reduction by exact steps and polynomials of
// fixed length evaluated in a fixed order in double precision, so every
// machine computes the same bits whatever its C library. The float forms
// compute in double and round once, which makes them the correctly rounded
// float result in all but rare near-halfway cases (never more than 1 unit
// in the last place off). Square roots are the hardware's: IEEE 754 makes
// them exact (correctly rounded).
//
// Accuracy of the double forms, in units in the last place (ulp) of the
// result, as the tests measure it: sine and cosine within 1.5 ulp for
// |x| <= 4 and 2.5 ulp up to 1e5 radians (further out the reduction's own
// rounding slowly grows; past 1.6e6 whole turns of the double nearest 2 pi
// are taken off first); tangent within 3 ulp away from its poles; atan and
// atan2 within 4 ulp; exp within 1.5 ulp; log within 2 ulp; cube root
// within 1 ulp; pow within 3 (1 + |y ln x|) ulp, the exponent's own
// rounding being magnified.
//
// The transcendental functions are defined out of line on purpose: a call
// with a constant argument is then never folded by the compiler. Square
// root, the planar length and rounding are inline: the hardware's results
// are exact, so a folded call gives the same bits, and the car step calls
// them thousands of times a step.
//
// Rounding to an integer follows the floating-point unit's mode, which the
// program keeps at round to nearest (platform/fpu.h): halfway cases go to
// the even neighbour, so SimRound(2.5f) is 2 and SimRound(3.5f) is 4.
#pragma once
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Pi as a float, for the float forms of the angles (radians).
constexpr float kPi = 3.14159265f;

// Angles in radians.
float SimSin(float radians);
double SimSin(double radians);
float SimCos(float radians);
double SimCos(double radians);
float SimTan(float radians);
double SimTan(double radians);

// The angle of the point (x, y) from the +x axis, -pi to pi radians.
float SimAtan2(float y, float x);
double SimAtan2(double y, double x);

// The angle whose tangent is x, -pi/2 to pi/2 radians.
float SimAtan(float x);
double SimAtan(double x);

// Square root; negative input gives NaN.
inline float SimSqrt(float value) { return std::sqrt(value); }
inline double SimSqrt(double value) { return std::sqrt(value); }

// The length of (x, y), for finite x and y: the squares are exact in double
// precision, so their sum is rounded once, then its square root and the
// float result once each; within 1 unit in the last place of the exact
// length, and the same bits on every machine. The squares never overflow;
// only a length beyond the float range gives infinity.
inline float SimHypot(float x, float y) {
  const double dx = x, dy = y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// e^x; overflow gives infinity, underflow 0.
float SimExp(float x);
double SimExp(double x);

// The natural logarithm; 0 gives -infinity, negative input NaN.
float SimLog(float x);
double SimLog(double x);

// x^y with the usual edge cases: pow(x, 0) and pow(1, y) are 1; a
// negative x needs an integer y (else NaN) and an odd y keeps its sign;
// pow(0, y) is 0 for y > 0 and infinity for y < 0.
float SimPow(float x, float y);
double SimPow(double x, double y);

// The real cube root; negative x gives a negative root.
float SimCbrt(float x);
double SimCbrt(double x);

// The nearest integer in the current rounding mode (ties to even). A value
// whose nearest integer does not fit in 32 bits, and a NaN, give
// -2147483648, the "integer indefinite" that the processor's own
// conversion gives.
// The processor's conversion in the current rounding mode gives exactly
// that, the indefinite value included.
#if defined(__SSE2__)
inline int32_t SimRound(float value) { return _mm_cvtss_si32(_mm_set_ss(value)); }
inline int32_t SimRound(double value) { return _mm_cvtsd_si32(_mm_set_sd(value)); }
#else
inline int32_t SimRound(float value) {
  float r = std::nearbyint(value);
  if (!(r >= -2147483648.0f && r < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(r);
}
inline int32_t SimRound(double value) {
  double r = std::nearbyint(value);
  if (!(r >= -2147483648.0 && r < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(r);
}
#endif
