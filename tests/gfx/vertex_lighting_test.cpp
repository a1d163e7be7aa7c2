/*
 * Checks the colours baked into mesh piece vertices and the way a finished piece is drawn. The
 * lighting takes its sun and sky from CurrentView and its ambient light from globals, which the
 * fixture sets to round numbers so that the results can be worked out by hand. Each vertex gets
 * two colours, one with the sun and one in shade. The drawing test swaps the functions in MeshDraw
 * for ones that record vertices, triangles and state resets, then builds a cube piece and draws
 * it.
 */
#include "gfx/vertex_lighting.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fixed_math_ready.h"
#include "gfx/camera.h"
#include "gfx/colour.h"
#include "gfx/lit_colour.h"
#include "gfx/mesh_building.h"
#include "gfx/mesh_draw_seam.h"
#include "gfx/mesh_piece.h"
#include "gfx/object_globals.h"
#include "object3d_fixtures.h"

using namespace fixtures;

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
// Drops the top byte, which the tests check separately where it matters.
Rgb Unpack(uint32_t c) { return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)}; }

class PieceLighting : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareFixedMath();
    camera_ = Camera{};
    camera_.sunDirection = {0, 0, 65536};  // the sun overhead
    camera_.sunRed = 200;
    camera_.sunGreen = 100;
    camera_.sunBlue = 0;
    camera_.skyHighRed = 100;
    camera_.skyHighGreen = 100;
    camera_.skyHighBlue = 100;
    CurrentView = &camera_;
    AmbientRed = 60;
    AmbientGreen = 80;
    AmbientBlue = 100;
    CfgUse2XTex = 0;
  }
  // CurrentView points into this fixture, so it must be cleared before the fixture is destroyed.
  void TearDown() override {
    CurrentView = nullptr;
    CfgUse2XTex = 1;
  }
  Camera camera_{};
};

}  // namespace

TEST_F(PieceLighting, BakedColoursByNormal) {
  struct Case {
    const char* what;
    FixedVec normal;
    // The fourth member set to 1 makes the colour self-lit: it is stored as given, with no light
    // applied.
    Colour colour;
    int twoX;
    Rgb sun, shade;
  };
  // Ambient a = (ambient + sky x h) / 2; channel = a x colour >> 7.
  const Case cases[] = {
      {"self-lit, unchanged", {0, 0, -65536}, {10, 20, 30, 1}, 0, {10, 20, 30}, {10, 20, 30}},
      // Facing down: h = 0, a = ambient / 2 = (30, 40, 50).
      {"facing down", {0, 0, -65536}, {128, 128, 128, 0}, 0, {30, 40, 50}, {30, 40, 50}},
      // Sideways: h = 1/2, a = (60 + 50, 80 + 50, 100 + 50) / 2; no sun.
      {"away from the sun", {65536, 0, 0}, {128, 128, 128, 0}, 0, {55, 65, 75}, {55, 65, 75}},
      // Up: h = 1, a = (80, 90, 100); sun term (100, 50, 0).
      {"facing the sun", {0, 0, 65536}, {128, 128, 128, 0}, 0, {180, 140, 100}, {80, 90, 100}},
      {"facing the sun, 2x", {0, 0, 65536}, {128, 128, 128, 0}, 1, {90, 70, 50}, {40, 45, 50}},
      {"saturated", {0, 0, 65536}, {255, 255, 255, 0}, 0, {255, 255, 199}, {159, 179, 199}},
  };
  // Here h is (1 + normal z) / 2. In the saturated row the shaded red is 80 x 255 >> 7 = 159,
  // while the sunlit red, 180 x 255 >> 7 = 358, is cut to 255. With twoX set the results are
  // halved.
  for (const Case& c : cases) {
    CfgUse2XTex = c.twoX;
    PieceVertex v{};
    LightPieceVertex(&v, &c.colour, &c.normal);
    EXPECT_EQ(Unpack(v.sunColour), c.sun) << c.what;
    EXPECT_EQ(Unpack(v.shadeColour), c.shade) << c.what;
    EXPECT_EQ(v.sunColour >> 24, 0xFFu) << c.what;
  }
}

