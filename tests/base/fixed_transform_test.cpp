#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/binary_file.h"
#include "base/fixed_math.h"
#include "support/fixed_math_ready.h"
#include "gfx/camera.h"

namespace {

constexpr Fixed M = 65536;  // one metre

class FixedTransformTest : public ::testing::Test {
 protected:
  void SetUp() override { PrepareFixedMath(); }
};

FixedTransform Make(const FixedMatrix& m, const FixedVec& p) {
  FixedTransform t;
  InitTransform(&t, &m, &p);
  return t;
}

FixedVec Apply(const FixedTransform& t, const FixedVec& v) {
  FixedVec out;
  ApplyTransform(&t, &v, &out);
  return out;
}

int LargestDifference(const FixedVec& a, const FixedVec& b) {
  return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)});
}

}  // namespace

TEST_F(FixedTransformTest, ComposedTransformMapsByTheSecondThenTheFirst) {
  FixedMatrix rz, rx;
  RotationZ(&rz, 16384);  // (x, y, z) -> (-y, x, z)
  RotationX(&rx, 16384);  // (x, y, z) -> (x, -z, y)
  FixedTransform a = Make(rz, {1 * M, 2 * M, 3 * M});
  FixedTransform b = Make(rx, {4 * M, 5 * M, 6 * M});
  FixedVec p{7 * M, 8 * M, 9 * M};
  EXPECT_EQ(Apply(b, p), (FixedVec{11 * M, -4 * M, 14 * M}));

  FixedTransform ab;
  ComposeTransforms(&a, &b, &ab);
  EXPECT_EQ(Apply(ab, p), (FixedVec{5 * M, 13 * M, 17 * M}));
  EXPECT_EQ(Apply(ab, p), Apply(a, Apply(b, p)));
  ComposeTransforms(&a, &b, &b);  // the result may replace an input
  EXPECT_EQ(b.matrix, ab.matrix);
  EXPECT_EQ(b.position, ab.position);

  // General rotations: composing agrees with applying one after the other
  // up to the rounding of the extra product.
  FixedMatrix r1, r2;
  RotationZXY(&r1, 1000, 20000, 45000);
  RotationZXY(&r2, 60000, 3000, 17000);
  FixedTransform t1 = Make(r1, {-3 * M, 100 * M, 12345});
  FixedTransform t2 = Make(r2, {5 * M, -7 * M, 2 * M});
  FixedTransform t12;
  ComposeTransforms(&t1, &t2, &t12);
  FixedVec q{2 * M, -M / 2, 3 * M};
  EXPECT_LE(LargestDifference(Apply(t12, q), Apply(t1, Apply(t2, q))), 8);
}

TEST_F(FixedTransformTest, InverseUndoesTheTransform) {
  // Right-angle rotations are exact, so the inverse gives the point back
  // exactly, however far it lies.
  const int rightAngles[][3] = {{0, 0, 0}, {16384, 0, 0}, {32768, 16384, 49152}, {49152, 32768, 16384}};
  for (const auto& angles : rightAngles) {
    FixedMatrix m;
    RotationZXY(&m, angles[0], angles[1], angles[2]);
    FixedTransform t = Make(m, {1000 * M, -2000 * M, 33});
    const FixedVec points[] = {{0, 0, 0}, {1, -1, 1}, {3000 * M, -5000 * M, 77 * M + 5}};
    for (const FixedVec& p : points) {
      FixedVec q, back;
      ApplyTransform(&t, &p, &q);
      ApplyInverseTransform(&t, &q, &back);
      EXPECT_EQ(back, p) << angles[0] << ", " << angles[1] << ", " << angles[2];
    }
  }
  // Rotations of the tables are exact to their last unit only, and each
  // direction rounds once: near the origin of the object the point comes
  // back within a few units.
  srand(7);
  for (int k = 0; k < 1000; ++k) {
    FixedMatrix m;
    RotationZ(&m, rand());
    FixedTransform t = Make(m, {rand() % (200 * M) - 100 * M, rand() % (200 * M) - 100 * M, rand() % M});
    FixedVec p{rand() % (M / 2) - M / 4, rand() % (M / 2) - M / 4, rand() % (M / 2) - M / 4};
    FixedVec q, back;
    ApplyTransform(&t, &p, &q);
    ApplyInverseTransform(&t, &q, &back);
    ASSERT_LE(LargestDifference(back, p), 2) << p;
  }
}

