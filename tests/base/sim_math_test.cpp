// Accuracy of the simulation's own transcendental functions against the C
// library's extended-precision ones, and their edge cases.
#include "base/sim_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// |value - reference| in units in the last place of the double nearest the
// reference.
double UlpError(double value, long double reference) {
  // Error is counted in spacings of this rounded double but taken from the unrounded reference, so
  // a correctly rounded value scores up to 0.5 rather than 0.
  double r = static_cast<double>(reference);
  // At zero the spacing is the smallest subnormal, so a nonzero value is scored in those units,
  // while either sign of zero scores 0.
  if (r == 0.0) return value == 0.0 ? 0.0 : std::fabs(value) / std::numeric_limits<double>::denorm_min();
  // The gap is taken upwards from |r|. At a power of two it is twice the gap below: for r = 1.0 it
  // is 2^-52.
  double ulp = std::nextafter(std::fabs(r), std::numeric_limits<double>::infinity()) - std::fabs(r);
  return static_cast<double>(std::fabs(static_cast<long double>(value) - reference) / ulp);
}

// No zero case is needed here: for r = 0 nextafter gives the smallest float subnormal, so the
// divisor stays nonzero.
double FloatUlpError(float value, long double reference) {
  float r = static_cast<float>(reference);
  float ulp = std::nextafter(std::fabs(r), std::numeric_limits<float>::infinity()) - std::fabs(r);
  return static_cast<double>(std::fabs(static_cast<long double>(value) - reference) / ulp);
}

// A deterministic spread of n points from low to high, plus a little
// irregularity so that they do not fall on round numbers.
double Sample(int i, int n, double low, double high) {
  // Index 0 gives exactly low. The shift is at most half a step, so t stays at or below (n - 0.5)
  // / n and high itself is not sampled.
  double t = (i + 0.5 * std::sin(i * 12.9898)) / n;
  if (t < 0) t = 0;
  return low + (high - low) * t;
}

// One row drives both accuracy tests: the double and float forms are run over the same interval
// against the same reference.
struct Range {
  const char* name;
  double (*ours)(double);
  float (*oursFloat)(float);
  long double (*reference)(long double);
  double low;
  double high;
  // Bound for the double form only; the float test applies its own fixed limit to every row.
  double maxUlp;
};

long double RefSin(long double x) { return sinl(x); }
long double RefCos(long double x) { return cosl(x); }
long double RefTan(long double x) { return tanl(x); }
long double RefAtan(long double x) { return atanl(x); }
long double RefExp(long double x) { return expl(x); }
long double RefLog(long double x) { return logl(x); }
long double RefCbrt(long double x) { return cbrtl(x); }

// These wrappers give the table plain function pointers, the parameter type settling which form of
// the Sim function is called.
double Sin(double x) { return SimSin(x); }
double Cos(double x) { return SimCos(x); }
double Tan(double x) { return SimTan(x); }
double Atan(double x) { return SimAtan(x); }
double Exp(double x) { return SimExp(x); }
double Log(double x) { return SimLog(x); }
double Cbrt(double x) { return SimCbrt(x); }
float SinF(float x) { return SimSin(x); }
float CosF(float x) { return SimCos(x); }
float TanF(float x) { return SimTan(x); }
float AtanF(float x) { return SimAtan(x); }
float ExpF(float x) { return SimExp(x); }
float LogF(float x) { return SimLog(x); }
float CbrtF(float x) { return SimCbrt(x); }

// Small and large intervals are separate rows because samples are spread linearly: 40000 points
// over -1e5 to 1e5 lie about 5 apart, against 0.0002 over -4 to 4. The tan row stops short of the
// pole at about 1.5708, and exp of -80 to 80 stays within the normal float range.
const Range ranges[] = {
    {"sin small", Sin, SinF, RefSin, -4.0, 4.0, 1.5},
    {"sin large", Sin, SinF, RefSin, -1e5, 1e5, 2.5},
    {"cos small", Cos, CosF, RefCos, -4.0, 4.0, 1.5},
    {"cos large", Cos, CosF, RefCos, -1e5, 1e5, 2.5},
    {"tan", Tan, TanF, RefTan, -1.5, 1.5, 3.0},
    {"atan small", Atan, AtanF, RefAtan, -2.0, 2.0, 4.0},
    {"atan large", Atan, AtanF, RefAtan, -1e6, 1e6, 4.0},
    {"exp", Exp, ExpF, RefExp, -80.0, 80.0, 1.5},
    {"log", Log, LogF, RefLog, 1e-6, 1e6, 2.0},
    {"log near 1", Log, LogF, RefLog, 0.9, 1.1, 2.0},
    {"cbrt", Cbrt, CbrtF, RefCbrt, -1e6, 1e6, 1.0},
    {"cbrt small", Cbrt, CbrtF, RefCbrt, 1e-9, 1e-3, 1.0},
};

}  // namespace

