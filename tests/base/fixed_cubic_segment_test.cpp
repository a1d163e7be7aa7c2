/*
 * Builds cubic segments and evaluates their coefficients a, b, c, d at both ends, so the Hermite
 * cases are checked by what the curve does there.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "base/cubic_segment.h"

namespace {

// Value and slope at t = 0 and t = 1, in 32-bit wrap-around arithmetic like
// the coefficients.
struct Ends {
  int32_t v0, s0, v1, s1;
};

Ends EndsOf(const IntCubic& c) {
  // Unsigned sums wrap, while signed overflow would be undefined. At t = 1 the value is a + b + c
  // + d and the slope 3a + 2b + c.
  uint32_t a = static_cast<uint32_t>(c.a), b = static_cast<uint32_t>(c.b);
  uint32_t cc = static_cast<uint32_t>(c.c), d = static_cast<uint32_t>(c.d);
  return Ends{c.d, c.c, static_cast<int32_t>(a + b + cc + d), static_cast<int32_t>(3u * a + 2u * b + cc)};
}

}  // namespace

TEST(CubicSegment, LinearSegmentRunsStraightBetweenItsEnds) {
  IntCubic c;
  c.SetLinear(10, -30);
  EXPECT_EQ(c.a, 0);
  EXPECT_EQ(c.b, 0);
  EXPECT_EQ(c.c, -40);
  EXPECT_EQ(c.d, 10);
}

TEST(CubicSegment, HermiteSegmentMeetsItsEndValuesAndSlopes) {
  const Ends cases[] = {
      {0, 0, 65536, 0},
      {100, -20, -300, 45},
      {-7 * 65536, 3 * 65536, 2 * 65536, -65536},
      {INT32_MAX, 0, INT32_MIN, 0},  // the coefficients wrap like the values
  };
  for (const Ends& e : cases) {
    IntCubic c;
    // SetHermite takes both values first and then both slopes, unlike the field order of Ends.
    c.SetHermite(e.v0, e.v1, e.s0, e.s1);
    Ends got = EndsOf(c);
    EXPECT_EQ(got.v0, e.v0);
    EXPECT_EQ(got.s0, e.s0);
    EXPECT_EQ(got.v1, e.v1);
    EXPECT_EQ(got.s1, e.s1);
  }
  IntCubic step;
  step.SetHermite(0, 65536, 0, 0);
  // With zero slopes, a is 2 * (v0 - v1) and b is 3 * (v1 - v0).
  EXPECT_EQ(step.a, -2 * 65536);
  EXPECT_EQ(step.b, 3 * 65536);

  FloatCubic f;
  f.SetHermite(1.5f, -2.0f, 0.25f, 4.0f);
  EXPECT_FLOAT_EQ(f.d, 1.5f);
  EXPECT_FLOAT_EQ(f.c, 0.25f);
  EXPECT_FLOAT_EQ(f.a + f.b + f.c + f.d, -2.0f);
  EXPECT_FLOAT_EQ(3 * f.a + 2 * f.b + f.c, 4.0f);
  // The terms are s0, then 2 * (1.5 + 2.0) = 7, then s1.
  EXPECT_FLOAT_EQ(f.a, 0.25f + 7.0f + 4.0f);
}
