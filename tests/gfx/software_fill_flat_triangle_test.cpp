/*
 * Checks how a flat triangle gets its normal and when it is drawn. The first test fills triangles
 * through Init and InitFlatTriangle and compares the 16.16 normals. The second puts triangles at
 * chosen depths before a camera and asks FlatTriangleColour whether they are drawn and in which
 * packed colour. It works through the globals CurrentView and CfgUse2XTex, so both are set before
 * the first call.
 */
#include "gfx/flat_triangle.h"

#include <gtest/gtest.h>

#include "gfx/camera.h"
#include "base/config.h"
#include "gfx/flat_mesh_vertex.h"
#include "platform/d3d_types.h"

namespace {

constexpr Fixed M = 65536;

// Position and camera coordinates get the same values, so a test can choose a depth directly
// without a camera transform.
FlatVertex At(Fixed x, Fixed y, Fixed z) {
  FlatVertex v{};
  v.position = {x, y, z};
  v.camera = {x, y, z};
  return v;
}

}  // namespace

TEST(FlatTriangle, NormalFromTheObjectPositions) {
  Colour colour{10, 20, 30, 0};
  FlatVertex a = At(0, 0, 0), b = At(2 * M, 0, 0), c = At(0, 3 * M, 0);
  FlatTriangle t{};
  t.Init(&a, &b, &c, 0, &colour);
  EXPECT_EQ(t.normal.x, 0);
  EXPECT_EQ(t.normal.y, 0);
  EXPECT_EQ(t.normal.z, M);
  EXPECT_EQ(t.vertex[1], &b);
  EXPECT_EQ(t.colour, &colour);

  FlatVertex d = At(0, 0, 0), e = At(M, M, 0), f = At(0, M, M);
  t.Init(&d, &e, &f, 0, &colour);
  // (1, 1, 0) x (0, 1, 1) = (1, -1, 1), scaled to 65536 / sqrt 3.
  EXPECT_EQ(t.normal.x, 37837);
  EXPECT_EQ(t.normal.y, -37837);
  EXPECT_EQ(t.normal.z, 37837);

  FlatTriangle kept{};
  kept.normal = {1, 2, 3};
  kept.Init(&a, &b, &c, FLAT_NORMAL_NOT_COMPUTED, &colour);
  EXPECT_EQ(kept.normal.z, 3) << "flag 0x1000 leaves the normal";
  EXPECT_EQ(kept.flags, FLAT_NORMAL_NOT_COMPUTED);

  FlatVertex g = At(M, M, M);
  FlatTriangle flat{};
  flat.Init(&g, &g, &g, 0, &colour);
  EXPECT_EQ(flat.normal.x | flat.normal.y | flat.normal.z, 0) << "no area: zero normal";

  FlatTriangle bare{};
  // The preset flags show that InitFlatTriangle leaves them alone, and the zero normal shows that
  // it computes none, although a, b and c span an area.
  bare.flags = 7;
  InitFlatTriangle(&bare, &a, &b, &c, &colour);
  EXPECT_EQ(bare.flags, 7);
  EXPECT_EQ(bare.normal.z, 0);
  EXPECT_EQ(bare.vertex[2], &c);
}

TEST(FlatTriangle, CullingAndTheNearPlane) {
  Camera camera{};
  CurrentView = &camera;
  CfgUse2XTex = 0;
  Colour lamp{200, 100, 50, COLOUR_SELF_LIT};
  struct Case {
    Fixed az, bz, cz;
    bool reversed;
    int drawn;
  } cases[] = {
      {2 * M, 2 * M, 2 * M, false, 1},
      {2 * M, 2 * M, 2 * M, true, 0},   // turned away from the eye
      {M / 8, M / 8, M / 8, false, 0},  // all three nearer than 0.25 m
      {2 * M, M / 8, M / 8, false, 1},  // two behind the near plane: still drawn
  };
  for (const Case& k : cases) {
    FlatVertex a = At(0, 0, k.az), b = At(M, 0, k.bz), c = At(0, M, k.cz);
    FlatTriangle t{};
    if (k.reversed)
      InitFlatTriangle(&t, &a, &c, &b, &lamp);
    else
      InitFlatTriangle(&t, &a, &b, &c, &lamp);
    uint32_t colour = 0;
    EXPECT_EQ(FlatTriangleColour(&t, &colour), k.drawn) << k.az << " " << k.bz << " " << k.reversed;
    if (k.drawn) {
      // The lamp's 200, 100, 50 are C8, 64, 32 in hex, under an alpha of FF.
      EXPECT_EQ(colour, 0xFFC86432u);
    }
    DrawFlatTriangle(&t);
  }
  CfgUse2XTex = 1;
  CurrentView = nullptr;
}