TEST(SimMath, DoubleFormsAreWithinTheirStatedUlpsOfTheExtendedReference) {
  for (const Range& r : ranges) {
    double worst = 0.0;
    double at = 0.0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
      double x = Sample(i, n, r.low, r.high);
      // Widening x to long double is exact, so both functions see the same argument and the error
      // is the function's own.
      double e = UlpError(r.ours(x), r.reference(x));
      if (e > worst) {
        worst = e;
        at = x;
      }
    }
    EXPECT_LE(worst, r.maxUlp) << r.name << " worst at " << at;
  }
}

TEST(SimMath, FloatFormsAreNearlyAlwaysCorrectlyRoundedAndNeverAnUlpOff) {
  for (const Range& r : ranges) {
    int exact = 0;
    double worst = 0.0;
    const int n = 40000;
    for (int i = 0; i < n; ++i) {
      // The sample is rounded to float before either call, so the reference is evaluated at that
      // float and input rounding does not count as error.
      float x = static_cast<float>(Sample(i, n, r.low, r.high));
      float ours = r.oursFloat(x);
      long double reference = r.reference(x);
      // Counts results equal to the reference rounded to float, which is the correctly rounded
      // answer.
      exact += ours == static_cast<float>(reference);
      worst = std::max(worst, FloatUlpError(ours, reference));
    }
    EXPECT_LT(worst, 1.0) << r.name;
    // With n = 40000 this needs at least 39960 exact results, so 40 misses per row are tolerated,
    // each still less than one unit off.
    EXPECT_GE(exact, n - n / 1000) << r.name;
  }
}

TEST(SimMath, Atan2CoversEveryQuadrantWithinFourUlps) {
  double worst = 0.0;
  for (int i = 0; i < 360 * 20; ++i) {
    // Steps of 0.05 degrees, starting just inside -pi.
    double angle = -3.14159 + i * (6.28318 / (360 * 20));
    for (double radius : {1e-3, 1.0, 7.5e4}) {
      // Rounding in these coordinates does no harm, because the reference is computed from y and x
      // and not from angle.
      double y = radius * std::sin(angle);
      double x = radius * std::cos(angle);
      worst = std::max(worst, UlpError(SimAtan2(y, x), atan2l(y, x)));
      // Stricter than the table-driven float test: each result here must be the correctly rounded
      // one, with no misses allowed.
      EXPECT_EQ(SimAtan2(static_cast<float>(y), static_cast<float>(x)),
                static_cast<float>(atan2l(static_cast<float>(y), static_cast<float>(x))))
          << y << ", " << x;
    }
  }
  EXPECT_LE(worst, 4.0);
}

