/*
 * Checks how an Object3D is turned into drawable meshes, flat meshes, physics hulls, bounds and
 * materials. The tests mostly shape a small object by hand, pass it to one of the builders and
 * compare the counts, positions, normals and groups that come out. The builders can write to the
 * object itself, as with builtMesh or a corrected mapping, so a test that builds twice has to
 * restore what the first build changed. Messages, the palette and CarSelectionQuiet are global
 * state: the fixture prepares the first two before each test, and the one test that sets the third
 * puts it back to 0.
 */
#include "gfx/mesh_building.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/fixed_math_ready.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/flat_mesh.h"
#include "gfx/mesh_object.h"
#include "gfx/object_globals.h"
#include "gfx/palette.h"
#include "gfx/physics_hull.h"
#include "vehicle/physics_body_hull.h"
#include "object3d_fixtures.h"
#include "gfx/skeleton_box.h"

using namespace fixtures;

namespace {

// These addresses are made from integers and no Material lies behind them. They serve for pointer
// comparison only, so nothing that runs in these tests may dereference them.
Material* const GLASS = reinterpret_cast<Material*>(0x1000);
Material* const PAINT = reinterpret_cast<Material*>(0x2000);

class MeshBuilding : public ::testing::Test {
 protected:
  // Runs before every test, so message counts start without lines left by an earlier one. A test
  // that counts messages over several builds must call ClearMessages again itself.
  void SetUp() override {
    PrepareFixedMath();
    SetupPalette();
    ClearMessages();
    for (MessageLine& line : Messages.history) line.text[0] = 0;
  }
};

// Shortcut for an object without a skeleton: boxes and bones are null. The final 0 is the argument
// that NextLevelSetKeepsOneVertexPerPointSide sets to 1 to get the next level's triangles as well.
void Build(Object3D* o, MeshObject* node, int level = 0, int children = 1) {
  BuildMeshObject(o, node, nullptr, level, children, 0, nullptr, nullptr, 65536, 65536, 0);
}

// Converts to double before multiplying, because a unit component of 65536 squared is 2^32 and
// would not fit in 32 bits.
double Length(const FixedVec& v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z); }

// Compares the characters and not the pointers, since a visible line holds its own text. Only a
// line equal to the whole text counts.
int MessagesWith(const char* text) {
  int n = 0;
  for (int i = 0; i < MESSAGE_LINES; ++i) n += std::string(Messages.visible[i].text) == text;
  return n;
}

// A fan of triangles over points on a helix, all in level 0.
void MakeFan(Object3D* o, int points, int triangles) {
  Shape(o, points, triangles, 1, 1);
  // Three different points of a helix never lie on one line, so every triangle has an area and a
  // usable normal.
  for (int i = 0; i < points; ++i)
    SetPoint(o, i, static_cast<int32_t>(std::cos(i * 0.7) * M), static_cast<int32_t>(std::sin(i * 0.7) * M), i * M / 8);
  // Triangle t takes three consecutive points and starts over when the triples run out: 24 points
  // give 22 triples, so triangle 22 repeats triangle 0. With 25 points, 23 triangles are just
  // enough to use every point. The number of points must be above 2, or the remainder divides by
  // zero.
  for (int t = 0; t < triangles; ++t) SetTri(o, t, t % (points - 2), t % (points - 2) + 1, t % (points - 2) + 2);
  AddPlainSurface(o, "rock");
}

}  // namespace

