// The disc and the tube of the 3D batch: their geometry as sent to the
// batch, and on the OpenGL device that their faces turned to the eye are
// the ones drawn (draw_3d_shapes.png).
#include "gfx/draw_3d_shapes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "support/fixed_math_ready.h"
#include "gfx/colour.h"
#include "gfx/engine/transforms.h"
#include "gfx/mesh_draw_seam.h"
#include "puff_picture_fixture.h"
#include "support/batch_recording_seam.h"

namespace {

constexpr int32_t M = 65536;

using P = std::array<float, 3>;
P Sub(const P& a, const P& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P Cross(const P& a, const P& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
float Dot(const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float Length(const P& a) { return std::sqrt(Dot(a, a)); }

class Shapes : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareFixedMath();
    Recorded = BatchRecord{};
    saved_ = MeshDraw;
    MeshDraw = BatchRecordingSeam();
    camera_ = Camera{};
    CurrentView = &camera_;
  }
  void TearDown() override {
    MeshDraw = saved_;
    CurrentView = nullptr;
  }
  MeshDrawSeam saved_{};
  Camera camera_{};
};

TEST_F(Shapes, TheDiscTablesHoldTheEighthsOfATurn) {
  BuildDiscTable();
  const Fixed sines[8] = {46341, 65536, 46341, 0, -46341, -65536, -46341, 0};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(DiscSin[k], sines[k]) << k;
    EXPECT_EQ(DiscCos[k], sines[(k + 2) % 8]) << k;
  }
}

// Discs anywhere in view, one straight ahead and one straight above the
// eye: nine vertices in the plane across the line of sight, the rim at the
// radius, every triangle turned to the eye.
TEST_F(Shapes, ADiscFacesTheEyeWhereverItLies) {
  const FixedVec centres[] = {{0, 0, 10 * M}, {3 * M, -2 * M, 8 * M}, {0, 6 * M, 0}, {-M, 0, -4 * M}};
  for (const FixedVec& c : centres) {
    SCOPED_TRACE(testing::Message() << c.x / M << "," << c.y / M << "," << c.z / M);
    Recorded = BatchRecord{};
    DrawDisc3D(&c, 0.5f, 0xFF102030u);
    ASSERT_EQ(Recorded.points.size(), 9u);
    ASSERT_EQ(Recorded.triangles.size(), 24u);
    const P centre = Recorded.points[0];
    const P sight = {centre[0] / Length(centre), centre[1] / Length(centre), centre[2] / Length(centre)};
    for (size_t i = 1; i < 9; ++i) {
      const P r = Sub(Recorded.points[i], centre);
      EXPECT_NEAR(Length(r), 0.5f, 1e-3f);
      EXPECT_NEAR(Dot(r, sight), 0.0f, 1e-3f);
    }
    for (uint32_t colour : Recorded.colours) EXPECT_EQ(colour, 0xFF102030u);
    for (size_t t = 0; t < Recorded.triangles.size(); t += 3) {
      const P& a = Recorded.points[Recorded.triangles[t]];
      const P& b = Recorded.points[Recorded.triangles[t + 1]];
      const P& d = Recorded.points[Recorded.triangles[t + 2]];
      EXPECT_EQ(Recorded.triangles[t], 0) << "fanned from the centre";
      EXPECT_LT(Dot(Cross(Sub(b, a), Sub(d, a)), sight), 0.0f) << "turned to the eye";
    }
  }
  Recorded = BatchRecord{};
  const FixedVec eye = {0, 0, 0};
  DrawDisc3D(&eye, 0.5f, 0);
  EXPECT_TRUE(Recorded.points.empty()) << "nothing at the eye";
}

// Tubes along each axis and askew, under a turned transform and under a
// mirroring one (as every view transform is): 16 vertices at the radius
// from the axis, two triangles per side with the outer faces in front
// (their corners anticlockwise seen from outside, as a disc's seen from the
// eye), black unless the camera's specular switch is on.
TEST_F(Shapes, ATubeRunsBetweenItsEndsAtItsRadius) {
  FixedTransform place;
  RotationZ(&place.matrix, 8192);
  place.position = {M, 2 * M, 20 * M};
  FixedTransform mirror = place;
  for (int c = 0; c < 3; ++c) mirror.matrix.m[c] = -mirror.matrix.m[c];
  const FixedVec ends[][2] = {{{0, 0, 0}, {2 * M, 0, 0}},
                              {{0, 0, 0}, {0, 0, 3 * M}},
                              {{M, M, 0}, {0, -M, M / 2}}};
  for (const FixedTransform* t : {&place, &mirror})
    for (const auto& e : ends) {
      Recorded = BatchRecord{};
      DrawTube3D(t, &e[0], &e[1], 0.25f);
      ASSERT_EQ(Recorded.points.size(), 16u);
      ASSERT_EQ(Recorded.triangles.size(), 48u);
      FixedVec a, b;
      ApplyTransform(t, &e[0], &a);
      ApplyTransform(t, &e[1], &b);
      const P pa = {a.x / 65536.0f, a.y / 65536.0f, a.z / 65536.0f}, pb = {b.x / 65536.0f, b.y / 65536.0f, b.z / 65536.0f};
      const P axis = Sub(pb, pa);
      const float length = Length(axis);
      const P mid = {(pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2, (pa[2] + pb[2]) / 2};
      for (const P& p : Recorded.points) {
        const P r = Sub(p, pa);
        const float along = Dot(r, axis) / length;
        EXPECT_TRUE(std::fabs(along) < 1e-3f || std::fabs(along - length) < 1e-3f) << along;
        const float across = Length(Cross(r, axis)) / length;
        EXPECT_NEAR(across, 0.25f, 1e-3f);
      }
      for (size_t k = 0; k < Recorded.triangles.size(); k += 3) {
        const P& p0 = Recorded.points[Recorded.triangles[k]];
        const P& p1 = Recorded.points[Recorded.triangles[k + 1]];
        const P& p2 = Recorded.points[Recorded.triangles[k + 2]];
        const P centroid = {(p0[0] + p1[0] + p2[0]) / 3, (p0[1] + p1[1] + p2[1]) / 3, (p0[2] + p1[2] + p2[2]) / 3};
        EXPECT_GT(Dot(Cross(Sub(p1, p0), Sub(p2, p0)), Sub(centroid, mid)), 0.0f) << (t == &mirror ? "mirrored" : "");
      }
      for (uint32_t colour : Recorded.colours) EXPECT_EQ(colour & 0xFFFFFFu, 0u) << "black without the specular switch";
    }
  Recorded = BatchRecord{};
  DrawTube3D(&place, &ends[0][0], &ends[0][0], 0.25f);
  EXPECT_TRUE(Recorded.points.empty()) << "ends that meet";

  // With the switch on, the highlight lands on the side turned to it.
  camera_.specular = 1;
  camera_.sunRed = camera_.sunGreen = camera_.sunBlue = 255;
  camera_.highlightDirection1 = {0, M, 0};
  FixedTransform straight = {IdentityMatrix, {0, 0, 10 * M}};
  Recorded = BatchRecord{};
  DrawTube3D(&straight, &ends[0][0], &ends[0][1], 0.25f);
  int lit = 0;
  for (size_t i = 0; i < Recorded.points.size(); ++i)
    if (Recorded.colours[i] & 0xFFFFFFu) {
      ++lit;
      EXPECT_GT(Recorded.points[i][1], 0.0f) << "lit on the upper side";
    }
  EXPECT_GT(lit, 0);
}

class ShapePicture : public EffectPicture {};

// On the device with back faces culled as the car drawing culls them: the
// disc straight ahead and the highlight on the near side of a tube across
// below it show (with the windings the other way round the disc would be
// culled and only the tube's unlit far side would show from inside).
TEST_F(ShapePicture, TheFacesTurnedToTheEyeAreDrawn) {
  PrepareFixedMath();
  ClearTarget(0xFF000000u, 1, 1);
  SetViewMatrix(nullptr);
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_CCW);
  BeginBatch3D(nullptr);
  const FixedVec centre = {0, 2 * M, 10 * M};
  DrawDisc3D(&centre, 1.0f, 0xFFFFFFFFu);
  camera_.specular = 1;
  camera_.sunRed = camera_.sunGreen = camera_.sunBlue = 255;
  camera_.highlightDirection1 = {0, 0, -M};  // towards the eye
  const FixedTransform place = {IdentityMatrix, {0, -2 * M, 10 * M}};
  const FixedVec a = {-3 * M, 0, 0}, b = {-M / 2, 0, 0};
  DrawTube3D(&place, &a, &b, 0.5f);
  // And one through a mirroring transform (x turned round).
  FixedTransform mirror = place;
  mirror.matrix.m[0] = -M;
  DrawTube3D(&mirror, &a, &b, 0.5f);
  FlushBatch3D();
  const std::vector<uint8_t> rgb = ReadBack();
  Save(rgb, "draw_3d_shapes");
  int upper = 0, lowerLeft = 0, lowerRight = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const PictureRgb p = At(rgb, x, y);
      if (p.r < 8) continue;  // the black of the clear and of the unlit sides
      if (y < kH / 2) ++upper;
      else (x < kW / 2 ? lowerLeft : lowerRight)++;
    }
  EXPECT_GT(upper, 40) << "the disc above the middle";
  EXPECT_GT(lowerLeft, 40) << "the tube's near side, lower left";
  EXPECT_GT(lowerRight, 40) << "the mirrored tube's near side, lower right";
}

}  // namespace
