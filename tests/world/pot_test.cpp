/*
 * Checks a pot, a profile of points and edges swept round the vertical axis, from its defaults to
 * its reading from a world file. MakePot fills a pot by hand; the tests then build a physics hull,
 * a mesh, a placed mesh piece or edge normals from it and compare counts, positions and status
 * texts with values worked out from the profile. The mesh tests also lend local texture records,
 * and in one case a camera, to global pointers, which are set before the build and cleared before
 * the test returns because the locals end there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/binary_file.h"
#include "base/fixed_math.h"
#include "gfx/camera.h"
#include "gfx/mesh_builder.h"
#include "gfx/mesh_object.h"
#include "gfx/mesh_piece.h"
#include "support/temp_folder.h"
#include "vehicle/physics_body.h"
#include "world/pot.h"
#include "world/pot_placement.h"
#include "world/surface_object_record.h"
#include "gfx/texture_record.h"
#include "world/world_file_reader.h"

namespace {

struct Edge {
  int from, to, solid;
};

// A pot of the profile points (distance from the axis, height) and edges.
void MakePot(Pot* pot, const std::vector<Point2D>& points, const std::vector<Edge>& edges) {
  // Destroy lets one pot be filled more than once, as SolidEdgeIndexOf64IsRefused does. The arrays
  // allocated below then belong to the pot.
  pot->Destroy();
  pot->count = static_cast<int32_t>(points.size());
  pot->points = new Point2D[points.size()];
  for (size_t i = 0; i < points.size(); ++i) pot->points[i] = points[i];
  pot->edgeCount = static_cast<int32_t>(edges.size());
  pot->edges = new ShapeEdge[edges.size()];
  for (size_t i = 0; i < edges.size(); ++i) {
    pot->edges[i].from = edges[i].from;
    pot->edges[i].to = edges[i].to;
    pot->edges[i].solid = static_cast<int16_t>(edges[i].solid);
  }
}

TEST(PotTest, NewPotHasTheDefaults) {
  Pot pot;
  EXPECT_EQ(pot.count, 0);
  EXPECT_EQ(pot.edgeCount, 0);
  EXPECT_EQ(pot.potCount, 16);
  EXPECT_EQ(pot.potRadius, 300.0f);
  EXPECT_EQ(std::string(pot.name), "[unnamed pot]  ");
}

TEST(PotTest, HullsAndTheirRefusals) {
  InitMathConstants();
  struct Case {
    const char* what;
    std::vector<Point2D> points;
    std::vector<Edge> edges;
    const char* status;
    int points_;
    int triangles;
  };
  const Point2D off[5] = {{0.3f, 0.0f}, {0.3f, 0.5f}, {0.2f, 0.8f}, {0.25f, 1.0f}, {0.1f, 1.2f}};
  // The hull has six rings. A profile point off the axis gives six corners and one on it a single
  // corner; an edge gives twelve triangles, or six when one end is on the axis. So the closed top
  // has 6 + 6 + 1 = 13 points and 12 + 6 = 18 triangles. The 48-triangle case also has 5 * 6 = 30
  // points but reports the triangles, so that limit is tested first; the 30-point case has only 36
  // triangles.
  const std::vector<Case> cases = {
      {"cylinder", {off[0], off[1]}, {{0, 1, 1}}, ": OK", 12, 12},
      {"cone", {{0.3f, 0.0f}, {0.0f, 0.6f}}, {{0, 1, 1}}, ": OK", 7, 6},
      {"cone from the tip", {{0.0f, 0.6f}, {0.3f, 0.0f}}, {{0, 1, 1}}, ": OK", 7, 6},
      {"closed top", {off[0], off[1], {0.0f, 0.5f}}, {{0, 1, 1}, {1, 2, 1}}, ": OK", 13, 18},
      {"edge along the axis", {off[0], off[1], {0.0f, 0.5f}, {0.0f, 0.0f}}, {{0, 1, 1}, {2, 3, 1}},
       ": No Physics - Unusable surface found", 0, 0},
      {"30 points", {off[0], off[1], off[2], off[3], off[4]}, {{0, 1, 1}, {1, 2, 1}, {3, 4, 1}},
       ": No physics - More than 24 points", 0, 0},
      {"48 triangles", {off[0], off[1], off[2], off[3], off[4]}, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}},
       ": No physics - More than 42 triangles", 0, 0},
      {"no solid edge", {off[0], off[1]}, {{0, 1, 0}}, ": No physics - No triangles", 0, 0},
      {"no edges", {off[0], off[1]}, {}, ": No physics - No triangles", 0, 0},
      {"edge point beyond the profile", {off[0], off[1]}, {{0, 2, 1}}, ": No physics - Edge point out of range", 0, 0},
      {"negative edge point", {off[0], off[1]}, {{-1, 1, 1}}, ": No physics - Edge point out of range", 0, 0},
      {"two points at one place", {off[0], off[0]}, {{0, 1, 1}}, ": No Physics - Unusable surface found", 0, 0},
  };
  for (const Case& c : cases) {
    Pot pot;
    MakePot(&pot, c.points, c.edges);
    PhysicsBody body;
    // A refused build leaves the body as it was, so the hull is emptied first for a refusal to
    // show as 0 points and 0 faces.
    body.ClearHull();
    EXPECT_EQ(std::string(pot.BuildPhysicsHull(&body, 1.0f)), c.status) << c.what;
    EXPECT_EQ(body.pointCount, c.points_) << c.what;
    EXPECT_EQ(body.faceCount, c.triangles) << c.what;
    body.FreeHull();
  }
}

// Index 64 lies within the 70 points and is still refused: a solid edge may only name points below
// 64. Points 1 and 64 are at the same place, so the two solid edges differ in nothing but the
// index.
TEST(PotTest, SolidEdgeIndexOf64IsRefused) {
  Pot pot;
  std::vector<Point2D> points(70, Point2D{0.3f, 0.0f});
  points[64] = {0.3f, 1.0f};
  points[1] = {0.3f, 1.0f};
  MakePot(&pot, points, {{0, 64, 1}});
  PhysicsBody body;
  body.ClearHull();
  EXPECT_EQ(std::string(pot.BuildPhysicsHull(&body, 1.0f)), ": No physics - Edge point out of range");
  // The same edge below 64 builds; a non-solid edge at 64 does not matter.
  MakePot(&pot, points, {{0, 1, 1}, {0, 64, 0}});
  EXPECT_EQ(std::string(pot.BuildPhysicsHull(&body, 1.0f)), ": OK");
  body.FreeHull();
}

TEST(PotTest, HullRingsAndFacesPointOutward) {
  Pot pot;
  MakePot(&pot, {{0.5f, 0.0f}, {0.5f, 2.0f}}, {{0, 1, 1}});
  PhysicsBody body;
  body.ClearHull();
  ASSERT_EQ(std::string(pot.BuildPhysicsHull(&body, 2.0f)), ": OK");
  // Ring 0: both points at angle 0, scaled.
  EXPECT_FLOAT_EQ(body.points[0].hullPosition.x, 0.0f);
  // The scale of 2 turns radius 0.5 into 1 and height 2 into 4. Angle 0 lies on the y axis, and
  // the points are stored ring by ring, two to a ring, so point 6 opens ring 3 at 3 * 60 = 180
  // degrees.
  EXPECT_FLOAT_EQ(body.points[0].hullPosition.y, 1.0f);
  EXPECT_FLOAT_EQ(body.points[1].hullPosition.z, 4.0f);
  // Ring 3 (half a turn): the far side.
  EXPECT_NEAR(body.points[6].hullPosition.y, -1.0f, 1e-5);
  EXPECT_NEAR(body.points[6].hullPosition.x, 0.0f, 1e-5);
  // Every point lies 1 m from the axis.
  for (int i = 0; i < body.pointCount; ++i) {
    const FloatVec& p = body.points[i].hullPosition;
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 1.0f, 1e-5) << i;
  }
  // Each face's normal is horizontal, of unit length, in the order of
  // its corners.
  for (int f = 0; f < body.faceCount; ++f) {
    const FloatVec& n = body.faces[f].localNormal;
    EXPECT_NEAR(n.z, 0.0f, 1e-5) << f;
    EXPECT_NEAR(n.x * n.x + n.y * n.y, 1.0f, 1e-4) << f;
  }
  // A refusal keeps the hull.
  Pot bad;
  MakePot(&bad, {{0.5f, 0.0f}}, {});
  EXPECT_EQ(std::string(bad.BuildPhysicsHull(&body, 1.0f)), ": No physics - No triangles");
  EXPECT_EQ(body.pointCount, 12);
  body.FreeHull();
}

TEST(PotTest, MeshSweepsTheProfileRoundTheAxis) {
  InitMathConstants();
  // The edges' texture record 0: untextured and solid.
  TextureRecord record{};
  record.colour = {120, 120, 120, 0};
  record.flags = TEXTURE_RECORD_SOLID;
  WorldTextureRecords = &record;
  WorldTextureRecordCount = 1;
  Pot pot;
  MakePot(&pot, {{0.3f, 0.0f}, {0.3f, 0.5f}, {0.0f, 0.7f}}, {{0, 1, 1}, {1, 2, 1}});
  // The first number is how many steps the sweep takes round the axis. Unlike the hull's six rings
  // it comes from the placement, and 0 builds nothing.
  PotPlacement place{8, 0, 1};
  MeshObject mesh;
  ASSERT_EQ(pot.BuildMesh(&mesh, &place, 2.0f), 1);
  EXPECT_GT(mesh.triangleCount, 0);
  EXPECT_GT(mesh.vertexCount, 0);
  // Scaled by 2: the rim lies 0.6 m from the axis, the top 1.4 m up.
  Fixed top = 0;
  for (int i = 0; i < mesh.vertexCount; ++i) {
    const FixedVec& p = mesh.vertices[i].position;
    const double r = std::hypot(p.x / 65536.0, p.y / 65536.0);
    EXPECT_LE(r, 0.6 + 1e-3) << i;
    top = std::max(top, p.z);
  }
  EXPECT_NEAR(top / 65536.0, 1.4, 1e-3);
  EXPECT_GT(mesh.radius, 0);
  // No rings, or an edge outside the profile: nothing is built.
  PotPlacement none{0, 0, 1};
  EXPECT_EQ(pot.BuildMesh(&mesh, &none, 1.0f), 0);
  // The mesh built above is gone: a failed BuildMesh leaves it empty, where a refused
  // BuildPhysicsHull keeps the old hull.
  EXPECT_EQ(mesh.triangleCount, 0);
  pot.edges[1].to = 5;
  EXPECT_EQ(pot.BuildMesh(&mesh, &place, 1.0f), 0);
  WorldTextureRecords = nullptr;
  WorldTextureRecordCount = 0;
}

TEST(PotTest, PlacedSweepIsFinishedOnlyInModeZero) {
  InitMathConstants();
  TextureRecord record{};
  record.flags = TEXTURE_RECORD_SOLID;
  WorldTextureRecords = &record;
  WorldTextureRecordCount = 1;
  Camera camera{};
  camera.sunDirection = {0, 0, 65536};
  CurrentView = &camera;
  Pot pot;
  MakePot(&pot, {{0.3f, 0.0f}, {0.3f, 0.5f}}, {{0, 1, 1}});
  PotPlacement place{6, 0, 1};
  // Placed 10 m along x.
  const FixedTransform placement{{{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}}, {10 * 65536, 0, 0}};
  MeshPiece* piece = nullptr;
  // Mode 2 returns 2 and leaves the piece null; mode 0 finishes the mesh into a new piece, which
  // the caller deletes.
  EXPECT_EQ(pot.BuildPlaced(&placement, 2, &place, nullptr, &piece, 0), 2);
  EXPECT_EQ(piece, nullptr);
  EXPECT_EQ(pot.BuildPlaced(&placement, 0, &place, nullptr, &piece, 0), 0);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->triangleCount, 12);  // six steps of one quad
  // The vertices are read from the shared builder, and the placement is already in them: they lie
  // 0.3 m from an axis at x = 10 m, not at the origin.
  for (int i = 0; i < SharedMeshBuilder.vertexCount; ++i) {
    const FixedVec& p = SharedMeshBuilder.vertices[i].position;
    EXPECT_NEAR(std::hypot(p.x / 65536.0 - 10.0, p.y / 65536.0), 0.3, 1e-3) << i;
  }
  delete piece;
  CurrentView = nullptr;
  WorldTextureRecords = nullptr;
  WorldTextureRecordCount = 0;
}

TEST(PotTest, EdgeNormalsAreUnitAndDoubled) {
  InitMathConstants();
  Pot pot;
  MakePot(&pot, {{0.3f, 0.0f}, {0.3f, 0.5f}}, {{0, 1, 1}});
  FixedVec normals[2];
  const FixedMatrix identity{{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}};
  // Each edge fills two entries, so the array needs twice as many as there are edges. 65536 is 1.0
  // in fixed point.
  pot.EdgeNormals(normals, &identity, 0.0f, 1.0f);
  // A vertical edge at angle 0: (0, -1, 0).
  EXPECT_EQ(normals[0].x, 0);
  EXPECT_EQ(normals[0].y, -65536);
  EXPECT_EQ(normals[0].z, 0);
  EXPECT_EQ(std::memcmp(&normals[0], &normals[1], sizeof normals[0]), 0);
}

// A pot record as the world file holds it.
std::string WriteRecord(int version, bool withRadius) {
  BinaryFile f;
  CreateBinaryFile(&f, nullptr, "pot.bin", "KVWORL", 0, version);
  WritePaddedString(&f, "vase", 16);
  WriteInt(&f, 12);
  // The radius is in the record from version 79 on. Read in the wrong version it would shift
  // everything after it by four bytes, which the checks on points and edges would show.
  if (withRadius) WriteFloat(&f, 55.0f);
  WriteInt(&f, 2);
  for (float v : {0.2f, 0.0f, 0.1f, 0.4f}) WriteFloat(&f, v);
  WriteInt(&f, 1);
  WriteShort(&f, 3);  // texture
  WriteShort(&f, 1);  // solid
  WriteShort(&f, 0);
  WriteShort(&f, 0);
  WriteInt(&f, 0);
  WriteInt(&f, 1);
  CloseBinaryFile(&f);
  return "pot.bin";
}

TEST(PotTest, OlderRecordsHoldTheDefaultRadius) {
  TempFolder folder;
  struct Case {
    int version;
    bool withRadius;
    float radius;
  } const cases[] = {{78, false, 300.0f}, {79, true, 55.0f}, {247, true, 55.0f}};
  for (const Case& c : cases) {
    const std::string path = WriteRecord(c.version, c.withRadius);
    BinaryFile f;
    int extra = 0, version = 0;
    OpenBinaryFile(&f, nullptr, path.c_str(), "KVWORL", &extra, &version, 247);
    WorldReader reader(&f);
    Pot pot;
    // The record carries no version of its own, so Read takes the one found in the file's header.
    ASSERT_TRUE(pot.Read(&reader, version)) << c.version;
    EXPECT_EQ(pot.potRadius, c.radius) << c.version;
    EXPECT_STREQ(pot.name, "vase");
    EXPECT_EQ(pot.potCount, 12);
    ASSERT_EQ(pot.count, 2);
    EXPECT_EQ(pot.points[1].y, 0.4f);
    ASSERT_EQ(pot.edgeCount, 1);
    EXPECT_EQ(pot.edges[0].to, 1);
    EXPECT_EQ(pot.edges[0].texture, 3);
    CloseBinaryFile(&f);
  }
}

}  // namespace