// Twelve triangles have 36 corners, but corners with the same point and colour become one vertex,
// which leaves the cube's 8.
TEST_F(MeshBuilding, CubeOfOneColourSharesEveryCorner) {
  Object3D cube;
  MakeCube(&cube);
  MeshObject node;
  Build(&cube, &node);
  EXPECT_EQ(node.vertexCount, 8);
  EXPECT_EQ(node.triangleCount, 12);
  ASSERT_EQ(node.groupCount, 1);
  EXPECT_EQ(node.groups[0].vertexCount, 8);
  EXPECT_EQ(node.groups[0].triangleCount, 12);
  EXPECT_EQ(cube.builtMesh, &node);
  for (int t = 0; t < 12; ++t) {
    const MeshTriangle& tri = node.triangles[t];
    // A unit normal has length 65536; the tolerance of 1 allows for rounding its three components.
    EXPECT_NEAR(Length(tri.normal), 65536.0, 1.0);
    // Outward normal; the stored order reverses the visiting order.
    const FixedVec& a = node.vertices[tri.v[0]].position;
    const FixedVec& b = node.vertices[tri.v[1]].position;
    const FixedVec& c = node.vertices[tri.v[2]].position;
    // The cube is centred on the origin, so the vector to a triangle's centre points outwards and
    // its dot product with an outward normal is positive.
    const double cx = (double(a.x) + b.x + c.x) / 3, cy = (double(a.y) + b.y + c.y) / 3, cz = (double(a.z) + b.z + c.z) / 3;
    EXPECT_GT(cx * tri.normal.x + cy * tri.normal.y + cz * tri.normal.z, 0.0) << t;
    const double ex = double(b.x) - a.x, ey = double(b.y) - a.y, ez = double(b.z) - a.z;
    const double fx = double(c.x) - a.x, fy = double(c.y) - a.y, fz = double(c.z) - a.z;
    // The cross product of the edges in stored order points into the cube, against the stored
    // normal. Changing the order of the corners without the normal, or the reverse, fails here.
    const double nx = ey * fz - ez * fy, ny = ez * fx - ex * fz, nz = ex * fy - ey * fx;
    EXPECT_LT(nx * tri.normal.x + ny * tri.normal.y + nz * tri.normal.z, 0.0) << t;
    // The key is the address of the colour entry inside the object, not a copy of the colour, so
    // it holds only as long as the object's colour array stays in place.
    EXPECT_EQ(tri.key, &cube.colours.entries[0].colour);
  }
  for (int k = 0; k < 8; ++k) {
    const MeshVertex& v = node.vertices[k];
    EXPECT_NEAR(Length(v.normal), 65536.0, 2.0);
    // A corner's smoothed normal points out along its diagonal.
    EXPECT_GT(double(v.normal.x) * v.position.x, 0.0);
    EXPECT_GT(double(v.normal.z) * v.position.z, 0.0);
  }
  // The radius reaches the corners, not the faces: a corner at (1, 1, 1) m is the square root of 3
  // away from the centre.
  EXPECT_NEAR(node.radius, std::sqrt(3.0) * M, 2.0);
}

// A vertex carries one colour, so a point used by two colours needs a vertex for each: 8 corners
// plus the 4 top ones again makes 12.
TEST_F(MeshBuilding, ColoursMeetingAtAnEdgeSplitItsPoints) {
  Object3D cube;
  MakeCube(&cube, 1);  // the top in a second colour
  MeshObject node;
  Build(&cube, &node);
  EXPECT_EQ(node.vertexCount, 12);  // the four top corners twice
  EXPECT_EQ(node.triangleCount, 12);
  int topColoured = 0;
  for (int k = 0; k < node.vertexCount; ++k)
    if (node.vertices[k].colour == &cube.colours.entries[1].colour) {
      ++topColoured;
      EXPECT_EQ(node.vertices[k].slot, 1);
      EXPECT_EQ(node.vertices[k].position.z, M);
    }
  EXPECT_EQ(topColoured, 4);
}

// A triangle with a twin yields a second one mirrored in the plane x = 0. Two points with twins
// give four vertices and the point on the plane gives one.
TEST_F(MeshBuilding, TwinTrianglesMirrorThroughTheTwinPoints) {
  Object3D o;
  Shape(&o, 3, 1, 1, 1);
  SetPoint(&o, 0, M, 0, 0, POINT_HAS_TWIN);
  SetPoint(&o, 1, 2 * M, M, 0, POINT_HAS_TWIN);
  SetPoint(&o, 2, 0, 0, M, POINT_ON_MIRROR);
  SetTri(&o, 0, 0, 1, 2, 0, TRI_HAS_TWIN);
  AddPlainSurface(&o, "paint");
  MeshObject node;
  Build(&o, &node);
  ASSERT_EQ(node.triangleCount, 2);
  EXPECT_EQ(node.vertexCount, 5);  // the point on the mirror plane is shared
  const MeshTriangle& asRead = node.triangles[0];
  const MeshTriangle& twin = node.triangles[1];
  EXPECT_EQ(twin.normal.x, -asRead.normal.x);
  EXPECT_EQ(twin.normal.y, asRead.normal.y);
  EXPECT_EQ(twin.normal.z, asRead.normal.z);
  // The twin over the twin corners with the winding reversed: stored as
  // twin corners 0, 1, 2 where the original stores 2, 1, 0.
  for (int n = 0; n < 3; ++n) {
    const FixedVec& p = node.vertices[asRead.v[n]].position;
    // Index 2 - n pairs the same corners: n = 0 compares the shared point with itself, and n = 2
    // compares point 0 with its twin.
    const FixedVec& q = node.vertices[twin.v[2 - n]].position;
    EXPECT_EQ(q.x, -p.x);
    EXPECT_EQ(q.y, p.y);
  }
  EXPECT_EQ(node.vertices[twin.v[0]].mirrored, 1);
  EXPECT_EQ(node.vertices[twin.v[2]].mirrored, 0);  // the shared point keeps its first side
}

