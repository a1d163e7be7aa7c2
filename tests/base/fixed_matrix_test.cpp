/*
 * Covers building, multiplying, rotating and reading 16.16 fixed-point matrices, where 65536
 * stands for 1. Entries are stored row by row and vectors are columns, so in a product the
 * right-hand matrix acts first. Angles count 65536 units to a full turn, which makes 16384 a right
 * angle. The fixture calls PrepareFixedMath before each test because the rotations depend on it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/binary_file.h"
#include "base/fixed_math.h"
#include "support/fixed_math_ready.h"

namespace {

class FixedMatrixTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareFixedMath(); }
};

// Scales whole numbers to 16.16, so that expected products can be written as plain integers.
// Arguments must stay within -32768 to 32767 to fit.
FixedMatrix Whole(int m0, int m1, int m2, int m3, int m4, int m5, int m6, int m7, int m8) {
  return FixedMatrix{{m0 * 65536, m1 * 65536, m2 * 65536, m3 * 65536, m4 * 65536, m5 * 65536,
                      m6 * 65536, m7 * 65536, m8 * 65536}};
}

FixedVec Apply(const FixedMatrix& m, const FixedVec& v) {
  FixedVec out;
  MulMatrixVec(&m, &v, &out);
  return out;
}

}  // namespace

TEST_F(FixedMatrixTest, ColumnsAndDiagonal) {
  FixedVec c0{1, 2, 3}, c1{4, 5, 6}, c2{7, 8, 9};
  FixedMatrix m;
  // Each vector fills one column, so c0 lands in entries 0, 3 and 6.
  MatrixFromColumns(&m, &c0, &c1, &c2);
  EXPECT_EQ(m, (FixedMatrix{{1, 4, 7, 2, 5, 8, 3, 6, 9}}));
  EXPECT_EQ(Apply(m, UnitY), (FixedVec{4, 5, 6}));  // a column is the image of its axis

  ScaledIdentity(&m, -32768);
  EXPECT_EQ(m, (FixedMatrix{{-32768, 0, 0, 0, -32768, 0, 0, 0, -32768}}));
}

TEST_F(FixedMatrixTest, ProductsTakeRowsTimesColumnsAndShiftOnce) {
  FixedMatrix a = Whole(1, 2, 0, 0, 1, 0, 0, 0, 1);
  FixedMatrix b = Whole(1, 0, 0, 3, 1, 0, 0, 0, 1);
  FixedMatrix out;
  MulMatrix(&a, &b, &out);
  // The first entry is 1 * 1 + 2 * 3 = 7. With the factors swapped the 7 appears in the centre as
  // 3 * 2 + 1 * 1, which shows that the order matters.
  EXPECT_EQ(out, Whole(7, 2, 0, 3, 1, 0, 0, 0, 1));
  MulMatrix(&b, &a, &out);
  EXPECT_EQ(out, Whole(1, 2, 0, 3, 7, 0, 0, 0, 1));
  // Entry 0 of a changes from 1 to 7 while the rest of that row still depends on the old 1, so the
  // inputs must be read before they are overwritten.
  MulMatrix(&a, &b, &a);  // the result may replace an input
  EXPECT_EQ(a, Whole(7, 2, 0, 3, 1, 0, 0, 0, 1));

  // Half a unit twice: shifting each product alone would give 0.
  FixedMatrix halves{{1, 1, 0, 0, 0, 0, 0, 0, 0}};
  FixedMatrix columns{{32768, 0, 0, 32768, 0, 0, 0, 0, 0}};
  MulMatrix(&halves, &columns, &out);
  // The sum 32768 + 32768 is 65536, which the shift by 16 bits turns into 1.
  EXPECT_EQ(out.m[0], 1);
  FixedVec v{32768, 32768, 0};
  EXPECT_EQ(Apply(halves, v).x, 1);

  FixedVec w{1 * 65536, 2 * 65536, 3 * 65536};
  EXPECT_EQ(Apply(Whole(1, 0, 0, 3, 1, 0, 0, 0, -1), w), (FixedVec{65536, 5 * 65536, -3 * 65536}));
}

TEST_F(FixedMatrixTest, RightAngleRotationsTurnOneAxisIntoTheNext) {
  struct Case {
    const char* name;
    void (*rotation)(FixedMatrix*, int);
    FixedVec from, to;
  };
  // The axes follow the cycle x, y, z, x: each rotation takes the axis after its own to the one
  // after that.
  const Case cases[] = {
      {"X", RotationX, UnitY, UnitZ},
      {"Y", RotationY, UnitZ, UnitX},
      {"Z", RotationZ, UnitX, UnitY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedMatrix m;
    c.rotation(&m, 16384);
    // The comparison is exact, so sine and cosine at a right angle must be exactly 65536 and 0.
    EXPECT_EQ(Apply(m, c.from), c.to);
    c.rotation(&m, 0);
    EXPECT_EQ(m, IdentityMatrix);
  }
}

TEST_F(FixedMatrixTest, OnlyTheLow16BitsOfAnAngleCount) {
  struct Pair {
    int angle, same;
  };
  // The low 16 bits of 65636 are 100, and those of -1 are 65535, one unit short of a full turn.
  const Pair pairs[] = {{65536 + 100, 100}, {-1, 65535}, {-65536 * 3 + 12345, 12345}};
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.angle);
    FixedMatrix a, b;
    RotationX(&a, p.angle), RotationX(&b, p.same);
    EXPECT_EQ(a, b);
    RotationY(&a, p.angle), RotationY(&b, p.same);
    EXPECT_EQ(a, b);
    RotationZ(&a, p.angle), RotationZ(&b, p.same);
    EXPECT_EQ(a, b);
    RotationXY(&a, p.angle, p.angle), RotationXY(&b, p.same, p.same);
    EXPECT_EQ(a, b);
    RotationZXY(&a, p.angle, 7, p.angle), RotationZXY(&b, p.same, 7, p.same);
    EXPECT_EQ(a, b);
  }
}

TEST_F(FixedMatrixTest, DirectRotationXYAgreesWithTheProductWithinOneUnit) {
  const int angles[] = {0, 1, 5000, 8192, 16384, 20000, 32768, 40000, 49152, 65535};
  for (int a : angles) {
    for (int b : angles) {
      FixedMatrix x, y, product, direct;
      RotationX(&x, a);
      RotationY(&y, b);
      MulMatrix(&x, &y, &product);
      RotationXY(&direct, a, b);
      // The two ways may round differently, so each entry is allowed to differ by one unit.
      for (int i = 0; i < 9; ++i)
        ASSERT_LE(std::abs(direct.m[i] - product.m[i]), 1) << a << ", " << b << " element " << i;
    }
  }
}

TEST_F(FixedMatrixTest, CombinedRotationsApplyTheLastFirst) {
  FixedMatrix m;
  // Heading and pitch of a camera: pitch turns forward (y) up towards z,
  // heading then turns about z.
  RotationZX(&m, 16384, 0);
  EXPECT_EQ(Apply(m, UnitY), (FixedVec{-65536, 0, 0}));
  RotationZX(&m, 0, 16384);
  EXPECT_EQ(Apply(m, UnitY), UnitZ);
  // Pitch first lifts y to z, which the heading leaves alone. In the opposite order y would go to
  // -x and stay there.
  RotationZX(&m, 16384, 16384);
  EXPECT_EQ(Apply(m, UnitY), UnitZ);

  // The angles are passed in the order z, x, y, so the last argument turns about y and takes z to
  // x.
  RotationZXY(&m, 0, 0, 16384);
  EXPECT_EQ(Apply(m, UnitZ), UnitX);
  RotationZXY(&m, 16384, 0, 16384);  // y turns z into x, then z turns x into y
  EXPECT_EQ(Apply(m, UnitZ), UnitY);
  RotationZXY(&m, 16384, 16384, 0);  // x turns y into z, z leaves it
  EXPECT_EQ(Apply(m, UnitY), UnitZ);
}

TEST_F(FixedMatrixTest, ReadMatrixTakesNineIntsRowByRow) {
  // The length 8 is given because the text contains a zero byte, where the string would otherwise
  // end. The last header byte, 0xF7, is the version 247 expected below.
  std::string block("ZOVTST\0\xF7", 8);
  for (int32_t value : {1, -2, 3, 65536, 5, 6, 7, 8, INT32_MIN}) {
    uint32_t u = static_cast<uint32_t>(value);
    // Appends the low byte first, so -2 is stored as FE FF FF FF.
    for (int k = 0; k < 4; ++k) block += static_cast<char>((u >> (8 * k)) & 0xFF);
  }
  BinaryFile f;
  int extra = -1, version = -1;
  OpenBinaryMemory(&f, block.data(), block.size(), &extra, &version);
  EXPECT_EQ(version, 247);
  FixedMatrix m;
  ReadMatrix(&m, &f);
  EXPECT_EQ(m, (FixedMatrix{{1, -2, 3, 65536, 5, 6, 7, 8, INT32_MIN}}));
  CloseBinaryFile(&f);
}
