/*
 * Forwards to the C library, with the argument type choosing float or double precision, and rounds
 * to 32-bit integers with a range check.
 */
#include "app/sim_math.h"

#include <cmath>

float SimSin(float radians) { return std::sin(radians); }
double SimSin(double radians) { return std::sin(radians); }
float SimCos(float radians) { return std::cos(radians); }
double SimCos(double radians) { return std::cos(radians); }
float SimTan(float radians) { return std::tan(radians); }
double SimTan(double radians) { return std::tan(radians); }

float SimAtan2(float y, float x) { return std::atan2(y, x); }
double SimAtan2(double y, double x) { return std::atan2(y, x); }

float SimSqrt(float value) { return std::sqrt(value); }
double SimSqrt(double value) { return std::sqrt(value); }

int32_t SimRound(float value) {
  float r = std::nearbyint(value);
  // The negated test also catches NaN, which fails every comparison, before the cast, whose result
  // would be undefined out of range.
  if (!(r >= -2147483648.0f && r < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(r);
}

int32_t SimRound(double value) {
  double r = std::nearbyint(value);
  // 2147483647.4 rounds down and fits; 2147483647.5 ties to 2147483648 and gives INT32_MIN.
  if (!(r >= -2147483648.0 && r < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(r);
}