// Builds level 1 of a parent whose triangles are split over two levels, with a child that asks for
// a mirror image of itself.
TEST_F(MeshBuilding, LevelsChildrenAndMirroredChildren) {
  Object3D o;
  MakeCube(&o);
  o.lodCount = 2;
  o.lodDistance[1] = 300 * M;
  for (int t = 6; t < 12; ++t) o.triangles[t].level = 1;
  o.childCount = 1;
  o.children = new Object3D[1];
  Object3D* child = &o.children[0];
  MakeCube(child);
  child->flags = OBJ_MIRRORED_CHILD;
  child->centre = {3 * M, 0, 0};
  child->lodCount = 1;
  // Moves the child off the mirror plane. A cube from -1 to 1 would look the same mirrored, and
  // the range check below could not tell the two apart.
  for (int i = 0; i < 8; ++i) child->points[i].position.x += 2 * M;  // x from 1 to 3
  MeshObject node;
  Build(&o, &node, 1);
  EXPECT_EQ(node.triangleCount, 6);
  EXPECT_EQ(node.nearDistance, 100 * M);
  EXPECT_EQ(node.farDistance, 300 * M);
  // One child with OBJ_MIRRORED_CHILD becomes two nodes, the mirrored one first.
  ASSERT_EQ(node.childCount, 2);
  auto* mirrored = static_cast<MeshObject*>(node.children[0]);
  auto* asRead = static_cast<MeshObject*>(node.children[1]);
  EXPECT_EQ(mirrored->transform.position.x, -3 * M);
  EXPECT_EQ(asRead->transform.position.x, 3 * M);
  // The parent is built at level 1 but the child has only level 0, so the child falls back to that
  // and keeps all its triangles.
  EXPECT_EQ(asRead->triangleCount, 12);  // its own last level
  float lo, hi;
  mirrored->GetXRange(&lo, &hi);
  // Both the offset and the points are mirrored, so 1 to 3 m becomes -3 to -1 m, with the lower
  // bound still first.
  EXPECT_FLOAT_EQ(lo, -3.0f);
  EXPECT_FLOAT_EQ(hi, -1.0f);
  EXPECT_EQ(child->centre.x, 3 * M);  // the child is left as read
  EXPECT_EQ(child->points[0].position.x, M);
  // The radius covers the children: 3 m away plus their own reach.
  EXPECT_GE(node.radius, 3 * M + asRead->radius);
  // The root is a local variable, so it is emptied and not deleted. The child pointers taken above
  // must not be used after this call.
  DestroyMeshTree(&node);
  EXPECT_EQ(node.childCount, 0);
  EXPECT_EQ(node.children, nullptr);
  EXPECT_EQ(node.vertexCount, 0);
}

