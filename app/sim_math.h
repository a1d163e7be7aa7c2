// The transcendental functions of the simulation, in one place.
//
// Every value that feeds the simulation (the trigonometry tables, rotation
// matrices, lengths, physics) takes its sine, cosine, square root ... from
// here and never from <cmath> directly. The functions are defined out of
// line in sim_math.cpp on purpose: a call with a constant argument is then
// never folded by the compiler (which evaluates with its own, more precise
// library), so every call site and every machine gets the bits of the one C
// library the program runs on. Square roots are exact by IEEE 754 (correctly
// rounded); the others are those of the C library.
//
// Rounding to an integer follows the floating-point unit's mode, which the
// program keeps at round to nearest (platform/fpu.h): halfway cases go to
// the even neighbour, so SimRound(2.5f) is 2 and SimRound(3.5f) is 4.
#pragma once
#include <cstdint>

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

// Square root; negative input gives NaN.
float SimSqrt(float value);
double SimSqrt(double value);

// The nearest integer in the current rounding mode (ties to even). A value
// whose nearest integer does not fit in 32 bits, and a NaN, give
// -2147483648, the "integer indefinite" that the processor's own
// conversion gives.
int32_t SimRound(float value);
int32_t SimRound(double value);
