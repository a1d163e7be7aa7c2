/*
 * Checks the length arithmetic of a pair of floats, plain and squared, and the scaling in place to
 * unit length, down to values whose squares vanish.
 */
#include "vehicle/float_vec2.h"

#include <gtest/gtest.h>

TEST(FloatVec2, LengthsOfATableOfPairs) {
  struct Case {
    FloatVec2 v;
    float length;
    float squared;
  };
  const Case cases[] = {
      {{3.0f, 4.0f}, 5.0f, 25.0f},
      {{-3.0f, -4.0f}, 5.0f, 25.0f},
      {{0.0f, -2.0f}, 2.0f, 4.0f},
      {{0.0f, 0.0f}, 0.0f, 0.0f},
      {{1e-30f, 0.0f}, 0.0f, 0.0f},  // the square underflows to 0
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(c.v.LengthSquared(), c.squared) << c.v.x << ", " << c.v.y;
    EXPECT_FLOAT_EQ(c.v.Length(), c.length) << c.v.x << ", " << c.v.y;
  }
}

TEST(FloatVec2, NormaliseReturnsTheLengthAndLeavesAUnitPair) {
  FloatVec2 v{-6.0f, 8.0f};
  EXPECT_FLOAT_EQ(v.Normalise(), 10.0f);
  EXPECT_FLOAT_EQ(v.x, -0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.8f);
  EXPECT_NEAR(v.Length(), 1.0f, 1e-6f);
}

TEST(FloatVec2, NormaliseOfZeroReturnsZeroAndStaysZero) {
  FloatVec2 v{0.0f, 0.0f};
  EXPECT_EQ(v.Normalise(), 0.0f);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);
  FloatVec2 tiny{1e-30f, -1e-30f};  // its length underflows to 0
  // 1e-30 squared is 1e-60, far below the smallest float of about 1.4e-45, so the length comes out
  // as 0 and the pair must stay untouched instead of being divided by it.
  EXPECT_EQ(tiny.Normalise(), 0.0f);
  EXPECT_EQ(tiny.x, 1e-30f);
  EXPECT_EQ(tiny.y, -1e-30f);
}