// The first build checks the plain mapping, in which v runs down while z runs up. The second
// checks an empty range, an orientation and an offset together.
TEST_F(MeshBuilding, TextureCoordinatesFollowTheMapping) {
  Object3D cube;
  MakeCube(&cube);
  cube.mappings.items[0].kind = 2;  // (x, z) over -1..1 m
  MeshObject node;
  Build(&cube, &node);
  for (int k = 0; k < node.vertexCount; ++k) {
    const MeshVertex& v = node.vertices[k];
    EXPECT_FLOAT_EQ(v.u, v.position.x > 0 ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(v.v, v.position.z > 0 ? 0.0f : 1.0f);
  }
  // An empty s range gives pu 0; orientation 2 turns (pu, pv) half round.
  cube.mappings.items[0].sMax = cube.mappings.items[0].sMin;
  cube.surfaces.items[0].orientation = 2;
  cube.surfaces.items[0].offsetV = 32;
  MeshObject turned;
  Build(&cube, &turned);
  for (int k = 0; k < turned.vertexCount; ++k) {
    const MeshVertex& v = turned.vertices[k];
    // The offset of 32 counts as half a texture. For z > 0, pv is 1 - 1.5 = -0.5 and v ends as
    // 1.5; for z < 0, pv is 0.5 and v is 0.5. Coordinates outside 0 to 1 are therefore kept and
    // not wrapped.
    const float pv = 1.0f - ((v.position.z > 0 ? 1.0f : 0.0f) + 0.5f);
    EXPECT_FLOAT_EQ(v.u, 1.0f);
    EXPECT_FLOAT_EQ(v.v, 1.0f - pv);
  }
}

TEST_F(MeshBuilding, AlphaFlagsComeFromTheTextureNames) {
  struct Case {
    const char* first;
    const char* second;
    int blend, test;
    bool warned;
  };
  // The ending counts in either case, but it needs something before it: "ALPHA" alone sets no
  // flag. An object with both endings gets both flags and one warning.
  const Case cases[] = {
      {"windowALPHA", "", 1, 0, false},
      {"ALPHA", "", 0, 0, false},
      {"fenceatest", "", 0, 1, false},
      {"glassAlpha", "meshATEST", 1, 1, true},
  };
  for (const Case& c : cases) {
    ClearMessages();
    Object3D cube;
    MakeCube(&cube);
    ClearCountedArray(&cube.textures);
    cube.textures.count = 2;
    cube.textures.items = new TextureEntry[2]();
    SetName(cube.textures.items[0].name, 16, c.first);
    SetName(cube.textures.items[1].name, 16, c.second);
    ClearCountedArray(&cube.surfaces);
    cube.surfaces.count = 2;
    cube.surfaces.items = new SurfaceEntry[2]();
    // Surface 0 already names texture 0 through the zero initialisation, so the two surfaces
    // together reach both names.
    cube.surfaces.items[1].texture = 1;
    MeshObject node;
    Build(&cube, &node);
    EXPECT_EQ(node.alphaBlend, c.blend) << c.first;
    EXPECT_EQ(node.alphaTest, c.test) << c.first;
    EXPECT_EQ(node.groupCount, 2) << c.first;  // every surface gives a group, empty or not
    EXPECT_EQ(MessagesWith(TXT_3a_alphaats), c.warned ? 1 : 0) << c.first;
  }
}

// The mapping puts the triangle on PAINT and its twin on GLASS although they share a point. The
// builder reports this, moves the back to the front's surface and still makes both triangles.
TEST_F(MeshBuilding, CrossTextureTriangleCorrectsItsMappingOnce) {
  Object3D o;
  Shape(&o, 3, 1, 1, 1);
  o.flags = OBJ_MAPPING_BY_COLOUR;
  SetPoint(&o, 0, M, 0, 0, POINT_HAS_TWIN);
  SetPoint(&o, 1, M, M, 0, POINT_HAS_TWIN);
  SetPoint(&o, 2, 0, 0, M, POINT_ON_MIRROR);  // shared by the triangle and its twin
  SetTri(&o, 0, 0, 1, 2, 0, TRI_HAS_TWIN);
  AddPlainSurface(&o, "paint");
  ClearCountedArray(&o.surfaces);
  o.surfaces.count = 2;
  o.surfaces.items = new SurfaceEntry[2]();
  o.surfaces.items[0].material = PAINT;
  o.surfaces.items[1].material = GLASS;
  o.mappings.items[0].backSurface = 1;  // the twin on another surface
  MeshObject node;
  Build(&o, &node);
  EXPECT_EQ(MessagesWith(TXT_3a_crosstex), 1);
  EXPECT_EQ(o.mappings.items[0].backSurface, 0);  // stays corrected
  EXPECT_EQ(node.triangleCount, 2);
  EXPECT_EQ(node.vertexCount, 5);
  // With OBJ_MAPPING_BY_COLOUR the unused GLASS surface gives no group, unlike the two groups
  // expected in AlphaFlagsComeFromTheTextureNames.
  ASSERT_EQ(node.groupCount, 1);
  EXPECT_EQ(node.groups[0].material, PAINT);

  // Quiet while the car selection screen is open.
  ClearMessages();
  // The first build corrected the mapping, so the mismatch has to be put back. Otherwise the
  // second build would be quiet simply because nothing was wrong.
  o.mappings.items[0].backSurface = 1;
  CarSelectionQuiet = 1;
  MeshObject quiet;
  Build(&o, &quiet);
  // Reset before the checks, because the flag is global and would silence later tests.
  CarSelectionQuiet = 0;
  EXPECT_EQ(MessagesWith(TXT_3a_crosstex), 0);
  EXPECT_EQ(quiet.triangleCount, 2);
}

TEST_F(MeshBuilding, PerColourSurfacesWithoutMaterialDropTheirTriangles) {
  Object3D cube;
  MakeCube(&cube, 1);
  cube.flags = OBJ_MAPPING_BY_COLOUR;
  ClearCountedArray(&cube.mappings);
  cube.mappings.count = 2;
  cube.mappings.items = new TextureMapping[2]();
  // Mapping 0 stays zeroed and so names surface 0, which leaves the colour of the sides on the
  // surface that has a material.
  cube.mappings.items[1].frontSurface = cube.mappings.items[1].backSurface = 1;
  SetColourEntryMapping(&cube.colours.entries[1], 1);  // the top maps onto surface 1
  ClearCountedArray(&cube.surfaces);
  cube.surfaces.count = 2;
  cube.surfaces.items = new SurfaceEntry[2]();
  cube.surfaces.items[0].material = PAINT;
  MeshObject node;
  Build(&cube, &node);
  // The top's two triangles are dropped, yet all 8 vertices remain because the sides still use the
  // top corners.
  EXPECT_EQ(node.triangleCount, 10);
  EXPECT_EQ(node.vertexCount, 8);
  ASSERT_EQ(node.groupCount, 1);
  cube.surfaces.items[1].material = PAINT;  // the same material: one group
  MeshObject both;
  Build(&cube, &both);
  EXPECT_EQ(both.triangleCount, 12);
  ASSERT_EQ(both.groupCount, 1);
  // Sharing a material joins the groups but not the vertices: the top corners are still split by
  // colour, 8 + 4.
  EXPECT_EQ(both.groups[0].vertexCount, 12);
}

// No two triangles share a point, so each one and each twin needs three new vertices. All 3000
// pairs would need 18000, far more than the builder's limit, and the rest is left out.
TEST_F(MeshBuilding, ScratchLimitDropsTrianglesSilently) {
  Object3D o;
  const int triangles = 3000;
  Shape(&o, 3 * triangles, triangles, 1, 1);
  for (int t = 0; t < triangles; ++t) {
    SetPoint(&o, 3 * t, t * M / 16, 0, 0, POINT_HAS_TWIN);
    SetPoint(&o, 3 * t + 1, t * M / 16, M, 0, POINT_HAS_TWIN);
    SetPoint(&o, 3 * t + 2, t * M / 16, 0, M, POINT_HAS_TWIN);
    SetTri(&o, t, 3 * t, 3 * t + 1, 3 * t + 2, 0, TRI_HAS_TWIN);
  }
  AddPlainSurface(&o, "paint");
  MeshObject node;
  Build(&o, &node);
  // Each triangle is tested on its own: after 724 pairs (4344 vertices) one
  // more triangle fits and its twin no longer does.
  EXPECT_EQ(node.vertexCount, 4347);
  EXPECT_EQ(node.triangleCount, 1449);
}

TEST_F(MeshBuilding, FlatMeshUsesParentPointsWithoutNormals) {
  Object3D o;
  MakeCube(&o);
  o.points[1].flags = POINT_HAS_TWIN;
  o.childCount = 1;
  o.children = new Object3D[1];
  Object3D* child = &o.children[0];
  Shape(child, 1, 1, 1, 1);
  SetPoint(child, 0, 5 * M, 0, 0);
  // CORNER_PARENT makes the index refer to the parent's points, and CORNER_TWIN picks the mirrored
  // side. The three corners are the child's point 0, the parent's point 1 and that point's twin.
  SetTri(child, 0, 0, 1 | CORNER_PARENT, 1 | CORNER_PARENT | CORNER_TWIN);
  FlatMesh flat;
  BuildFlatMesh(&o, &flat, nullptr, 0, 1, 0, nullptr, nullptr);
  EXPECT_EQ(flat.vertexCount, 9);  // point 1's twin follows it
  EXPECT_EQ(flat.vertices[2].position.x, -M);
  EXPECT_EQ(flat.triangleCount, 12);
  ASSERT_EQ(flat.childCount, 1);
  auto* c = static_cast<FlatMesh*>(flat.children[0]);
  ASSERT_EQ(c->triangleCount, 1);
  EXPECT_EQ(c->triangles[0].flags, FLAT_NORMAL_NOT_COMPUTED);
  // The child's triangle points straight into the parent's vertex array, so that array must stay
  // where it is for as long as the child is used.
  EXPECT_EQ(c->triangles[0].vertex[1], &flat.vertices[1]);
  EXPECT_EQ(c->triangles[0].vertex[2], &flat.vertices[2]);
  flat.SetHighlight(1);
  EXPECT_EQ(flat.triangles[0].colour->g, 160);
  // The highlight changes only the mesh it is called on; the child keeps its colour.
  EXPECT_EQ(c->triangles[0].colour->g, 0);
  DestroyMeshTree(&flat);
}

TEST_F(MeshBuilding, HullTakesTheLowestLevelWithinItsLimits) {
  struct Case {
    const char* what;
    int points, triangles, level;
    // Holds the address of the text variable, so the text is read when the case runs and not when
    // the table is filled.
    const char* const* status;
  };
  // Each failing row breaks one rule only: 25 points come with just 23 triangles, and 43 triangles
  // with just 24 points. The first row sits exactly on both limits.
  const Case cases[] = {
      {"24 points, 42 triangles", 24, 42, 0, &TXT_3a_physokay},
      {"25 points", 25, 23, 0, &TXT_3a_nophymvx},
      {"43 triangles", 24, 43, 0, &TXT_3a_nophymtr},
      {"nothing in the lowest level", 24, 42, 1, &TXT_3a_nophypts},
  };
  for (const Case& c : cases) {
    Object3D o;
    MakeFan(&o, c.points, c.triangles);
    o.lodCount = 2;
    // With two levels the lowest is level 1. A case level of 0 puts the triangles there; a case
    // level of 1 puts them in level 0 and leaves the lowest empty.
    for (int t = 0; t < o.triangleCount; ++t) o.triangles[t].level = static_cast<uint8_t>(1 - c.level);
    ObjectHull hull{};
    // No build can give a negative count, so -5 shows whether a refused hull was written to.
    hull.pointCount = -5;
    EXPECT_STREQ(MakeObject3DHull(&o, &hull, 1.0f), *c.status) << c.what;
    if (*c.status == TXT_3a_physokay) {
      EXPECT_EQ(hull.pointCount, c.points);
      EXPECT_EQ(hull.faceCount, c.triangles);
    } else {
      EXPECT_EQ(hull.pointCount, -5) << c.what;  // left as it was
    }
  }
  EXPECT_EQ(std::string(TXT_3a_nophymvx), ": No physics - More than 24 vertices in lowest LOD");
}

TEST_F(MeshBuilding, CubeHullScalesItsPointsAndKeepsUnitNormals) {
  Object3D cube;
  MakeCube(&cube);
  ObjectHull hull{};
  EXPECT_STREQ(MakeObject3DHull(&cube, &hull, 2.0f), ": OK");
  ASSERT_EQ(hull.pointCount, 8);
  ASSERT_EQ(hull.faceCount, 12);
  // The scale of 2 turns corners at 1 m into 2, while the normals below must stay at length 1.
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(std::fabs(hull.points[i].x), 2.0f);
  for (int f = 0; f < 12; ++f) {
    const FloatVec& n = hull.faces[f].normal;
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-4f);
    const FloatVec& p = hull.points[hull.faces[f].corners[0]];
    EXPECT_GT(n.x * p.x + n.y * p.y + n.z * p.z, 0.0f);  // outward
  }
  // A null hull is accepted, and the status text still comes back.
  EXPECT_STREQ(BuildObject3DHull(&cube, nullptr, 1.0f), ": OK");
}

