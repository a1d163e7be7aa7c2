/*
 * Pins down the exact results of the fixed-point vector routines, in which 65536 stands for 1.0,
 * including how they round, wrap and treat a zero vector. Table-driven tests run each row through
 * the routine and compare raw integers, so a change of rounding by one unit fails. Tests that read
 * the shared axis vectors call PrepareFixedMath first. The last test writes integers to a binary
 * file and reads them back as vectors.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/binary_file.h"
#include "base/fixed_math.h"
#include "support/fixed_math_ready.h"
#include "support/temp_folder.h"

TEST(FixedNumber, ProductShiftsTheFull64BitsTowardMinusInfinity) {
  struct Case {
    Fixed a, b, product;
  };
  const Case cases[] = {
      {-1, 1, -1},
      {65536, 65536, 65536},
      {1, 1, 0},
      {-3, 32768, -2},              // -1.5 raw units rounds down to -2
      {3 * 65536, -65536 / 2, -98304},
      {INT32_MAX, INT32_MAX, -65536},  // 2^46 - 2^16 kept to its low 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(fixmul(c.a, c.b), c.product) << c.a << " x " << c.b;
}

TEST(FixedVector, SumsWrapAroundAndProductsShiftOnce) {
  FixedVec a, b, out;
  SetVec(&a, INT32_MAX, INT32_MIN, 5);
  SetVec(&b, 1, -1, -7);
  AddVec(&a, &b, &out);
  // The x sum passes INT32_MAX and wraps to INT32_MIN, while y wraps the other way; the
  // subtraction below must wrap back to restore a.
  EXPECT_EQ(out, (FixedVec{INT32_MIN, INT32_MAX, -2}));
  SubVec(&out, &b, &out);  // out may be an input
  EXPECT_EQ(out, a);

  // SetVec returns the vector it filled, which allows the nesting. For z, 3 x 32768 = 98304, and
  // shifted right by 16 that leaves 1.
  ScaleVec(SetVec(&a, 65536, -65536, 3), 32768, &out);
  EXPECT_EQ(out, (FixedVec{32768, -32768, 1}));

  // Half a unit and half a unit: shifting each product alone would give 0.
  EXPECT_EQ(DotProduct(SetVec(&a, 1, 1, 0), SetVec(&b, 32768, 32768, 0)), 1);
  // The raw sum is -1, and an arithmetic shift keeps it at -1 where a division by 65536 would give
  // 0.
  EXPECT_EQ(DotProduct(SetVec(&a, -1, 0, 0), SetVec(&b, 1, 0, 0)), -1);

  PrepareFixedMath();
  CrossProduct(&UnitX, &UnitY, &out);
  EXPECT_EQ(out, UnitZ);
  CrossProduct(&UnitY, &UnitX, &out);
  EXPECT_EQ(out, (FixedVec{0, 0, -65536}));
  // x = (5 x 16384 - 3 x 16384) >> 16 = 0; shifting each product alone
  // would give 1 - 0.
  CrossProduct(SetVec(&a, 0, 5, 3), SetVec(&b, 0, 16384, 16384), &out);
  EXPECT_EQ(out.x, 0);
}

TEST(FixedVector, UnitCrossProduct) {
  // Has to run before the table is built, because its rows copy the axis vectors.
  PrepareFixedMath();
  struct Case {
    FixedVec a, b, expected;
  };
  // The tiny row has a raw cross product of 1, which a 16-bit shift would turn into 0, so the
  // direction must come from the unshifted product. The sqrt 54 row rounds to nearest: 3 / 7.348 x
  // 65536 = 26754.96 gives 26755.
  const Case cases[] = {
      {UnitX, UnitY, UnitZ},
      {UnitX, {2 * 65536, 0, 0}, {0, 0, 0}},              // parallel
      {{3, -6, 9}, {-1, 2, -3}, {0, 0, 0}},              // opposite
      {{0, 0, 0}, UnitZ, {0, 0, 0}},                     // zero
      {{1, 0, 0}, {0, 1, 0}, UnitZ},                     // tiny but not parallel
      {{1, 2, 3}, {4, 5, 6}, {-26755, 53510, -26755}},   // (-3, 6, -3) / sqrt 54
      {{INT32_MAX, 0, 0}, {0, INT32_MIN, 0}, {0, 0, -65536}},
  };
  for (const Case& c : cases) {
    // Starts from a nonzero value so that the zero rows prove the result was written.
    FixedVec out{7, 7, 7};
    UnitCrossProduct(&c.a, &c.b, &out);
    EXPECT_EQ(out, c.expected) << c.a << " x " << c.b;
  }
}

TEST(FixedVector, LengthsRoundThroughSinglePrecision) {
  struct Case {
    Fixed x, y, z, length;
  };
  const Case cases[] = {
      {3, 4, 0, 5},
      {-3, 0, -4, 5},
      {1, 1, 0, 1},                  // 1.414
      {1, 1, 1, 2},                  // 1.732
      {16777217, 0, 0, 16777216},    // single precision rounds ties to even
      {16777219, 0, 0, 16777220},
      {65536, 65536, 65536, 113512},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Length3D(c.x, c.y, c.z), c.length) << c.x << ", " << c.y << ", " << c.z;
    // Rows lying in the x-y plane must give the same length from the two-argument version.
    if (c.z == 0) {
      EXPECT_EQ(Length2D(c.x, c.y), c.length) << c.x << ", " << c.y;
    }
  }
  EXPECT_EQ(Length2D(65536, 65536), 92682);
}

TEST(FixedVector, NormaliseDividesByTheLengthTruncatingTowardZero) {
  struct Case {
    FixedVec in;
    Fixed length;
    FixedVec out;
  };
  // The raw length of (3, 4, 0) is 5, so x becomes 3 x 65536 / 5 = 39321.6, cut to 39321; the
  // negative row is cut to -39321, not rounded down to -39322.
  const Case cases[] = {
      {{3, 4, 0}, 65536, {39321, 52428, 0}},
      {{-3, -4, 0}, 65536, {-39321, -52428, 0}},
      {{100 * 65536, 0, 0}, 65536, {65536, 0, 0}},
      {{3, 4, 0}, 2 * 65536, {78643, 104857, 0}},
      {{0, -65536, 0}, 32768, {0, -32768, 0}},
  };
  for (const Case& c : cases) {
    FixedVec v = c.in;
    bool done = c.length == 65536 ? NormaliseVec(&v) : SetVecLength(&v, c.length);
    EXPECT_TRUE(done);
    EXPECT_EQ(v, c.out) << c.in << " to length " << c.length;
  }

  FixedVec zero{0, 0, 0};
  // A zero vector has no direction: both calls report failure and leave it as it was.
  EXPECT_FALSE(NormaliseVec(&zero));
  EXPECT_FALSE(SetVecLength(&zero, 65536));
  EXPECT_EQ(zero, (FixedVec{0, 0, 0}));

  FixedVec source{3, 4, 0}, out{1, 1, 1};
  NormalisedCopy(&source, &out);
  EXPECT_EQ(out, (FixedVec{39321, 52428, 0}));
  EXPECT_EQ(source, (FixedVec{3, 4, 0}));
  // Copying a zero vector still overwrites the old contents of out.
  NormalisedCopy(&zero, &out);
  EXPECT_EQ(out, zero);
}

TEST(FixedVector, DistanceAndSquaredLengthAreInMetres) {
  FixedVec a{0, 0, 0}, b{3 * 65536, 4 * 65536, 0};
  EXPECT_FLOAT_EQ(VecDistance(&a, &b), 5.0f);
  EXPECT_FLOAT_EQ(VecDistance(&b, &a), 5.0f);
  // Points on either side of the origin: the difference does not wrap.
  FixedVec far{INT32_MAX, 0, 0}, nearEnd{INT32_MIN, 0, 0};
  // The raw difference is 2^32 - 1, which would wrap to -1 in 32 bits; divided by 65536 it is
  // 65536 in single precision.
  EXPECT_FLOAT_EQ(VecDistance(&far, &nearEnd), 65536.0f);

  float maximum = 0.0f;
  FixedVec v{2 * 65536, 0, 0};
  KeepMaxSquaredLength(&maximum, &v);
  EXPECT_FLOAT_EQ(maximum, 4.0f);
  // A squared length of 1 must not lower the maximum of 4; the next vector gives 1 + 1 + 4 = 6 and
  // raises it.
  SetVec(&v, 0, -65536, 0);
  KeepMaxSquaredLength(&maximum, &v);
  EXPECT_FLOAT_EQ(maximum, 4.0f);
  SetVec(&v, 65536, 65536, -2 * 65536);
  KeepMaxSquaredLength(&maximum, &v);
  EXPECT_FLOAT_EQ(maximum, 6.0f);
}

TEST(FixedVector, ReadVecTakesThreeLittleEndianInts) {
  TempFolder dir;
  dir.WriteFile("data/.keep", "");
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, "data\\vec.bin", "ZOVTST", 0, 247);
  ASSERT_NE(f.file, nullptr);
  WriteInt(&f, 65536);
  WriteInt(&f, -2);
  WriteInt(&f, INT32_MIN);
  WriteInt(&f, 9);  // only the first x of a second vector
  CloseBinaryFile(&f);

  int extra = 0, version = 0;
  OpenBinaryFile(&f, nullptr, "data\\vec.bin", "ZOVTST", &extra, &version, 247);
  ASSERT_NE(f.file, nullptr);
  FixedVec v;
  ReadVec(&v, &f);
  EXPECT_EQ(v, (FixedVec{65536, -2, INT32_MIN}));
  ReadVec(&v, &f);  // past the end every missing int reads as -1
  EXPECT_EQ(v, (FixedVec{9, -1, -1}));
  CloseBinaryFile(&f);
}
