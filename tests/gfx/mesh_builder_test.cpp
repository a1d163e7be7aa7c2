/*
 * Sweeps small profiles through the global SharedMeshBuilder and checks the vertices and triangles
 * that result. Begin takes the profile edges and the first ring, each AddRing joins one more ring
 * to the one before, and Export or Finish then turns the result into a MeshObject or a MeshPiece.
 * Begin starts afresh, so one builder serves several runs. The texture records and the camera are
 * reached through globals, which the fixture sets before each test and clears afterwards.
 */
#include "gfx/mesh_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/fixed_math_ready.h"
#include "gfx/camera.h"
#include "gfx/mesh_object.h"
#include "gfx/mesh_piece.h"
#include "gfx/object_globals.h"
#include "gfx/shape_point.h"
#include "gfx/texture_record.h"

namespace {

// One metre in 16.16 fixed point.
constexpr int32_t M = 65536;

// A profile of points along x at height z; ring r moves it to y = r metres.
struct Sweep {
  std::vector<ShapePoint> edges;
  int points = 0;
  // The height alternates between 0 and 1 m along the profile: point 3 of ring 2 lies at (3, 2, 1)
  // m.
  std::vector<FixedVec> Ring(int r) const {
    std::vector<FixedVec> ring;
    for (int i = 0; i < points; ++i) ring.push_back({i * M, r * M, (i % 2) * M});
    return ring;
  }
};

// An open chain: n edges need n + 1 points, and neighbouring edges share one. All edges use the
// same texture record.
Sweep Chain(int edgeCount, int record) {
  Sweep s;
  s.points = edgeCount + 1;
  for (int e = 0; e < edgeCount; ++e) s.edges.push_back({e, e + 1, static_cast<int16_t>(record), 0, 0, 0});
  return s;
}

class Builder : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareFixedMath();
    records_.assign(4, TextureRecord{});
    // 0: untextured, solid, grey.
    records_[0].colour = {120, 120, 120, 0};
    records_[0].flags = TEXTURE_RECORD_SOLID;
    // 1: textured, one column, repeating every 4 rings, one pattern phase.
    std::strcpy(records_[1].name, "road");
    records_[1].length = 4;
    records_[1].scaleU = 64;
    records_[1].scaleV = 64;
    records_[1].columns = 1;
    records_[1].period = 1;
    // The records keep pointers to the fixture's arrays, and the copies below share them. A test
    // can thus change a pattern after SetUp, as the one for holes does.
    records_[1].patternColours = colours_;
    records_[1].pattern = fullQuad_;
    // 2: textured, one column, only one triangle of each quad.
    records_[2] = records_[1];
    records_[2].pattern = oneTriangle_;
    // 3: as 1 in a colour whose normal points up.
    records_[3] = records_[1];
    records_[3].pattern = upColour_;
    WorldTextureRecords = records_.data();
    WorldTextureRecordCount = 4;
    camera_ = Camera{};
    camera_.sunDirection = {0, 0, M};
    CurrentView = &camera_;
    CfgUse2XTex = 0;
  }
  // records_ and camera_ end with the fixture, so the globals must not go on pointing at them.
  void TearDown() override {
    WorldTextureRecords = nullptr;
    WorldTextureRecordCount = 0;
    CurrentView = nullptr;
    CfgUse2XTex = 1;
  }
  // Here rings counts the steps after the first ring, so 3 makes four rings. With close, the last
  // step passes null instead of points, which joins it to the first ring.
  void Run(const Sweep& s, int rings, int texturedFlag, bool close = false) {
    std::vector<FixedVec> first = s.Ring(0);
    SharedMeshBuilder.Begin(0, nullptr, static_cast<int>(s.edges.size()), s.edges.data(), s.points, first.data(),
                            nullptr, rings, texturedFlag, 1, 0, 0.0f, 1.0f, 0);
    for (int r = 1; r <= rings; ++r) {
      std::vector<FixedVec> ring = s.Ring(r);
      SharedMeshBuilder.AddRing(close && r == rings ? nullptr : ring.data(), nullptr);
    }
  }

  std::vector<TextureRecord> records_;
  Colour colours_[2] = {{200, 0, 0, 0}, {0, 200, 0, 4}};
  // The first two bytes choose a colour for the two triangles of each quad: 0 or 1 is an index
  // into colours_, and 255 leaves that triangle out.
  uint8_t fullQuad_[4] = {0, 0, 255, 255};
  uint8_t oneTriangle_[4] = {0, 255, 255, 255};
  uint8_t upColour_[4] = {1, 1, 255, 255};
  Camera camera_{};
};

}  // namespace