TEST_F(MeshBuilding, BoundsCoverTheUsedPointsAndTheirTwins) {
  Object3D cube;
  MakeCube(&cube);
  for (int i = 0; i < 8; ++i) cube.points[i].position.x += 3 * M;  // x from 2 to 4
  FixedVec centre;
  Fixed radius;
  ComputeObject3DBounds(&cube, &centre, &radius);
  EXPECT_EQ(centre.x, 3 * M);
  // Half the diagonal of the 2 m box, worked out with the same Length3D so that the rounding
  // matches and an exact comparison holds.
  EXPECT_EQ(radius, Length3D(2 * M, 2 * M, 2 * M) / 2);
  cube.points[0].flags = POINT_HAS_TWIN;  // reaches x = -2
  ComputeObject3DBounds(&cube, &centre, &radius);
  // The twin stretches x to the range -2 to 4, whose middle is 1.
  EXPECT_EQ(centre.x, M);
  Object3D empty;
  Shape(&empty, 4, 0, 1, 1);
  // The four points belong to no triangle, so they do not count. The odd starting values show that
  // the results are set to zero and not left alone.
  centre = {1, 2, 3};
  radius = 9;
  ComputeObject3DBounds(&empty, &centre, &radius);
  EXPECT_EQ(centre.x, 0);
  EXPECT_EQ(centre.z, 0);
  EXPECT_EQ(radius, 0);
}

