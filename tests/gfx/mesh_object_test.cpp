/*
 * Drives mesh nodes built from the cube fixture or filled in by hand, and checks what they hand on
 * for drawing or copying. The drawing tests replace the entries of the global MeshDraw with
 * lambdas that write into one shared record, so a Draw call can be read back as vertices,
 * triangles and blend switches without a device. The node has to be built before it is drawn, and
 * the record is emptied before each test. Copying into an engine mesh is watched the same way
 * through MeshCopy, while turning, highlighting and resetting are read straight from the node's
 * own arrays and fields.
 */
#include "gfx/mesh_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/fixed_math_ready.h"
#include "gfx/camera.h"
#include "gfx/colour.h"
#include "gfx/lit_colour.h"
#include "gfx/mesh_building.h"
#include "gfx/mesh_draw_seam.h"
#include "gfx/object_globals.h"
#include "gfx/palette.h"
#include "object3d_fixtures.h"

using namespace fixtures;

namespace {

// What a draw submitted to the batch.
struct Recorded {
  int begins = 0;
  int flushes = 0;
  int frustumTests = 0;
  std::vector<float> vertexZ;
  std::vector<uint32_t> colours;
  std::vector<int> triangles;
  std::vector<int> alphaBlend;
  // An input, not a result: the replaced frustum test returns it. In these tests 0 lets a node be
  // drawn and 256 rejects it.
  int frustumResult = 0;
};
// The lambdas below capture nothing, so they reach the record through this one object.
Recorded rec;

// Starts from the engine's own table, so an entry that is not replaced here keeps its engine
// function.
MeshDrawSeam Recorder() {
  MeshDrawSeam s = EngineMeshDrawSeam();
  s.beginBatch = [](Material*) { ++rec.begins; };
  s.addVertex = [](float, float, float z, float, float, uint32_t colour) {
    rec.vertexZ.push_back(z);
    rec.colours.push_back(colour);
    // Indices count from 0 over the whole record, so the first vertex gets 0; the node passes them
    // back to addTriangle.
    return static_cast<int>(rec.vertexZ.size()) - 1;
  };
  s.addTriangle = [](int a, int b, int c) {
    // Each triangle adds three entries, so the tests expect three times the triangle count as the
    // size.
    rec.triangles.insert(rec.triangles.end(), {a, b, c});
    return 1;
  };
  s.flushBatch = [] {
    ++rec.flushes;
    return 1;
  };
  s.setAlphaBlend = [](int on) { rec.alphaBlend.push_back(on); };
  s.frustumTestSphere = [](const FixedVec*, Fixed) {
    ++rec.frustumTests;
    return rec.frustumResult;
  };
  return s;
}

class MeshObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareFixedMath();
    SetupPalette();
    rec = Recorded{};
    // The table has to be saved before it is overwritten, or TearDown would put the recorder back.
    saved_ = MeshDraw;
    MeshDraw = Recorder();
    camera_ = Camera{};
    camera_.sunDirectionView = {0, 0, -65536};  // towards the eye
    camera_.upView = {0, 65536, 0};
    camera_.sunRed = camera_.sunGreen = camera_.sunBlue = 255;
    // Points at a member of the fixture, so TearDown clears it before the camera goes away.
    CurrentView = &camera_;
    CfgUse2XTex = 0;
    // With ambient and hemisphere light at zero, only the sun set above lights the vertices.
    AmbientRed = AmbientGreen = AmbientBlue = 0;
    HemisphereDiffRed = HemisphereDiffGreen = HemisphereDiffBlue = 0;
  }
  void TearDown() override {
    MeshDraw = saved_;
    CurrentView = nullptr;
    CfgUse2XTex = 1;
  }
  MeshDrawSeam saved_{};
  Camera camera_{};
};

void BuildCube(Object3D* cube, MeshObject* node) {
  MakeCube(cube);
  BuildMeshObject(cube, node, nullptr, 0, 1, 0, nullptr, nullptr, 65536, 65536, 0);
}

}  // namespace

