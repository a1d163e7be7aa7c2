// Our own transcendental functions, so that the simulation's results do
// not depend on the C library of the machine.
//
// Every function is written in double precision from exact steps (scaling
// by powers of two, splitting constants so that products with small
// integers are exact) and polynomials of fixed length evaluated in a fixed
// order; the build forbids fused multiply-add contraction, so every
// machine with IEEE 754 doubles computes the same bits. The float forms
// compute in double and round once to float.
#include "base/sim_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double HALF_PI = 1.57079632679489661923;
constexpr double QUARTER_PI = 0.78539816339744830962;
constexpr double TWO_OVER_PI = 0.63661977236758134308;
// pi / 2 in three parts; the first two have at most 33 significant bits,
// so k times them is exact for |k| < 2^20.
constexpr double HALF_PI_1 = 1.57079632673412561417e+00;
constexpr double HALF_PI_2 = 6.07710050630396597660e-11;
constexpr double HALF_PI_3 = 2.02226624879595063154e-21;
// ln 2 in two parts; the first has its low bits zero.
constexpr double LN2_HI = 6.93147180369123816490e-01;
constexpr double LN2_LO = 1.90821492927058770002e-10;
constexpr double INV_LN2 = 1.44269504088896338700e+00;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

bool IsFinite(double x) { return x - x == 0.0; }

// sin r for |r| <= pi / 4: the Taylor series to r^17 (the first term left
// out is below 2^-56 of the result).
double SinKernel(double r) {
  if (r == 0.0) return r;  // keeps the sign of -0
  double z = r * r;
  double p = 1.0 / 355687428096000.0;                    // 1/17!
  p = p * z - 1.0 / 1307674368000.0;                     // 1/15!
  p = p * z + 1.0 / 6227020800.0;                        // 1/13!
  p = p * z - 1.0 / 39916800.0;                          // 1/11!
  p = p * z + 1.0 / 362880.0;                            // 1/9!
  p = p * z - 1.0 / 5040.0;                              // 1/7!
  p = p * z + 1.0 / 120.0;                               // 1/5!
  p = p * z - 1.0 / 6.0;                                 // 1/3!
  return r + r * z * p;
}

// cos r for |r| <= pi / 4: the Taylor series to r^16.
double CosKernel(double r) {
  double z = r * r;
  double p = 1.0 / 20922789888000.0;                     // 1/16!
  p = p * z - 1.0 / 87178291200.0;                       // 1/14!
  p = p * z + 1.0 / 479001600.0;                         // 1/12!
  p = p * z - 1.0 / 3628800.0;                           // 1/10!
  p = p * z + 1.0 / 40320.0;                             // 1/8!
  p = p * z - 1.0 / 720.0;                               // 1/6!
  p = p * z + 1.0 / 24.0;                                // 1/4!
  // 1 - z/2 + z^2 p; the rounding of 1 - z/2 is carried into the small part.
  double half = 0.5 * z;
  double w = 1.0 - half;
  return w + (((1.0 - w) - half) + z * z * p);
}

// x = k pi/2 + r with |r| <= about pi/4; returns k mod 4.
int ReduceQuarterTurns(double x, double* r) {
  if (x >= -QUARTER_PI && x <= QUARTER_PI) {
    *r = x;
    return 0;
  }
  // Far out, first take whole turns off exactly (the remainder is an exact
  // operation); the turn is the double nearest 2 pi, so such angles lose
  // accuracy in proportion to their size.
  if (x > 1.6e6 || x < -1.6e6) x = std::remainder(x, 2.0 * PI);
  double k = std::nearbyint(x * TWO_OVER_PI);
  *r = ((x - k * HALF_PI_1) - k * HALF_PI_2) - k * HALF_PI_3;
  int64_t quadrant = static_cast<int64_t>(std::fmod(k, 4.0));
  return static_cast<int>((quadrant + 4) % 4);
}

// atan t for |t| <= 0.2: the series t - t^3/3 + t^5/5 ... to t^23.
double AtanKernel(double t) {
  double z = t * t;
  double p = -1.0 / 23.0;
  for (int n = 21; n >= 3; n -= 2) p = p * z + ((n / 2) % 2 ? -1.0 : 1.0) / n;
  return t + t * z * p;
}

// atan x for x >= 0.
double AtanPositive(double x) {
  if (!(x == x)) return x;
  if (x > 1e17) return HALF_PI;
  bool inverted = x > 1.0;
  double t = inverted ? 1.0 / x : x;
  // atan t = 2 atan(t / (1 + sqrt(1 + t^2))): at most twice, bringing t
  // from 1 or less to 0.2 or less.
  double scale = 1.0;
  while (t > 0.2) {
    t = t / (1.0 + std::sqrt(1.0 + t * t));
    scale *= 2.0;
  }
  double a = scale * AtanKernel(t);
  return inverted ? HALF_PI - a : a;
}

// ln x for finite x > 0 (subnormals included).
double LogPositive(double x) {
  int e;
  double m = std::frexp(x, &e);  // x = m 2^e, 0.5 <= m < 1, exact
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    --e;
  }
  // ln m = 2 atanh s with s = (m - 1) / (m + 1), |s| <= 0.1716.
  double s = (m - 1.0) / (m + 1.0);
  double z = s * s;
  double p = 1.0 / 25.0;
  for (int n = 23; n >= 3; n -= 2) p = p * z + 1.0 / n;
  double lnm = 2.0 * (s + s * z * p);
  return (e * LN2_HI + lnm) + e * LN2_LO;
}