TEST_F(MeshBuilding, MaterialsOfPerColourObjectsOnlyForUsedSurfaces) {
  Object3D cube;
  MakeCube(&cube);
  cube.flags = OBJ_MAPPING_BY_COLOUR;
  ClearCountedArray(&cube.surfaces);
  cube.surfaces.count = 2;
  cube.surfaces.items = new SurfaceEntry[2]();
  cube.surfaces.items[1].material = GLASS;
  LoadObject3DMaterials(&cube, 0, 0, 0, 0);
  EXPECT_NE(cube.surfaces.items[0].material, nullptr);  // mapping 0 names surface 0
  // No mapping in use names surface 1, so its earlier pointer is replaced by null and not kept.
  EXPECT_EQ(cube.surfaces.items[1].material, nullptr);
  LoadObject3DMaterials(&cube, 1, 0, 0, 0);  // no triangle is outside the levels
  EXPECT_EQ(cube.surfaces.items[0].material, nullptr);
}

TEST_F(MeshBuilding, NextLevelSetKeepsOneVertexPerPointSide) {
  Object3D cube;
  MakeCube(&cube, 1);
  cube.lodCount = 2;
  MeshObject node;
  // Level 0 holds every triangle; the next level (1) holds none of them.
  BuildMeshObject(&cube, &node, nullptr, 0, 0, 0, nullptr, nullptr, 65536, 65536, 1);
  EXPECT_EQ(node.vertexCount, 12);
  EXPECT_EQ(node.nextTriangleCount, 0);
  // Moves every triangle to level 1, so a build of level 0 has none of its own and all twelve go
  // to the next level's set.
  for (int t = 0; t < 12; ++t) cube.triangles[t].level = 1;
  MeshObject lower;
  cube.lodCount = 2;
  BuildMeshObject(&cube, &lower, nullptr, 0, 0, 0, nullptr, nullptr, 65536, 65536, 1);
  EXPECT_EQ(lower.vertexCount, 0);
  EXPECT_EQ(lower.nextTriangleCount, 12);
  EXPECT_EQ(lower.nextVertexCount, 8);  // colours are not told apart in this set
}