TEST_F(MeshObjects, DrawSendsOnlyTheFacesTurnedToTheEye) {
  Object3D cube;
  MeshObject node;
  BuildCube(&cube, &node);
  FixedTransform at = IdentityTransform;
  at.position = {0, 0, 5 * M};  // 5 m in front of the eye
  node.Draw(63, 1, &at);
  EXPECT_EQ(rec.frustumTests, 1);
  EXPECT_EQ(rec.begins, 1);
  EXPECT_EQ(rec.flushes, 1);
  // The cube spans z = 4 to 6 m. The eye lies between the planes of the four side faces, so those
  // are seen from behind too and only the face at z = 4 remains.
  ASSERT_EQ(rec.triangles.size(), 6u);  // the near face's two triangles
  // The two triangles have six corners but share two of them, which leaves four vertices.
  EXPECT_EQ(rec.vertexZ.size(), 4u);    // each corner added once
  for (float z : rec.vertexZ) EXPECT_FLOAT_EQ(z, 4.0f);
  // Lit for the sun straight behind the eye, (200, 100, 50) at most by the
  // smoothed normal's share.
  for (uint32_t c : rec.colours) {
    EXPECT_EQ(c >> 24, 0xFFu);
    EXPECT_GT((c >> 16) & 0xFF, 0u);
    EXPECT_LE((c >> 16) & 0xFF, 200u);
  }
  EXPECT_EQ(node.worldTransform.position.z, 5 * M);
}

TEST_F(MeshObjects, WhollyOutsideTheViewDrawsNothingNotEvenChildren) {
  Object3D cube;
  MakeCube(&cube);
  // The child is attached after MakeCube, because MakeCube begins by initialising the whole
  // object.
  cube.childCount = 1;
  cube.children = new Object3D[1];
  MakeCube(&cube.children[0]);
  MeshObject node;
  BuildMeshObject(&cube, &node, nullptr, 0, 1, 0, nullptr, nullptr, 65536, 65536, 0);
  FixedTransform at = IdentityTransform;
  at.position = {0, 0, 5 * M};
  rec.frustumResult = 256;
  node.Draw(63, 1, &at);
  // One test only: a rejected node returns before its child is even tested.
  EXPECT_EQ(rec.frustumTests, 1);
  EXPECT_TRUE(rec.triangles.empty());
  rec.frustumResult = 0;
  node.Draw(63, 1, &at);
  EXPECT_EQ(rec.frustumTests, 3);  // the node and its child
  // Two near-face triangles of three indices for each of the two cubes.
  EXPECT_EQ(rec.triangles.size(), 12u);
}

TEST_F(MeshObjects, AlphaBlendedNodesSwitchBlendingAroundTheirTriangles) {
  Object3D cube;
  MeshObject node;
  BuildCube(&cube, &node);
  node.alphaBlend = 1;
  FixedTransform at = IdentityTransform;
  at.position = {0, 0, 5 * M};
  node.Draw(63, 0, &at);
  // Comparing the whole list also shows that blending is switched on once and off once, in that
  // order.
  EXPECT_EQ(rec.alphaBlend, (std::vector<int>{1, 0}));
}

TEST_F(MeshObjects, ClearedKeysHideTrianglesFromDraw) {
  Object3D cube;
  // The top takes colour 1, so colour 0 covers the ten triangles of the other five faces.
  MakeCube(&cube, 1);
  MeshObject node;
  BuildMeshObject(&cube, &node, nullptr, 0, 1, 0, nullptr, nullptr, 65536, 65536, 0);
  node.ClearKeyedTriangles(&cube.colours.entries[0].colour, nullptr, nullptr, nullptr);
  int hidden = 0;
  // A hidden triangle stays in the array with its normal set to zero, so the triangle count does
  // not change.
  for (int t = 0; t < node.triangleCount; ++t)
    if (node.triangles[t].normal.x == 0 && node.triangles[t].normal.y == 0 && node.triangles[t].normal.z == 0) ++hidden;
  EXPECT_EQ(hidden, 10);
  // The near face is of the cleared colour: nothing is drawn of it.
  FixedTransform at = IdentityTransform;
  at.position = {0, 0, 5 * M};
  node.Draw(63, 0, &at);
  EXPECT_TRUE(rec.triangles.empty());
  // Turned so that the top faces the eye, its two triangles are drawn.
  RotationX(&at.matrix, 32768);  // half a turn: object +z towards the eye
  node.Draw(63, 0, &at);
  // The record was still empty after the first draw, so these six indices all come from the
  // second.
  EXPECT_EQ(rec.triangles.size(), 6u);
}