TEST(SimMath, PowIsAccurateAndKeepsItsEdgeCases) {
  double worst = 0.0;
  for (int i = 0; i < 20000; ++i) {
    double x = Sample(i, 20000, 0.01, 100.0);
    // 7919 shares no factor with 20000, so each index occurs once and y is shuffled against x
    // instead of rising with it. The largest product, about 158 million, fits an int.
    double y = Sample((i * 7919) % 20000, 20000, -8.0, 8.0);
    long double reference = powl(x, y);
    // An absolute error in y * log(x) becomes a relative error of the power, so the allowance
    // grows with that exponent. For x near 100 and y near 8 it is about 3 * (1 + 36.8), or 113
    // units.
    double allowed = 3.0 * (1.0 + std::fabs(y * std::log(x)));
    // Each error is divided by its own allowance, so worst is a fraction of the limit and is
    // compared with 1.0 below.
    worst = std::max(worst, UlpError(SimPow(x, y), reference) / allowed);
  }
  EXPECT_LE(worst, 1.0);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x, y, expected;
  };
  // These must match exactly. 2^1100 lies beyond the largest double and 2^-1100 below the smallest
  // subnormal, 2^-1074, so they overflow to infinity and underflow to zero.
  const Case cases[] = {
      {5.0, 0.0, 1.0},  {1.0, 1e300, 1.0},  {0.0, 2.0, 0.0},     {0.0, -1.0, inf},
      {-0.0, -1.0, -inf}, {2.0, 1100.0, inf}, {2.0, -1100.0, 0.0}, {0.5, inf, 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(SimPow(c.x, c.y), c.expected) << c.x << "^" << c.y;
  // Ordinary values get a relative tolerance instead, such as 1e-12 for 1000.
  const Case near[] = {{-2.0, 3.0, -8.0}, {-2.0, 2.0, 4.0}, {10.0, 3.0, 1000.0}, {2.0, 0.5, 1.4142135623730951}};
  for (const Case& c : near) EXPECT_NEAR(SimPow(c.x, c.y), c.expected, std::fabs(c.expected) * 1e-15) << c.x << "^" << c.y;
  EXPECT_TRUE(std::isnan(SimPow(-2.0, 0.5)));
  // The sign bit is tested because -0.0 == 0.0, so an equality check would not notice a lost sign.
  EXPECT_TRUE(std::signbit(SimPow(-0.0, 3.0)));
}

TEST(SimMath, InfinitiesNaNsZerosAndExactValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(SimSin(inf)));
  EXPECT_TRUE(std::isnan(SimCos(nan)));
  EXPECT_TRUE(std::isnan(SimTan(-inf)));
  EXPECT_EQ(SimSin(0.0), 0.0);
  EXPECT_TRUE(std::signbit(SimSin(-0.0)));
  EXPECT_EQ(SimCos(0.0), 1.0);
  EXPECT_EQ(SimAtan(inf), 1.5707963267948966);
  EXPECT_EQ(SimAtan(-inf), -1.5707963267948966);
  // The sign of a zero y picks the side of the negative x axis: +pi for 0.0 and -pi for -0.0.
  EXPECT_EQ(SimAtan2(0.0, -1.0), 3.141592653589793);
  EXPECT_EQ(SimAtan2(-0.0, -1.0), -3.141592653589793);
  EXPECT_EQ(SimAtan2(0.0, 0.0), 0.0);
  EXPECT_EQ(SimAtan2(1.0, 0.0), 1.5707963267948966);
  EXPECT_EQ(SimAtan2(-inf, 5.0), -1.5707963267948966);
  EXPECT_EQ(SimAtan2(inf, -inf), 3.0 * 0.7853981633974483);
  EXPECT_TRUE(std::isnan(SimAtan2(nan, 1.0)));
  EXPECT_EQ(SimExp(0.0), 1.0);
  EXPECT_EQ(SimExp(1000.0), inf);
  EXPECT_EQ(SimExp(-1000.0), 0.0);
  EXPECT_EQ(SimLog(1.0), 0.0);
  EXPECT_EQ(SimLog(0.0), -inf);
  EXPECT_TRUE(std::isnan(SimLog(-1.0)));
  // Perfect cubes must come out exact, which the one-unit bound of the cbrt rows would not ensure.
  EXPECT_EQ(SimCbrt(-27.0), -3.0);
  EXPECT_EQ(SimCbrt(8.0), 2.0);
  EXPECT_EQ(SimCbrt(0.0), 0.0);
  EXPECT_EQ(SimCbrt(-inf), -inf);
  EXPECT_EQ(SimSqrt(2.0f), std::sqrt(2.0f));
  // NaN never equals itself, so a NaN result fails this comparison too.
  EXPECT_EQ(SimSin(1e300) == SimSin(1e300), true);  // far out: finite and repeatable
  EXPECT_LE(std::fabs(SimSin(1e300)), 1.0);
}