double ExpOf(double x) {
  if (!(x == x)) return x;
  if (x > 709.782712893384) return INF;
  if (x < -745.2) return 0.0;
  // x = k ln 2 + r, |r| <= about ln 2 / 2, and e^x = 2^k e^r.
  double k = std::nearbyint(x * INV_LN2);
  double r = (x - k * LN2_HI) - k * LN2_LO;
  // e^r = 1 + r (1 + r/2 (1 + r/3 (... (1 + r/13)))): Taylor to r^13.
  double p = 1.0;
  for (int n = 13; n >= 1; --n) p = 1.0 + p * r / n;
  return std::ldexp(p, static_cast<int>(k));
}

// The cube root of finite x > 0: x = m 2^(3q) with 1/2 <= m < 4, and a
// fixed number of Newton steps from a first guess within 10 % on that range.
double CbrtPositive(double x) {
  int e;
  double m = std::frexp(x, &e);  // 0.5 <= m < 1, exact
  int r = ((e % 3) + 3) % 3;
  m = std::ldexp(m, r);          // exact
  int q = (e - r) / 3;
  double y = 0.7 + 0.23 * m;
  for (int i = 0; i < 6; ++i) y = y - (y * y * y - m) / (3.0 * y * y);
  return std::ldexp(y, q);
}

double IntegerPart(double y) { return std::trunc(y); }

bool IsOddInteger(double y) {
  if (IntegerPart(y) != y) return false;
  if (std::fabs(y) >= 9007199254740992.0) return false;  // 2^53: every such double is even
  return std::fmod(y, 2.0) != 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------

double SimSin(double x) {
  if (!IsFinite(x)) return NaN;
  double r;
  switch (ReduceQuarterTurns(x, &r)) {
    case 0: return SinKernel(r);
    case 1: return CosKernel(r);
    case 2: return -SinKernel(r);
    default: return -CosKernel(r);
  }
}

double SimCos(double x) {
  if (!IsFinite(x)) return NaN;
  double r;
  switch (ReduceQuarterTurns(x, &r)) {
    case 0: return CosKernel(r);
    case 1: return -SinKernel(r);
    case 2: return -CosKernel(r);
    default: return SinKernel(r);
  }
}

double SimTan(double x) {
  if (!IsFinite(x)) return NaN;
  double r;
  int quadrant = ReduceQuarterTurns(x, &r);
  double s = SinKernel(r);
  double c = CosKernel(r);
  return (quadrant & 1) ? -c / s : s / c;
}

double SimAtan(double x) { return x < 0.0 ? -AtanPositive(-x) : AtanPositive(x); }

double SimAtan2(double y, double x) {
  if (!(x == x) || !(y == y)) return NaN;
  bool negativeY = std::signbit(y);
  double a;
  if (y == 0.0) {
    a = std::signbit(x) ? PI : 0.0;
  } else if (x == 0.0) {
    a = HALF_PI;
  } else if (!IsFinite(x) || !IsFinite(y)) {
    if (!IsFinite(x) && !IsFinite(y))
      a = x > 0.0 ? QUARTER_PI : 3.0 * QUARTER_PI;
    else if (!IsFinite(y))
      a = HALF_PI;
    else
      a = x > 0.0 ? 0.0 : PI;
  } else {
    double ratio = std::fabs(y) / std::fabs(x);
    a = AtanPositive(ratio);
    if (x < 0.0) a = PI - a;
  }
  return negativeY ? -a : a;
}

double SimExp(double x) { return ExpOf(x); }

double SimLog(double x) {
  if (!(x == x) || x < 0.0) return NaN;
  if (x == 0.0) return -INF;
  if (!IsFinite(x)) return INF;
  return LogPositive(x);
}

double SimPow(double x, double y) {
  if (y == 0.0 || x == 1.0) return 1.0;
  if (!(x == x) || !(y == y)) return NaN;
  bool odd = IsOddInteger(y);
  if (x == 0.0) {
    double magnitude = y > 0.0 ? 0.0 : INF;
    return (odd && std::signbit(x)) ? -magnitude : magnitude;
  }
  if (!IsFinite(y)) {
    double ax = std::fabs(x);
    if (ax == 1.0) return 1.0;
    return (ax > 1.0) == (y > 0.0) ? INF : 0.0;
  }
  if (!IsFinite(x)) {
    double magnitude = y > 0.0 ? INF : 0.0;
    return (x < 0.0 && odd) ? -magnitude : magnitude;
  }
  if (x < 0.0) {
    if (IntegerPart(y) != y) return NaN;
    double m = ExpOf(y * LogPositive(-x));
    return odd ? -m : m;
  }
  return ExpOf(y * LogPositive(x));
}

double SimCbrt(double x) {
  if (!IsFinite(x) || x == 0.0) return x;
  return x < 0.0 ? -CbrtPositive(-x) : CbrtPositive(x);
}

// The float forms: computed in double, rounded once.
float SimSin(float radians) { return static_cast<float>(SimSin(static_cast<double>(radians))); }
float SimCos(float radians) { return static_cast<float>(SimCos(static_cast<double>(radians))); }
float SimTan(float radians) { return static_cast<float>(SimTan(static_cast<double>(radians))); }
float SimAtan(float x) { return static_cast<float>(SimAtan(static_cast<double>(x))); }
float SimAtan2(float y, float x) { return static_cast<float>(SimAtan2(static_cast<double>(y), static_cast<double>(x))); }
float SimExp(float x) { return static_cast<float>(SimExp(static_cast<double>(x))); }
float SimLog(float x) { return static_cast<float>(SimLog(static_cast<double>(x))); }
float SimPow(float x, float y) { return static_cast<float>(SimPow(static_cast<double>(x), static_cast<double>(y))); }
float SimCbrt(float x) { return static_cast<float>(SimCbrt(static_cast<double>(x))); }