TEST_F(FixedTransformTest, TransformOfAPointOnTheGroundPlane) {
  FixedMatrix rz;
  RotationZ(&rz, 16384);
  FixedTransform t = Make(rz, {M, 2 * M, 3 * M});
  FixedVec out;
  ApplyTransformXZ(&t, 5 * M, -4 * M, &out);
  EXPECT_EQ(out, Apply(t, {5 * M, 0, -4 * M}));
  EXPECT_EQ(out, (FixedVec{M, 7 * M, -M}));

  // Two half units make one: the products are summed before the shift.
  FixedTransform halves = Make(FixedMatrix{{1, 0, 1, 0, 0, 0, 0, 0, 0}}, {10, 0, 0});
  ApplyTransformXZ(&halves, 32768, 32768, &out);
  EXPECT_EQ(out.x, 11);
}

TEST_F(FixedTransformTest, ViewTransformTurnsTheObjectAndMovesItIntoTheView) {
  Camera camera{};
  SetVec(&camera.position, 10 * M, 20 * M, 2 * M);
  Camera* previous = CurrentView;
  CurrentView = &camera;
  // A camera looking along world +y: view right = world +x, view up =
  // world +z, view forward = world +y.
  CameraAxes = FixedMatrix{{M, 0, 0, 0, 0, M, 0, M, 0}};
  FixedVec standing{13 * M, 25 * M, 2 * M};

  FixedTransform view;
  MakeViewTransform(&view, 0.0f, &standing);
  EXPECT_EQ(view.matrix, CameraAxes);
  EXPECT_EQ(view.position, (FixedVec{3 * M, 0, 5 * M}));

  // Turned a quarter left, the object's own x axis points along world +y,
  // straight away from this camera.
  MakeViewTransform(&view, 1.5707964f, &standing);
  FixedVec tip = Apply(view, {M, 0, 0});
  EXPECT_EQ(tip, (FixedVec{3 * M, 0, 6 * M}));
  EXPECT_EQ(Apply(view, {0, M, 0}), (FixedVec{2 * M, 0, 5 * M}));
  EXPECT_EQ(Apply(view, {0, 0, M}), (FixedVec{3 * M, M, 5 * M}));

  // Any heading: the matrix is the camera's axes times the turn about Z,
  // here compared with the turn of the tables at the same angle.
  CameraAxes = FixedMatrix{{46341, -46341, 0, 0, 0, M, -46341, -46341, 0}};
  const float headings[] = {0.3f, -2.0f, 3.1f, 10.0f};
  for (float heading : headings) {
    MakeViewTransform(&view, heading, &standing);
    FixedMatrix rz, expected;
    RotationZ(&rz, static_cast<int>(heading * 10430.378f));
    MulMatrix(&CameraAxes, &rz, &expected);
    for (int i = 0; i < 9; ++i) EXPECT_LE(std::abs(view.matrix.m[i] - expected.m[i]), 8) << heading << " " << i;
    for (int i = 2; i < 9; i += 3) EXPECT_EQ(view.matrix.m[i], CameraAxes.m[i]);
  }
  CurrentView = previous;
}

TEST_F(FixedTransformTest, ReadTransformTakesTheMatrixThenThePosition) {
  std::string block("ZOVTST\0\xF7", 8);
  for (int32_t value = 1; value <= 12; ++value) {
    uint32_t u = static_cast<uint32_t>(value == 12 ? -value : value * 65536);
    for (int k = 0; k < 4; ++k) block += static_cast<char>((u >> (8 * k)) & 0xFF);
  }
  BinaryFile f;
  int extra = -1, version = -1;
  OpenBinaryMemory(&f, block.data(), block.size(), &extra, &version);
  FixedTransform t;
  ReadTransform(&t, &f);
  EXPECT_EQ(t.matrix, (FixedMatrix{{M, 2 * M, 3 * M, 4 * M, 5 * M, 6 * M, 7 * M, 8 * M, 9 * M}}));
  EXPECT_EQ(t.position, (FixedVec{10 * M, 11 * M, -12}));
  CloseBinaryFile(&f);
}
