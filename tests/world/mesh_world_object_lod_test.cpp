// The level of detail of a mesh world object: the piece built for the
// level the distance reaches, kept within 0.95 / 1.05 of its level's
// bounds, an empty piece beyond the last level, and transparent objects
// drawn only from the depth sort.
#include <gtest/gtest.h>

#include "support/fixed_math_ready.h"
#include "app/frame_loop.h"
#include "gfx/camera.h"
#include "gfx/depth_sort.h"
#include "gfx/mesh_piece.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {

// Three levels at 100, 200 and 400 m; each build makes a piece of kind 5
// and counts the levels built.
class LevelledObject : public MeshWorldObject {
 public:
  struct CountingPiece : DrawPiece {
    int GetKind() override { return 5; }
  };
  LevelledObject() {
    lodCount = 3;
    lods[0].distance = 100 * M;
    lods[1].distance = 200 * M;
    lods[2].distance = 400 * M;
  }
  void BuildLod(int level, int mode) override {
    ASSERT_EQ(mode, 0);
    built.push_back(level);
    delete piece;
    piece = new CountingPiece;
    SetPieceRange(piece, level);
  }
  void Load(WorldReader*, int) override {}
  void GetPosition(FixedVec* p, uint32_t* h) override { *p = {x, y, 0}, *h = 0; }
  void SetPosition(const FixedVec*, uint32_t) override {}
  int GetType() override { return OBJ_MODEL; }
  void ComputeBounds() override {}
  std::vector<int> built;
};

}  // namespace

TEST(MeshWorldObjectLod, ThePieceFollowsTheDistanceWithinItsMargins) {
  const float lod = LodScale;
  LodScale = 1.0f;
  LevelledObject o;
  const struct {
    double metres;
    int builds;    // levels built so far
    int lastBuilt;
  } steps[] = {
      {10, 1, 0},   // level 0
      {104, 1, 0},  // within 1.05 x 100 m: kept
      {106, 2, 1},  // beyond it: level 1, valid from 95 m
      {96, 2, 1},   // still above 0.95 x 100 m
      {94, 3, 0},   // below: level 0 again
      {390, 4, 2},  // the last level
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.metres);
    o.DrawLod(static_cast<int>(s.metres * M), 0, 0, 0);
    ASSERT_EQ(static_cast<int>(o.built.size()), s.builds);
    EXPECT_EQ(o.built.back(), s.lastBuilt);
    EXPECT_EQ(o.piece->GetKind(), 5);
  }
  EXPECT_EQ(o.piece->words[0], static_cast<int32_t>(0.95 * 200 * M));
  EXPECT_EQ(o.piece->words[1], static_cast<int32_t>(1.05 * 400 * M));
  // Beyond every level: an empty piece from the last level's distance on,
  // kept however far the object goes, until it comes nearer.
  o.DrawLod(500 * M, 0, 0, 0);
  EXPECT_EQ(o.piece->GetKind(), 0);
  EXPECT_EQ(o.piece->words[0], 400 * M);
  EXPECT_EQ(o.piece->words[1], -1);
  o.DrawLod(5000 * M, 0, 0, 0);
  EXPECT_EQ(o.piece->GetKind(), 0);
  EXPECT_EQ(static_cast<int>(o.built.size()), 4);
  o.DrawLod(300 * M, 0, 0, 0);
  EXPECT_EQ(o.built.back(), 2);
  EXPECT_EQ(o.piece->GetKind(), 5);
  // The LOD scale stretches the distance: 80 m at scale 2 is 160 m.
  o.ReleasePiece();
  LodScale = 2.0f;
  o.DrawLod(80 * M, 0, 0, 0);
  EXPECT_EQ(o.built.back(), 1);
  LodScale = lod;
}

TEST(MeshWorldObjectLod, ATransparentObjectIsDrawnOnlyFromTheDepthSort) {
  PrepareFixedMath();
  World w;
  CurrentWorld = &w;
  Camera camera{};
  camera.projectionScale = 65536;  // FovScale 1: the distance is halved
  Camera* savedView = CurrentView;
  const FixedMatrix savedAxes = CameraAxes;
  CurrentView = &camera;
  CameraAxes = FixedMatrix{{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}};  // looking along +z
  FixedVec savedPlanes[4];
  for (int k = 0; k < 4; ++k) savedPlanes[k] = FrustumPlanes[k], FrustumPlanes[k] = FixedVec{0, 0, 65536};
  LevelledObject o;
  o.centre = {0, 0, 30 * M};
  o.radius = 10 * M;
  o.transparent = 1;
  ClearDepthSort();
  o.Draw();
  EXPECT_TRUE(o.built.empty()) << "nothing drawn in the main pass";
  ASSERT_EQ(GetDepthSortCount(), 1);
  EXPECT_EQ(DepthSortNodes[0].object, &o);
  EXPECT_EQ(DepthSortNodes[0].key, 10 * M) << "(30 m - 10 m) x FovScale / 2";
  DrawDepthSorted(0);
  ASSERT_EQ(o.built.size(), 1u);
  EXPECT_EQ(o.built[0], 0);
  // A hidden object is not even queued.
  ClearDepthSort();
  o.hidden = 1;
  o.Draw();
  EXPECT_EQ(GetDepthSortCount(), 0);
  CurrentView = savedView;
  CameraAxes = savedAxes;
  for (int k = 0; k < 4; ++k) FrustumPlanes[k] = savedPlanes[k];
  CurrentWorld = nullptr;
}
