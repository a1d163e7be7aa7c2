// The rounding of the surface query gives what std::llround gives: halfway
// cases away from zero, the doubles next to one half, and values too large
// for the fast path.
#include <gtest/gtest.h>

#include <cmath>

#include "world/surface_fixed.h"

namespace {

TEST(SurfaceRounding, AsTheLibraryRounds) {
  const double cases[] = {0.0,
                          -0.0,
                          0.5,
                          -0.5,
                          1.5,
                          -1.5,
                          2.5,
                          -2.5,
                          0.49999999999999994,
                          -0.49999999999999994,
                          1.4999999999999998,
                          123456.49999999999,
                          -98765.5,
                          65536.0 * 3.7,
                          4503599627370495.5,
                          -4503599627370495.5,
                          3.9e15 + 0.5,
                          4.1e15,
                          -7.3e17,
                          9.0e18};
  for (double x : cases) EXPECT_EQ(RoundToInteger(x), std::llround(x)) << x;
}

}  // namespace
