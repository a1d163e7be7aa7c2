// A 2 m cube built into a MeshObject and drawn on the OpenGL device under
// SDL's offscreen driver, once through the 3D batch (MeshObject::Draw, lit
// per vertex) and once copied into an engine Mesh (AddToMesh, Mesh::Render).
// The camera sits at the world origin looking along +y with z up, so a
// point at view (x, y, z) (x right, y up, z ahead) is world (x, z, y); with
// a view-plane width of 1 it lands on pixel (48 + 96 x / z, 36 - 96 y / z)
// of the 96 x 72 back buffer, and the cube's near face 4 m ahead covers
// exactly the square [24, 72) x [12, 60).
// The pictures go to build/pictures/.
#include <algorithm>
#include <cmath>

#include "support/fixed_math_ready.h"
#include "gfx/camera.h"
#include "gfx/engine/mesh.h"
#include "gfx/lit_colour.h"
#include "gfx/mesh_building.h"
#include "gfx/mesh_object.h"
#include "gfx/mesh_piece.h"
#include "gfx/palette.h"
#include "object3d_fixtures.h"
#include "puff_picture_fixture.h"

namespace {

using fixtures::M;

class MeshObjectPicture : public EffectPicture {
 protected:
  void SetUp() override {
    EffectPicture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    PrepareFixedMath();
    SetupPalette();
    savedUse2X_ = CfgUse2XTex;
    CfgUse2XTex = 0;
    camera_.upView = {0, 65536, 0};
    camera_.sunRed = camera_.sunGreen = camera_.sunBlue = 255;
    AmbientRed = AmbientGreen = AmbientBlue = 0;
    HemisphereDiffRed = HemisphereDiffGreen = HemisphereDiffBlue = 0;
    // A camera looking along world +y, z up: view x is world x, view y
    // world z, view z world y (the axes UpdateCameraMatrix makes for it).
    camera_.dir = {0, -65536, 0};
    CameraAxes = FixedMatrix{{65536, 0, 0, 0, 0, 65536, 0, 65536, 0}};
    ClearTarget(0xFF000000u, 1, 1);
  }
  void TearDown() override {
    CfgUse2XTex = savedUse2X_;
    AmbientRed = AmbientGreen = AmbientBlue = 0;
    EffectPicture::TearDown();
  }

  // Pixels that are not the black background.
  static int Covered(const std::vector<uint8_t>& rgb, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) {
        const PictureRgb p = At(rgb, x, y);
        n += p.r + p.g + p.b > 0;
      }
    return n;
  }

  // The near face's square is covered to its edges and nothing outside a
  // one-pixel margin around it is.
  static void ExpectFrontSquare(const std::vector<uint8_t>& rgb) {
    EXPECT_EQ(Covered(rgb, 25, 13, 71, 59), 46 * 46) << "inside the silhouette";
    EXPECT_EQ(Covered(rgb, 0, 0, kW, kH), Covered(rgb, 23, 11, 73, 61)) << "nothing outside it";
    EXPECT_NEAR(Covered(rgb, 0, 0, kW, kH), 48 * 48, 100) << "the silhouette's area";
  }

  int savedUse2X_ = 1;
};

TEST_F(MeshObjectPicture, CubeDrawnThroughTheBatchMatchesItsPicture) {
  Object3D cube;
  fixtures::MakeCube(&cube);  // (200, 100, 50)
  MeshObject node;
  BuildMeshObject(&cube, &node, nullptr, 0, 1, 0, nullptr, nullptr, 65536, 65536, 0);
  // The cube stands 5 m ahead of the eye: its face y = -1 looks at it.
  FixedTransform at;
  const FixedVec ahead = {0, 5 * M, 0};
  MakeViewTransform(&at, 0.0f, &ahead);
  EXPECT_EQ(at.position.z, 5 * M);

  // Sky light alone (the sun behind the cube): every vertex gets
  // colour x 128 / 256, whatever its normal.
  AmbientRed = AmbientGreen = AmbientBlue = 128;
  camera_.sunDirectionView = {0, 0, 65536};
  node.Draw(63, 1, &at);
  std::vector<uint8_t> ambient = ReadBack();
  Save(ambient, "cube_sky_light");
  ExpectFrontSquare(ambient);
  for (auto [x, y] : {std::pair{48, 36}, {26, 14}, {69, 57}, {30, 50}}) {
    const PictureRgb p = At(ambient, x, y);
    EXPECT_NEAR(p.r, 100, 2) << x << "," << y;
    EXPECT_NEAR(p.g, 50, 2) << x << "," << y;
    EXPECT_NEAR(p.b, 25, 2) << x << "," << y;
  }

  // The cube turned 30 degrees about the vertical, the sun behind the eye:
  // two faces show; the one turned more towards the sun is brighter, and
  // both keep the colour's 4 : 2 : 1 hue.
  AmbientRed = AmbientGreen = AmbientBlue = 0;
  camera_.sunDirectionView = {0, 0, -65536};
  MakeViewTransform(&at, 0.5235988f, &ahead);
  ClearTarget(0xFF000000u, 1, 1);
  node.Draw(63, 1, &at);
  std::vector<uint8_t> turned = ReadBack();
  Save(turned, "cube_turned_in_sunlight");
  auto view = [&](int x, int y, int z) {
    FixedVec p{x * M, y * M, z * M}, out;
    ApplyTransform(&at, &p, &out);
    return out;
  };
  auto screenX = [](const FixedVec& v) { return static_cast<int>(48.0f + 96.0f * v.x / static_cast<float>(v.z)); };
  // Face centres: the face that looked at the eye and the nearer side face.
  const FixedVec frontCentre = view(0, -1, 0);
  const FixedVec sideA = view(-1, 0, 0), sideB = view(1, 0, 0);
  const FixedVec sideCentre = sideA.z < sideB.z ? sideA : sideB;
  const PictureRgb front = At(turned, screenX(frontCentre), kH / 2);
  const PictureRgb side = At(turned, screenX(sideCentre), kH / 2);
  EXPECT_GT(front.r, side.r + 20) << "the face nearer the sun's direction is brighter";
  EXPECT_GT(side.r, 20) << "the side face is lit too";
  for (const PictureRgb& p : {front, side}) {
    EXPECT_LE(p.r, 200);
    EXPECT_NEAR(p.g * 2, p.r, 6);
    EXPECT_NEAR(p.b * 4, p.r, 12);
  }
  // The silhouette along the middle row spans the outermost corners.
  int left = kW, right = 0;
  for (int x : {-1, 1})
    for (int y : {-1, 1}) {
      left = std::min(left, screenX(view(x, y, 0)));
      right = std::max(right, screenX(view(x, y, 0)));
    }
  EXPECT_EQ(Covered(turned, 0, kH / 2, left - 1, kH / 2 + 1), 0) << "left of the cube";
  EXPECT_EQ(Covered(turned, right + 2, kH / 2, kW, kH / 2 + 1), 0) << "right of the cube";
  EXPECT_EQ(Covered(turned, left + 2, kH / 2, right - 1, kH / 2 + 1), right - left - 3) << "across the cube";
}