TEST_F(MeshObjects, HighlightColoursTheNodeOrangeAndItsChildrenRed) {
  Object3D cube;
  MakeCube(&cube);
  cube.childCount = 1;
  cube.children = new Object3D[1];
  MakeCube(&cube.children[0]);
  MeshObject node;
  BuildMeshObject(&cube, &node, nullptr, 0, 1, 0, nullptr, nullptr, 65536, 65536, 0);
  node.SetHighlight(1);
  // Vertices hold pointers to colours, so the test compares addresses and not colour values.
  EXPECT_EQ(node.vertices[0].colour, &Palette[15]);
  auto* child = static_cast<MeshObject*>(node.children[0]);
  EXPECT_EQ(child->vertices[0].colour, &Palette[1]);
  EXPECT_EQ(Palette[15].r, 255);
  EXPECT_EQ(Palette[15].g, 160);
  DestroyMeshTree(&node);
}

TEST_F(MeshObjects, LatheMakesTurnedCopies) {
  MeshObject node;
  node.vertexCount = 10;
  node.triangleCount = 8;
  node.vertices = new MeshVertex[10]();
  node.triangles = new MeshTriangle[8]();
  for (int i = 0; i < 10; ++i) {
    node.vertices[i].position = {i * M, M, 0};
    node.vertices[i].normal = {0, 65536, 0};
  }
  // Triangle t uses vertices t to t + 2; the last, t = 7, ends at vertex 9 and stays inside the
  // ten.
  for (int t = 0; t < 8; ++t) node.triangles[t] = {{t, t + 1, t + 2}, nullptr, {0, 0, 65536}};
  node.groupCount = 1;
  node.groups = new MeshGroup[1]();
  ASSERT_EQ(node.Lathe(4), 1);
  EXPECT_EQ(node.vertexCount, 40);
  EXPECT_EQ(node.triangleCount, 32);
  EXPECT_EQ(node.groups[0].vertexCount, 40);
  EXPECT_EQ(node.groups[0].triangleCount, 32);
  // The angle is summed in steps as floats, because the comparison below is exact and 3 * step
  // could round differently. Three quarter turns give about 4.712 x 10430 = 49150, two units short
  // of the 49152 of an exact three-quarter turn.
  float sum = 0.0f;
  const float step = 6.28318530718f / 4.0f;
  for (int i = 0; i < 3; ++i) sum += step;
  FixedMatrix turn;
  RotationX(&turn, static_cast<int>(sum * 10430.0f));
  FixedVec expected;
  const FixedVec original = {7 * M, M, 0};
  MulMatrixVec(&turn, &original, &expected);
  // Copy k starts at vertex 10k, so vertex 37 is copy 3 of vertex 7, whose x is 7 m.
  EXPECT_EQ(node.vertices[37].position.x, expected.x);
  EXPECT_EQ(node.vertices[37].position.y, expected.y);
  EXPECT_EQ(node.vertices[37].position.z, expected.z);
  EXPECT_NEAR(node.vertices[37].position.y, 0, 32);  // 10430 falls a little short of 65536 / 2 pi
  // Triangle 26 is copy 3 of triangle 2, and its indices have moved on by the 30 vertices of the
  // copies before it.
  EXPECT_EQ(node.triangles[3 * 8 + 2].v[0], 3 * 10 + 2);
  // Fewer than one copy, or so many that the totals pass what one mesh can
  // index (a car definition's count once asked for 4 x 1.3 billion), change
  // nothing.
  for (int copies : {0, -3, 1639, 1296911693}) {
    // The mesh now has 40 vertices. 1638 copies would make 65520, while 1639 make 65560 and pass
    // 65536.
    EXPECT_EQ(node.Lathe(copies), 0) << copies;
    EXPECT_EQ(node.vertexCount, 40) << copies;
    EXPECT_EQ(node.triangleCount, 32) << copies;
  }
}

// A car definition's wheel that builds an empty mesh once asked for 1.3
// billion copies of nothing, which took longer than a minute to turn.
TEST_F(MeshObjects, AnEmptyMeshLathesIntoItselfAtOnce) {
  MeshObject node;
  // The same count is refused above for a mesh with vertices; here it succeeds, as any number of
  // copies of nothing is still nothing.
  EXPECT_EQ(node.Lathe(1296911693), 1);
  EXPECT_EQ(node.vertexCount, 0);
  EXPECT_EQ(node.triangleCount, 0);
  EXPECT_EQ(node.vertices, nullptr);
}