TEST_F(MeshBuilding, SkeletonVerticesLiveInTheirBonesSpace) {
  Object3D o;
  Shape(&o, 3, 1, 1, 1);
  SetPoint(&o, 0, 2 * M, 0, 0, POINT_HAS_TWIN);
  SetPoint(&o, 1, 2 * M, M, 0, POINT_HAS_TWIN);
  SetPoint(&o, 2, 2 * M, 0, M, POINT_HAS_TWIN);
  // Part 1 selects boxes[1]. That box is mirrored and starts at body 3, so points as read go to
  // bone 3 and their twins to bone 4.
  for (int i = 0; i < 3; ++i) o.points[i].part = 1;
  SetTri(&o, 0, 0, 1, 2, 0, TRI_HAS_TWIN);
  AddPlainSurface(&o, "skin");
  SkeletonBox boxes[2] = {};
  boxes[1].flags = SKELETON_BOX_MIRRORED;
  boxes[1].firstBody = 3;
  FixedTransform bones[5];
  for (FixedTransform& b : bones) b = IdentityTransform;
  bones[3].position = {M, 0, 0};   // the right arm's bone
  bones[4].position = {-M, 0, 0};  // its mirror image
  RotationZ(&bones[4].matrix, 16384);
  MeshObject node;
  BuildMeshObject(&o, &node, nullptr, 0, 0, 0, boxes, bones, 65536, 65536, 0);
  ASSERT_EQ(node.vertexCount, 6);
  for (int k = 0; k < 6; ++k) {
    const MeshVertex& v = node.vertices[k];
    FixedVec back;
    // Applying the bone to the stored position must give the model position again, within 2 units
    // of rounding.
    ApplyTransform(&bones[v.bone], &v.position, &back);
    EXPECT_EQ(v.bone, v.mirrored ? 4 : 3);
    EXPECT_NEAR(back.x, v.mirrored ? -2 * M : 2 * M, 2);  // back in model space
  }
  // Normals are held in bone space too: the twin's bone is turned a
  // quarter, so its normal is turned back.
  const MeshVertex& twin = node.vertices[node.triangles[1].v[0]];
  EXPECT_EQ(twin.mirrored, 1);
  FixedVec model;
  MulMatrixVec(&bones[4].matrix, &twin.normal, &model);
  EXPECT_NEAR(model.x, -65536, 4);  // the original faces +x, its mirror image -x
  FlatMesh flat;
  BuildFlatMesh(&o, &flat, nullptr, 0, 0, 0, boxes, bones);
  EXPECT_EQ(flat.radius, 0);
  // In a flat mesh a twin directly follows its point, so vertex 1 is the twin of point 0.
  EXPECT_EQ(flat.vertices[1].bone, 4);
}

