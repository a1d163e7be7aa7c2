// The rebuild combines the sample track's objects into "World%d" meshes on
// the OpenGL device under SDL's offscreen driver: which objects join, one
// group per object and level, and a frame drawn from the combined meshes
// looks like the frame drawn from the objects' own pieces. The pictures go
// to build/pictures/ ("combined_pieces.png", "combined_meshes.png").
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

#include "gfx/engine/mesh.h"
#include "world/ground_queries.h"
#include "sample_track_picture_fixture.h"
#include "world/combined_mesh.h"
#include "world/model_object_record.h"
#include "world/surface_object_record.h"
#include "world/world.h"
#include "world/world_object_mesh.h"

namespace {

constexpr int32_t M = 65536;

class CombinedMesh : public SampleTrackPicture {
 protected:
  void TearDown() override {
    world_.reset();
    CfgSimpleTrack = 0;
    SampleTrackPicture::TearDown();
  }

  // The sample track loaded to the end, with or without the rebuild.
  void Load(int rebuild) {
    world_.reset();
    world_ = std::make_unique<World>();
    ASSERT_EQ(world_->Open("HV1", nullptr, "HV", rebuild, 1, 1, 0, 0), 1);
    int steps = 0;
    while (world_->LoadStep() != 1 && steps < 100000 && !world_->loadFailed) ++steps;
    ASSERT_EQ(world_->phase, 0) << world_->progressText;
  }

  // A driver's eye over the first start place, looking 40 m along the grid.
  void LookFromTheGrid() {
    FixedVec place;
    float heading;
    world_->GetStartPosition(&place, &heading, 0, 0, 0, nullptr);
    place.z = GetGroundHeight(place.x, place.y, 0, 0);
    camera_.position = {place.x, place.y, place.z + static_cast<Fixed>(1.2 * M)};
    // The view direction points from the target back to the eye.
    camera_.dir = {static_cast<Fixed>(std::lround(std::sin(heading) * 0.99 * M)),
                   static_cast<Fixed>(std::lround(-std::cos(heading) * 0.99 * M)),
                   static_cast<Fixed>(std::lround(0.03 * M))};
    world_->ApplyLightScheme(1);
    UpdateCameraMatrix();
  }

  std::vector<uint8_t> DrawTrack() {
    ClearTarget(0xFF000000u, 1, 1);
    world_->Draw(nullptr, 0, 0, 0, 0);
    return ReadBack();
  }

  // The non-layout mesh objects that have a size.
  template <typename F>
  void ForEachMeshObject(F f) {
    for (int i = 0; i < world_->objectCount - world_->layoutObjectCount; ++i) {
      WorldObject* o = world_->objects[i];
      if (o->HasMesh() && o->radius != 0) f(o, static_cast<MeshWorldObject*>(o));
    }
  }

  static bool IsLamp(WorldObject* o) {
    return o->GetType() == OBJ_MODEL && (static_cast<ModelObject*>(o)->flags & MF_START_LAMP);
  }
  static bool IsSolid(WorldObject* o) {
    if (o->GetType() != OBJ_SURFACE) return false;
    const auto* s = static_cast<SurfaceObject*>(o);
    for (int e = 0; e < s->edgeCount; ++e)
      if (s->edges[e].solid) return true;
    return false;
  }

