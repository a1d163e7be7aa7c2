/*
 * Pins SimRound for double and float arguments: halves go to the even neighbour, and whatever does
 * not fit an int32_t, NaN and negative infinity included, comes back as INT32_MIN.
 */
#include "app/sim_math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(SimMath, RoundingGoesToTheNearestEvenAndOutOfRangeIsIndefinite) {
  struct Case {
    double value;
    int32_t rounded;
  };
  const Case cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {-0.5, 0},
      {0.4999, 0},
      {-1.5001, -2},
      {2147483647.4, INT32_MAX},
      {2147483647.5, INT32_MIN},  // the even neighbour 2^31 does not fit
      {-2147483648.0, INT32_MIN},
      {-2147483648.6, INT32_MIN},
      {1e30, INT32_MIN},
      {std::numeric_limits<double>::quiet_NaN(), INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(SimRound(c.value), c.rounded) << c.value;

  // 2147483520 is the largest float below 2^31, since floats are 128 apart there; the next one up
  // is already out of range.
  const float floats[][2] = {{2.5f, 2.0f}, {3.5f, 4.0f}, {-7.5f, -8.0f}, {2147483520.0f, 2147483520.0f}};
  for (const auto& f : floats) EXPECT_EQ(SimRound(f[0]), static_cast<int32_t>(f[1])) << f[0];
  EXPECT_EQ(SimRound(2147483648.0f), INT32_MIN);
  EXPECT_EQ(SimRound(-2147483648.0f), INT32_MIN);
  EXPECT_EQ(SimRound(-std::numeric_limits<float>::infinity()), INT32_MIN);
}