// The cube built as a world piece (world-space vertices, as a model object
// of the track holds it) 5 m ahead of the eye: the device keeps the faces
// that look at the eye, so the near face's square is drawn.
TEST_F(MeshObjectPicture, CubeBuiltAsAWorldPieceShowsItsNearFace) {
  Object3D cube;
  fixtures::MakeCube(&cube);
  AmbientRed = AmbientGreen = AmbientBlue = 128;
  FixedTransform at = IdentityTransform;
  at.position = {0, 5 * M, 0};
  MeshPiece piece;
  BuildMeshPiece(&cube, &piece, &at, &IdentityMatrix, 0, 0);
  ASSERT_EQ(piece.triangleCount, 12);
  // The view matrix of the camera at the origin, over the whole buffer.
  camera_.position = {0, 0, 0};
  const int savedWidth = ScreenWidth, savedHeight = ScreenHeight;
  ScreenWidth = kW, ScreenHeight = kH;
  UpdateCameraMatrix();
  piece.Draw();
  ScreenWidth = savedWidth, ScreenHeight = savedHeight;
  std::vector<uint8_t> rgb = ReadBack();
  Save(rgb, "cube_world_piece");
  ExpectFrontSquare(rgb);
}

TEST_F(MeshObjectPicture, CubeCopiedIntoAnEngineMeshRendersItsColour) {
  Object3D cube;
  fixtures::MakeCube(&cube);
  MeshObject node;
  BuildMeshObject(&cube, &node, nullptr, 0, 1, 0, nullptr, nullptr, 65536, 65536, 0);
  // Pre-lit and untextured: the mesh draws the vertex colours unlit.
  Material* plain = CreateMaterial(nullptr, 0, 0, 1, 0, nullptr);
  ASSERT_GT(node.groupCount, 0);
  for (int g = 0; g < node.groupCount; g++) node.groups[g].material = plain;
  Mesh mesh("cube");
  const int types[MESH_SLOTS] = {VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL};
  mesh.AllocateParts(1);
  mesh.SetPartMaterial(0, plain, types);
  node.AddToMesh(&mesh, nullptr, nullptr, nullptr, nullptr);
  mesh.Finish();
  ASSERT_EQ(mesh.groupCount, 1);
  EXPECT_EQ(mesh.parts[0].indexCount, 36) << "all twelve triangles";

  Matrix4 world, view{};
  SetIdentityMatrix(&world);
  world.m[3][1] = 5.0f;  // 5 m ahead
  view.m[0][0] = view.m[2][1] = view.m[1][2] = view.m[3][3] = 1.0f;  // the camera's axes
  SetViewMatrix(&view);
  mesh.MarkRenderGroup(0);
  mesh.Render(&world, nullptr, 1);
  std::vector<uint8_t> rgb = ReadBack();
  Save(rgb, "cube_engine_mesh");
  ExpectFrontSquare(rgb);
  for (auto [x, y] : {std::pair{48, 36}, {26, 14}, {69, 57}}) {
    const PictureRgb p = At(rgb, x, y);
    EXPECT_NEAR(p.r, 200, 1) << x << "," << y;
    EXPECT_NEAR(p.g, 100, 1) << x << "," << y;
    EXPECT_NEAR(p.b, 50, 1) << x << "," << y;
  }
  for (int g = 0; g < node.groupCount; g++) node.groups[g].material = nullptr;
}

}  // namespace
