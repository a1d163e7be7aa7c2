/*
 * Tests the float rotation about an axis and the conversions between float and 16.16 fixed-point
 * matrices. Both kinds store nine entries row by row, so entry i of one corresponds to entry i of
 * the other. PrepareFixedMath has to run before the table rotations that serve as a reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/fixed_math.h"
#include "support/fixed_math_ready.h"

namespace {

// Multiplies the matrix by a column vector, each row giving one component of the result.
FloatVec Apply(const FloatMatrix& m, float x, float y, float z) {
  return FloatVec{m.m[0] * x + m.m[1] * y + m.m[2] * z, m.m[3] * x + m.m[4] * y + m.m[5] * z,
                  m.m[6] * x + m.m[7] * y + m.m[8] * z};
}

}  // namespace

TEST(FloatMatrix, AxisAngleTurnsCounterClockwiseAboutTheAxis) {
  const float quarter = 1.5707964f;
  struct Case {
    float ax, ay, az;           // the axis
    float fx, fy, fz;           // a vector
    float tx, ty, tz;           // its image after a quarter turn
  };
  const Case cases[] = {
      {0, 0, 1, 1, 0, 0, 0, 1, 0},
      {1, 0, 0, 0, 1, 0, 0, 0, 1},
      {0, 1, 0, 0, 0, 1, 1, 0, 0},
      {0, 0, -1, 1, 0, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    FloatMatrix m;
    AxisAngleMatrix(&m, c.ax, c.ay, c.az, quarter);
    FloatVec v = Apply(m, c.fx, c.fy, c.fz);
    EXPECT_NEAR(v.x, c.tx, 1e-6f);
    EXPECT_NEAR(v.y, c.ty, 1e-6f);
    EXPECT_NEAR(v.z, c.tz, 1e-6f);
  }

  // Any unit axis: the axis stays, and the matrix is a rotation (its rows
  // are orthonormal).
  float n = std::sqrt(14.0f);
  // The axis is (1, 2, -3) divided by its length, the root of 1 + 4 + 9.
  float ax = 1 / n, ay = 2 / n, az = -3 / n;
  FloatMatrix m;
  AxisAngleMatrix(&m, ax, ay, az, 0.7f);
  FloatVec axis = Apply(m, ax, ay, az);
  EXPECT_NEAR(axis.x, ax, 1e-6f);
  EXPECT_NEAR(axis.y, ay, 1e-6f);
  EXPECT_NEAR(axis.z, az, 1e-6f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The dot product of rows i and j is 1 for a row with itself and 0 for two different rows.
      float dot = m.m[3 * i] * m.m[3 * j] + m.m[3 * i + 1] * m.m[3 * j + 1] + m.m[3 * i + 2] * m.m[3 * j + 2];
      EXPECT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-6f) << i << ", " << j;
    }

  // The same turn as the fixed-point rotation of the tables.
  PrepareFixedMath();
  AxisAngleMatrix(&m, 1, 0, 0, 0.5f);
  FixedMatrix fromFloat, fromTable;
  FloatToFixedMatrix(&m, &fromFloat);
  // A full turn is 65536 angle units, so 0.5 radians is about 5215.19 and becomes 5215. The lost
  // 0.19 of a unit moves an entry by at most about 1.2 fixed-point steps, within the tolerance of
  // 4.
  RotationX(&fromTable, static_cast<int>(0.5f / 6.2831853f * 65536.0f + 0.5f));
  for (int i = 0; i < 9; ++i) EXPECT_LE(std::abs(fromFloat.m[i] - fromTable.m[i]), 4) << i;
}

TEST(FloatMatrix, ConversionToFixedRoundsToNearestEven) {
  const float unit = 1.0f / 65536.0f;
  // Ties go to the even neighbour: 0.5 units give 0, while 1.5 and 2.5 both give 2. The value
  // 40000 would need 2621440000, more than an int32_t holds.
  struct Case {
    float value;
    Fixed fixed;
  };
  const Case cases[] = {
      {1.0f, 65536},        {-0.5f, -32768},        {0.5f * unit, 0},
      {1.5f * unit, 2},     {2.5f * unit, 2},       {-1.5f * unit, -2},
      {-2.5f * unit, -2},   {0.49f * unit, 0},      {32767.0f, 32767 * 65536},
      {1e-9f, 0},           {40000.0f, INT32_MIN},  // beyond 16.16: the integer indefinite
  };
  for (const Case& c : cases) {
    // The braces zero the other entries, so out.m[0] must stay 0 whatever the centre entry holds.
    FloatMatrix m{};
    m.m[4] = c.value;
    FixedMatrix out;
    FloatToFixedMatrix(&m, &out);
    EXPECT_EQ(out.m[4], c.fixed) << c.value;
    EXPECT_EQ(out.m[0], 0);
  }
}

TEST(FloatMatrix, FixedMatricesConvertToFloatAndBackExactly) {
  PrepareFixedMath();
  // A float holds integers exactly up to 2^24 = 16777216, and dividing by 65536 changes only the
  // exponent. 12345678 is below that limit, so it survives the round trip; larger odd values would
  // not.
  FixedMatrix fixed{{65536, -32768, 1, -1, 0, 12345678, -65536 * 100, 3, 7}};
  FloatMatrix f;
  FixedToFloatMatrix(&f, &fixed);
  EXPECT_EQ(f.m[0], 1.0f);
  EXPECT_EQ(f.m[1], -0.5f);
  EXPECT_EQ(f.m[2], 1.0f / 65536.0f);
  EXPECT_EQ(f.m[6], -100.0f);
  FixedMatrix back;
  FloatToFixedMatrix(&f, &back);
  EXPECT_EQ(back, fixed);

  // Rotation entries do not exceed about 65536 in size, far below 2^24, so exact equality can be
  // asked for here too.
  for (int angle = 0; angle < 65536; angle += 997) {
    FixedMatrix r;
    RotationZXY(&r, angle, 3 * angle, 7 * angle);
    FixedToFloatMatrix(&f, &r);
    FloatToFixedMatrix(&f, &back);
    ASSERT_EQ(back, r) << angle;
  }
}