  std::unique_ptr<World> world_;
};

TEST_F(CombinedMesh, EveryLevelOfTheModelsAndSurfacesIsOneGroupOfAWorldMesh) {
  ASSERT_NO_FATAL_FAILURE(Load(1));
  ASSERT_GT(world_->combinedCount, 0);
  for (int i = 0; i < world_->combinedCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "World%d", i);
    const auto* mesh = static_cast<Mesh*>(world_->combinedMeshes[i]);
    EXPECT_EQ(FindMesh(name), mesh) << name;
    EXPECT_LE(mesh->groupCount, COMBINED_BATCH_OBJECTS) << name;
  }
  std::set<std::pair<int, int>> groups;
  int combined = 0, lamps = 0;
  ForEachMeshObject([&](WorldObject* o, MeshWorldObject* m) {
    if (IsLamp(o)) {
      // Lamps change colour at the start: they keep pieces of their own.
      ++lamps;
      for (const LodEntry& lod : m->lods) EXPECT_EQ(lod.meshIndex, -1);
      EXPECT_NE(m->piece, nullptr) << "the rebuild built the lamp's finest level";
      return;
    }
    if (!IsCombinablePiece(m->piece) && m->piece) return;
    ASSERT_GT(m->lodCount, 0);
    for (int l = 0; l < m->lodCount; ++l) {
      const LodEntry& lod = m->lods[l];
      ASSERT_GE(lod.meshIndex, 0) << "object type " << o->GetType() << " level " << l;
      ASSERT_LT(lod.meshIndex, world_->combinedCount);
      EXPECT_LT(lod.group, static_cast<Mesh*>(world_->combinedMeshes[lod.meshIndex])->groupCount);
      EXPECT_TRUE(groups.insert({lod.meshIndex, lod.group}).second) << "a group holds one object's level";
    }
    EXPECT_EQ(m->piece, nullptr) << "a combined object drops its own piece";
    ++combined;
  });
  EXPECT_EQ(lamps, 1) << "the start-light gantry";
  EXPECT_GT(combined, 10);
  // Freeing the meshes leaves every level outside them.
  world_->FreeWorldMeshes();
  EXPECT_EQ(world_->combinedCount, 0);
  EXPECT_EQ(FindMesh("World0"), nullptr);
  ForEachMeshObject([&](WorldObject*, MeshWorldObject* m) {
    for (const LodEntry& lod : m->lods) EXPECT_EQ(lod.meshIndex, -1);
  });
}

TEST_F(CombinedMesh, SimpleTrackCombinesOnlySolidSurfacesOrNothing) {
  CfgSimpleTrack = 1;
  ASSERT_NO_FATAL_FAILURE(Load(1));
  int solid = 0;
  ForEachMeshObject([&](WorldObject* o, MeshWorldObject* m) {
    if (o->GetType() != OBJ_SURFACE) return;
    if (IsSolid(o)) {
      ++solid;
      EXPECT_GE(m->lods[0].meshIndex, 0);
    } else {
      EXPECT_EQ(m->lods[0].meshIndex, -1);
    }
  });
  EXPECT_GT(solid, 0);
  CfgSimpleTrack = 2;
  ASSERT_NO_FATAL_FAILURE(Load(1));
  EXPECT_EQ(world_->combinedCount, 0);
  ForEachMeshObject([&](WorldObject*, MeshWorldObject* m) {
    EXPECT_EQ(m->lods[0].meshIndex, -1);
    EXPECT_NE(m->piece, nullptr) << "the rebuild built the finest level of each object";
  });
}

TEST_F(CombinedMesh, TheCombinedMeshesDrawWhatTheObjectsOwnPiecesDrew) {
  ASSERT_NO_FATAL_FAILURE(Load(0));
  LookFromTheGrid();
  const std::vector<uint8_t> pieces = DrawTrack();
  Save(pieces, "combined_pieces");
  ASSERT_EQ(world_->combinedCount, 0);

  ASSERT_NO_FATAL_FAILURE(Load(1));
  ASSERT_GT(world_->combinedCount, 0);
  LookFromTheGrid();
  const std::vector<uint8_t> meshes = DrawTrack();
  Save(meshes, "combined_meshes");
  int ownPieces = 0;
  ForEachMeshObject([&](WorldObject* o, MeshWorldObject* m) {
    if (!IsLamp(o) && m->piece) ++ownPieces;
  });
  EXPECT_EQ(ownPieces, 0) << "the second frame is drawn from the combined meshes";

  int drawn = 0, differ = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const PictureRgb a = At(pieces, x, y), b = At(meshes, x, y);
      if (a.r + a.g + a.b > 0) ++drawn;
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) ++differ;
    }
  EXPECT_GT(drawn, kW * kH / 3) << "the track fills the foot of the frame";
  // Edges may rasterise a pixel apart; the surfaces are the same.
  EXPECT_LT(differ, kW * kH / 100) << differ << " pixels differ";
}

}  // namespace