TEST(SimMath, RoundingTiesGoToEven) {
  struct Case {
    double value;
    int32_t expected;
  };
  // 2147483648.0 is one past the largest int32_t and yields INT32_MIN, the same result as the
  // valid input -2147483648.0, so callers cannot tell the two apart by the result.
  const Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-0.5, 0}, {2147483647.0, 2147483647},
                        {2147483648.0, INT32_MIN}, {-2147483648.0, INT32_MIN}};
  for (const Case& c : cases) {
    EXPECT_EQ(SimRound(c.value), c.expected) << c.value;
    // A float cannot hold 2147483647; it would round to 2147483648 and change the expected result,
    // so the large cases run in double only.
    if (std::fabs(c.value) < 1e6) {
      EXPECT_EQ(SimRound(static_cast<float>(c.value)), c.expected) << c.value;
    }
  }
  EXPECT_EQ(SimRound(std::numeric_limits<float>::quiet_NaN()), INT32_MIN);
}

// The float forms against the C library's own float functions, which the
// track build and the wind step used: over the angles those take (headings
// and wind directions within a few turns) they never differ by more than
// one unit in the last place, so a track builds to the same shapes.
TEST(SimMath, FloatFormsAgreeWithTheLibraryWithinAnUlpOverTrackAngles) {
  const struct {
    const char* name;
    float (*ours)(float);
    float (*library)(float);
    double low, high;
  } cases[] = {
      {"sin", SinF, [](float x) { return std::sin(x); }, -8.0, 8.0},
      {"cos", CosF, [](float x) { return std::cos(x); }, -8.0, 8.0},
      {"tan", TanF, [](float x) { return std::tan(x); }, -1.45, 1.45},
  };
  for (const auto& c : cases) {
    double worst = 0.0;
    for (int i = 0; i < 40000; ++i) {
      const float x = static_cast<float>(Sample(i, 40000, c.low, c.high));
      // The library's float result serves as the reference, so a score of 1 means the neighbouring
      // float.
      worst = std::max(worst, FloatUlpError(c.ours(x), c.library(x)));
    }
    EXPECT_LE(worst, 1.0) << c.name;
  }
  double worst = 0.0;
  for (int i = 0; i < 3600; ++i) {
    const double angle = -3.14159 + i * (6.28318 / 3600);
    const float y = static_cast<float>(40.0 * std::sin(angle)), x = static_cast<float>(40.0 * std::cos(angle));
    worst = std::max(worst, FloatUlpError(SimAtan2(y, x), std::atan2(y, x)));
  }
  EXPECT_LE(worst, 1.0) << "atan2";
}

TEST(SimMath, HypotIsWithinAnUlpOfTheExactLengthAtEveryScale) {
  double worst = 0.0;
  for (int i = 0; i < 20000; ++i) {
    // Magnitudes from 1e-30 to 1e30, both signs, and ratios up to 1e6.
    const double scale = std::pow(10.0, Sample(i, 20000, -30.0, 30.0));
    const double ratio = std::pow(10.0, Sample((i * 7919) % 20000, 20000, -6.0, 6.0));
    // Signs follow i % 2 for x and i % 3 for y, so every six samples cover all four sign
    // combinations.
    const float x = static_cast<float>(i % 2 ? -scale : scale);
    const float y = static_cast<float>(i % 3 ? scale * ratio : -scale * ratio);
    const long double reference = hypotl(x, y);
    worst = std::max(worst, FloatUlpError(SimHypot(x, y), reference));
    // ASSERT stops at the first bad pair instead of reporting thousands.
    ASSERT_LE(FloatUlpError(SimHypot(x, y), std::hypot(x, y)), 1.0) << x << ", " << y;
  }
  EXPECT_LT(worst, 1.0);
  EXPECT_EQ(SimHypot(3.0f, -4.0f), 5.0f);
  EXPECT_EQ(SimHypot(0.0f, -0.0f), 0.0f);
  EXPECT_EQ(SimHypot(-2.5f, 0.0f), 2.5f);
  // The length, about 2.83e38, still fits a float although the squares, 4e76, do not.
  EXPECT_FLOAT_EQ(SimHypot(2.0e38f, 2.0e38f), static_cast<float>(std::sqrt(2.0) * static_cast<double>(2.0e38f))) << "squares beyond the float range";
}