// Three points on one line have a zero cross product, which has no direction to scale to unit
// length. The triangle is kept, with a zero normal in both kinds of mesh.
TEST_F(MeshBuilding, DegenerateTrianglesGetZeroNormals) {
  Object3D o;
  Shape(&o, 3, 1, 1, 1);
  SetPoint(&o, 0, 0, 0, 0);
  SetPoint(&o, 1, M, 0, 0);
  SetPoint(&o, 2, 2 * M, 0, 0);  // on one line
  SetTri(&o, 0, 0, 1, 2);
  AddPlainSurface(&o, "paint");
  MeshObject node;
  Build(&o, &node);
  ASSERT_EQ(node.triangleCount, 1);
  EXPECT_EQ(node.triangles[0].normal.x, 0);
  EXPECT_EQ(node.triangles[0].normal.y, 0);
  EXPECT_EQ(node.triangles[0].normal.z, 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(node.vertices[k].normal.z, 0);
  FlatMesh flat;
  BuildFlatMesh(&o, &flat, nullptr, 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(flat.triangles[0].normal.z, 0);
}

TEST_F(MeshBuilding, SurfaceTextureIndexOutOfRangeIsUntextured) {
  Record r;
  r.points = {{0, 0, 0, 0}, {0, M, 0, 0}, {0, M, M, 0}};
  r.triangles = {{0, 0, 0, 0, 0, 1, 2}};
  r.mappingSlots = {{0, 0}};
  r.textures = {"glassALPHA"};
  r.surfaces = {{"s", "", 9, 0, 0, 64, 64, 0, 0}};
  r.mappings = {{"map", 2, -M, M, 0, M, 0, 0}};
  Object3D o;
  ASSERT_EQ(ReadFromBytes(&o, RecordBytes(r, 247), 247, 1, 0), 1);
  // Reading keeps the index 9 although there is only one texture, so it is the mesh builder that
  // has to cope with it.
  EXPECT_EQ(o.surfaces.items[0].texture, 9);
  MeshObject node;
  Build(&o, &node);
  EXPECT_EQ(node.alphaBlend, 0);  // no texture name to end in "ALPHA"
  EXPECT_EQ(node.triangleCount, 1);
  // With a valid index the same name does set the flag, which shows that the 0 above came from the
  // index and not from the name.
  o.surfaces.items[0].texture = 0;
  MeshObject named;
  Build(&o, &named);
  EXPECT_EQ(named.alphaBlend, 1);
}