TEST_F(MeshObjects, RangeRadiusAndReset) {
  MeshObject node;
  // Both start at 5 so that the zeros must have been written by the call.
  float lo = 5, hi = 5;
  node.GetXRange(&lo, &hi);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(hi, 0.0f);
  node.ComputeRadius();
  EXPECT_EQ(node.radius, 0);
  node.type = 4;
  node.alphaTest = 1;
  node.transform.position = {1, 2, 3};
  ResetMeshTransform(&node);
  EXPECT_EQ(node.type, 0);
  EXPECT_EQ(node.alphaTest, 0);
  EXPECT_EQ(node.transform.position.x, 0);
  EXPECT_EQ(node.transform.matrix.m[0], 65536);
  EXPECT_EQ(node.GetKind(), 1);
}

namespace {
// Filled by the MeshCopy lambdas of the test below. The fixture does not reset it, so that test
// clears it between its two copies.
struct Copied {
  int vertices = 0;
  std::vector<uint32_t> colours;
  int triangles = 0;
  int groups = 0;
} copied;
}  // namespace

TEST_F(MeshObjects, AddToMeshSkipsOnlyTheKeysItIsGiven) {
  // The fixture saves MeshDraw only, so this test has to save and restore MeshCopy itself.
  const MeshCopySeam saved = MeshCopy;
  MeshCopy.beginGroup = [](Mesh*) { ++copied.groups; };
  MeshCopy.addVertex = [](Mesh*, float, float, float, float, float, float, uint32_t colour, float, float) {
    copied.colours.push_back(colour);
    return copied.vertices++;
  };
  MeshCopy.addTriangle = [](Mesh*, int, int, int, Material*) { ++copied.triangles; };
  MeshCopy.endGroup = [](Mesh*) {};
  Object3D cube;
  MakeCube(&cube, 1);
  MeshObject node;
  BuildMeshObject(&cube, &node, nullptr, 0, 1, 0, nullptr, nullptr, 65536, 65536, 0);
  node.ClearKeyedTriangles(&cube.colours.entries[1].colour, nullptr, nullptr, nullptr);
  node.AddToMesh(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(copied.groups, 1);
  EXPECT_EQ(copied.triangles, 12);  // hidden from Draw, still copied
  // Eight corners in the main colour, and four more for the top, whose corners need a second
  // vertex to carry its other colour.
  EXPECT_EQ(copied.vertices, 12);
  copied = Copied{};
  node.AddToMesh(nullptr, &cube.colours.entries[1].colour, nullptr, nullptr, nullptr);
  EXPECT_EQ(copied.triangles, 10);
  EXPECT_EQ(copied.vertices, 8);  // the top's own vertices are never used
  EXPECT_EQ(copied.colours[0], 0xFFC86432u);  // (200, 100, 50) unlit
  MeshCopy = saved;
}

TEST_F(MeshObjects, DrawSkinnedMovesEachVertexByItsBoneAndDrawsEverything) {
  Object3D cube;
  MeshObject node;
  BuildCube(&cube, &node);
  // Splits the cube by the sign of x: four vertices follow bone 0, which leaves them in place, and
  // four follow bone 1.
  for (int k = 0; k < node.vertexCount; ++k) node.vertices[k].bone = node.vertices[k].position.x > 0 ? 1 : 0;
  FixedTransform bones[2] = {IdentityTransform, IdentityTransform};
  bones[1].position = {0, 0, 2 * M};
  FixedTransform at = IdentityTransform;
  at.position = {0, 0, 5 * M};
  node.DrawSkinned(&at, bones, 2);
  EXPECT_EQ(rec.frustumTests, 0);
  EXPECT_EQ(rec.triangles.size(), 36u);  // no facing test
  EXPECT_EQ(rec.vertexZ.size(), 8u);
  float sum = 0.0f;
  for (float z : rec.vertexZ) sum += z;
  // The corners' own z of -1 and +1 m cancel out, leaving 8 x 5 = 40 for the node's position and 4
  // x 2 = 8 for bone 1, 48 in all.
  EXPECT_FLOAT_EQ(sum, 8 * 5.0f + 4 * 2.0f);  // the four +x corners are 2 m further
}