TEST_F(PieceLighting, LightFileEntriesClampTheirSums) {
  PieceVertex v{};
  const Colour c = {255, 128, 0, 0};
  // The first three numbers are the base light and the last three the sun added to it. Shaded
  // green is 200 x 128 >> 7 = 200; sunlit green is 200 + 100, clamped to 255 before the
  // multiplication.
  LightWithSun(&v, &c, 300, 200, 255, 100, 100, 100);
  EXPECT_EQ(Unpack(v.sunColour), (Rgb{255, 255, 0}));   // min(255, 400) x 255 >> 7 clamps
  EXPECT_EQ(Unpack(v.shadeColour), (Rgb{255, 200, 0}));
  LightWithoutSun(&v, &c, 64, 64, 64);
  EXPECT_EQ(v.sunColour, v.shadeColour);
  // 64 x 255 >> 7 drops the fraction of 127.5 and gives 127.
  EXPECT_EQ(Unpack(v.sunColour), (Rgb{127, 64, 0}));
}

namespace {

// The recording lambdas capture nothing, so they share this namespace-scope record. The test
// resets it before use.
struct PieceRecord {
  std::vector<float> u;
  std::vector<int> triangles;
  int resets = 0;
} piece;

}  // namespace

TEST_F(PieceLighting, PiecesDrawFacingTrianglesAndResetTheirStates) {
  const MeshDrawSeam saved = MeshDraw;
  piece = PieceRecord{};
  MeshDraw.beginBatch = [](Material*) {};
  MeshDraw.addVertex = [](float, float, float, float u, float, uint32_t) {
    piece.u.push_back(u);
    return static_cast<int>(piece.u.size()) - 1;
  };
  // The corners are the indices that addVertex returned, which follow the order in which the piece
  // sent its vertices.
  MeshDraw.addTriangle = [](int a, int b, int c) {
    piece.triangles.insert(piece.triangles.end(), {a, b, c});
    return 1;
  };
  MeshDraw.flushBatch = [] { return 1; };
  MeshDraw.resetPieceStates = [] { ++piece.resets; };

  Object3D cube;
  MakeCube(&cube);
  MeshPiece p;
  FixedTransform at = IdentityTransform;
  at.position = {10 * M, 0, 0};
  BuildMeshPiece(&cube, &p, &at, &IdentityMatrix, 0, 0);
  ASSERT_EQ(p.vertexCount, 8);
  ASSERT_EQ(p.triangleCount, 12);
  EXPECT_EQ(p.vertices[0].position.x, 9 * M);
  EXPECT_NE(p.vertices[0].sunColour, 0u);
  camera_.position = {0, 0, 0};  // looking at the cube's x = 9 face from the origin
  p.Draw();
  // All eight vertices are sent, but only the two triangles of the face towards the camera, hence
  // six corners.
  EXPECT_EQ(piece.u.size(), 8u);
  ASSERT_EQ(piece.triangles.size(), 6u);
  EXPECT_EQ(piece.resets, 1);
  // Finds the first triangle facing -x, the side towards the camera, which is therefore the first
  // one drawn.
  const PieceTriangle& first = [&]() -> const PieceTriangle& {
    for (int t = 0; t < p.triangleCount; ++t)
      if (p.triangles[t].normal.x < 0) return p.triangles[t];
    return p.triangles[0];
  }();
  EXPECT_EQ(piece.triangles[1], first.v[2]);  // given as corners 0, 2, 1

  // A level the object lacks builds nothing.
  MeshPiece none;
  BuildMeshPiece(&cube, &none, &at, &IdentityMatrix, 1, 0);
  EXPECT_EQ(none.vertexCount, 0);
  // Freeing clears the vertex pointer and sets words[1] to -1, but the piece still reports its
  // kind.
  p.FreeBuffers();
  EXPECT_EQ(p.words[1], -1);
  EXPECT_EQ(p.vertices, nullptr);
  EXPECT_EQ(p.GetKind(), 2);
  MeshDraw = saved;
}