TEST_F(Builder, UntexturedSolidEdgesMakeTwoTrianglesPerQuad) {
  Run(Chain(2, 0), 3, 0);
  MeshBuilder& b = SharedMeshBuilder;
  // Four rings x two edges x two vertices. The point shared by the edges is emitted once for each
  // of them.
  EXPECT_EQ(b.vertexCount, 4 * 4);  // two vertices per edge per ring
  // Three steps between rings x two edges x two triangles.
  EXPECT_EQ(b.triangleCount, 3 * 2 * 2);
  MeshObject node;
  b.Export(&node);
  ASSERT_EQ(node.groupCount, 1);
  EXPECT_EQ(node.triangleCount, 12);
  // Export writes one vertex per variant, not one per builder vertex.
  EXPECT_EQ(node.vertexCount, b.variantCount);
  EXPECT_EQ(node.triangles[0].key, nullptr);
  EXPECT_EQ(node.vertices[0].colour->r, 120);
}

TEST_F(Builder, TextureSeamsRepeatEveryFourRings) {
  Run(Chain(1, 1), 9, 1);
  MeshBuilder& b = SharedMeshBuilder;
  // Rings 0..9; rings 4 and 8 are seams (two emissions), the first and the
  // last are not.
  std::vector<float> v;
  // An edge emits its two vertices together with the same v, so every second one is read. Ten
  // rings plus two repeated seams give 12 values.
  for (int i = 0; i < b.vertexCount; i += 2) v.push_back(b.vertices[i].v);
  const std::vector<float> expected = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 1.0f, 0.75f};
  EXPECT_EQ(v, expected);
  // The two emissions of a seam lie in the same place and no quad joins them, so there are still
  // nine quads.
  EXPECT_EQ(b.triangleCount, 9 * 2);
  // Every quad spans one step of v: the seam's second emission starts the
  // next repeat.
  for (int t = 0; t < b.triangleCount; ++t) {
    float lo = 2, hi = -1;
    for (int n = 0; n < 3; ++n) {
      lo = std::min(lo, b.vertices[b.triangles[t].v[n]].v);
      hi = std::max(hi, b.vertices[b.triangles[t].v[n]].v);
    }
    EXPECT_FLOAT_EQ(hi - lo, 0.25f) << t;
  }
}

TEST_F(Builder, PatternBytesOf255LeaveTrianglesOut) {
  Run(Chain(1, 2), 4, 1);
  EXPECT_EQ(SharedMeshBuilder.triangleCount, 4);
  // Changes the pattern that record 2 already points at, so the next run leaves out both triangles
  // of each quad.
  std::memset(oneTriangle_, 255, 4);
  Run(Chain(1, 2), 4, 1);
  EXPECT_EQ(SharedMeshBuilder.triangleCount, 0);  // a hole
  MeshObject node;
  SharedMeshBuilder.Export(&node);
  // The rings still went into the builder, but vertices that no triangle uses are not exported.
  EXPECT_EQ(node.vertexCount, 0);
  EXPECT_EQ(node.groupCount, 0);
}

TEST_F(Builder, ColoursMeetingAtAVertexGiveTwoOutputVertices) {
  // Two edges sharing profile point 1, in two records of different colours.
  Sweep s = Chain(2, 1);
  s.edges[1].textureRecord = 3;
  Run(s, 1, 1);
  MeshBuilder& b = SharedMeshBuilder;
  EXPECT_EQ(b.triangleCount, 4);
  // Two rings x two edges x two vertices; the four from the edge in record 3 are the green ones
  // counted below.
  EXPECT_EQ(b.variantCount, 8);
  MeshObject node;
  b.Export(&node);
  int upNormals = 0;
  for (int i = 0; i < node.vertexCount; ++i)
    if (node.vertices[i].colour->g == 200) {
      EXPECT_EQ(node.vertices[i].normal.z, M);  // the colour's fourth byte has bit 2
      EXPECT_EQ(node.vertices[i].normal.x, 0);
      ++upNormals;
    }
  EXPECT_EQ(upNormals, 4);
}

