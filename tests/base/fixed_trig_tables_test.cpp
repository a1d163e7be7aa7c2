#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/fixed_math.h"
#include "support/fixed_math_ready.h"

namespace {

class TrigTables : public ::testing::Test {
 protected:
  void SetUp() override { PrepareFixedMath(); }
};

}  // namespace

TEST_F(TrigTables, KnownEntries) {
  struct Case {
    int angle;
    Fixed sin, cos, tan;
  };
  const Case cases[] = {
      {0, 0, 65536, 0},
      {1, 6, 65536, 6},
      {8192, 46341, 46341, 65536},
      {16384, 65536, 0, INT32_MIN},
      {32768, 0, -65536, 0},
      {49152, -65536, 0, INT32_MIN},
      {65535, -6, 65536, -6},
      // The tangent just short of a right angle still fits in 32 bits.
      {16383, 65536, 6, 683237696},
      // Built from the nearest float to 2 pi these would read 19313 and
      // 65223: the tables use the constant just below it.
      {3120, 19312, 62626, 20210},
      {1019, 6392, 65224, 6423},
      // The sine takes the angle at full precision (34758 from the angle
      // rounded to single precision); the tangent takes the rounded angle
      // (9401 and 683027456 at full precision).
      {5831, 34759, 55559, 41000},
      {1486, 9305, 64872, 9400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(SinTable[c.angle], c.sin);
    EXPECT_EQ(CosTable[c.angle], c.cos);
    EXPECT_EQ(TanTable[c.angle], c.tan);
  }
}

TEST_F(TrigTables, EveryEntryIsWithinOneUnitOfTheTrueValue) {
  const double step = 2.0 * 3.14159265358979323846 / 65536.0;
  int unrepresentable = 0;
  for (int i = 0; i < ANGLE_STEPS; ++i) {
    double a = i * step;
    ASSERT_NEAR(SinTable[i], 65536.0 * std::sin(a), 1.0) << i;
    ASSERT_NEAR(CosTable[i], 65536.0 * std::cos(a), 1.0) << i;
    if (TanTable[i] == INT32_MIN) {
      ++unrepresentable;
      continue;
    }
    // Near a right angle one step of the angle moves the tangent by far
    // more than a unit; compare relatively there.
    double t = 65536.0 * std::tan(a);
    ASSERT_NEAR(TanTable[i], t, std::max(1.0, std::fabs(t) * 1e-2)) << i;
  }
  EXPECT_EQ(unrepresentable, 2);
}

TEST(MathConstants, AreTheUnitAxesAndTheIdentity) {
  PrepareFixedMath();
  EXPECT_EQ(ZeroVector, (FixedVec{0, 0, 0}));
  EXPECT_EQ(UnitX, (FixedVec{65536, 0, 0}));
  EXPECT_EQ(UnitY, (FixedVec{0, 65536, 0}));
  EXPECT_EQ(UnitZ, (FixedVec{0, 0, 65536}));
  EXPECT_EQ(IdentityMatrix, (FixedMatrix{{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}}));
  EXPECT_EQ(IdentityTransform.matrix, IdentityMatrix);
  EXPECT_EQ(IdentityTransform.position, ZeroVector);
}