TEST_F(Builder, RingsPastTheVertexLimitAreIgnored) {
  Run(Chain(25, 0), 100, 0);
  MeshBuilder& b = SharedMeshBuilder;
  EXPECT_LE(b.vertexCount, BUILDER_MAX_VERTICES);
  // Each ring takes 25 x 2 = 50 vertices, and the 101 rings asked for would need 5050. A ring that
  // no longer fits is left out whole, so the count stays a multiple of 50.
  EXPECT_EQ(b.vertexCount, 81 * 50);  // the first ring and 80 more
  EXPECT_EQ(b.triangleCount, 80 * 25 * 2);
}

TEST_F(Builder, ClosingOntoTheFirstRingReusesItsVertices) {
  Run(Chain(1, 0), 3, 0, true);
  MeshBuilder& b = SharedMeshBuilder;
  // Without closing, four rings would give 8 vertices; the null ring adds none.
  EXPECT_EQ(b.vertexCount, 3 * 2);
  EXPECT_EQ(b.triangleCount, 6);
  EXPECT_EQ(b.triangles[4].v[2], 0);  // the last quad ends on the first ring
}

TEST_F(Builder, DegenerateTrianglesAreDropped) {
  Sweep s = Chain(1, 0);
  std::vector<FixedVec> first = s.Ring(0);
  SharedMeshBuilder.Begin(0, nullptr, 1, s.edges.data(), s.points, first.data(), nullptr, 1, 0, 1, 0, 0.0f, 1.0f, 0);
  std::vector<FixedVec> same = first;
  // One metre is 65536 units, so 1/256 m is 256 and a step of 100 falls below it. Both triangles
  // then have corners that count as the same place.
  same[0].y += 100;  // under 1/256 m
  same[1].y += 100;
  SharedMeshBuilder.AddRing(same.data(), nullptr);
  EXPECT_EQ(SharedMeshBuilder.triangleCount, 0);
}

TEST_F(Builder, FinishLightsFromTheEntriesAndSplitsTriangles) {
  Run(Chain(1, 0), 1, 0);
  MeshBuilder& b = SharedMeshBuilder;
  ASSERT_EQ(b.variantCount, 4);
  // One entry per output vertex: four for the corners and the fifth for the vertex made by the
  // split.
  const BuilderLight lights[5] = {{100, 100, 100, 0}, {100, 100, 100, 0}, {100, 100, 100, 0}, {100, 100, 100, 0},
                                  {50, 50, 50, 0}};
  b.lights = lights;
  // Splits the side between vertices 0 and 1. It lies on the first ring and belongs to one
  // triangle, so that one becomes two and the total goes from 2 to 3.
  const BuilderSplit split = {0, 1};
  MeshPiece* piece = nullptr;
  // The piece is handed to the caller, who deletes it below.
  b.Finish(&piece, &split, 1, 1);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->vertexCount, 5);
  EXPECT_EQ(piece->triangleCount, 3);
  ASSERT_EQ(piece->groupCount, 1);
  // (100 x 120) >> 7 = 93 for the four corners, (50 x 120) >> 7 = 46 for
  // the midpoint.
  EXPECT_EQ(piece->vertices[0].sunColour & 0xFF, 93u);
  EXPECT_EQ(piece->vertices[4].sunColour & 0xFF, 46u);
  const FixedVec& a = piece->vertices[0].position;
  const FixedVec& c = piece->vertices[4].position;
  // The new vertex must have a place of its own and not be a copy of corner 0.
  EXPECT_TRUE(c.x != a.x || c.y != a.y || c.z != a.z);
  delete piece;
  // The lights array is local while the builder is global, so the pointer is cleared before the
  // array goes.
  b.lights = nullptr;
}
