// After the graphics layer freed every mesh, material and texture (a
// display or light-scheme change), the loaded sample track forgets its
// combined "World%d" meshes, rebuilds them and is drawn again as before.
// The pictures go to build/pictures/ ("world_before_release.png",
// "world_after_release.png").
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/game_clock.h"
#include "gfx/graphics_rebuild.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/mesh.h"
#include "world/ground_queries.h"
#include "sample_track_picture_fixture.h"
#include "world/light_scheme.h"
#include "world/model_object_record.h"
#include "world/world.h"
#include "world/world_object_mesh.h"

namespace {

class WorldGraphicsRebuild : public SampleTrackPicture {
 protected:
  void TearDown() override {
    world_.reset();
    NoRender = 0;
    SampleTrackPicture::TearDown();
  }

  void Load() {
    world_ = std::make_unique<World>();
    ASSERT_EQ(world_->Open("HV1", nullptr, "HV", 1, 1, 1, 0, 0), 1);
    ASSERT_NO_FATAL_FAILURE(RunToIdle());
  }

  void RunToIdle() {
    int steps = 0;
    while (world_->LoadStep() != 1 && steps < 100000 && !world_->loadFailed) ++steps;
    ASSERT_EQ(world_->phase, 0) << world_->progressText;
  }

  // Every combined mesh the world holds is the library's mesh of its name.
  void ExpectCombinedMeshesLive() {
    ASSERT_GT(world_->combinedCount, 0);
    for (int i = 0; i < world_->combinedCount; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "World%d", i);
      EXPECT_NE(world_->combinedMeshes[i], nullptr) << name;
      EXPECT_EQ(FindMesh(name), world_->combinedMeshes[i]) << name;
    }
  }

  // The world forgot its freed meshes and is rebuilding.
  void ExpectRebuildStarted() {
    EXPECT_EQ(world_->phase, WORLD_PHASE_REBUILD);
    EXPECT_EQ(world_->combinedCount, 0);
    for (int i = 0; i < world_->objectCount; ++i) {
      WorldObject* o = world_->objects[i];
      if (!o->HasMesh()) continue;
      auto* m = static_cast<MeshWorldObject*>(o);
      // A start or pit place in view keeps the empty stand-in piece of an
      // object without a model: it holds no materials.
      if (o->IsModel() && static_cast<ModelObject*>(o)->modelIndex == -1) continue;
      EXPECT_EQ(m->piece, nullptr) << "object " << i << " kept a mesh built on freed materials";
      for (const LodEntry& lod : m->lods) EXPECT_EQ(lod.meshIndex, -1);
    }
  }

  std::vector<uint8_t> DrawFromTheGrid() {
    FixedVec place;
    float heading;
    world_->GetStartPosition(&place, &heading, 0, 0, 0, nullptr);
    place.z = GetGroundHeight(place.x, place.y, 0, 0);
    constexpr double M = 65536;
    camera_.position = {place.x, place.y, place.z + static_cast<Fixed>(1.2 * M)};
    // The view direction points from the target back to the eye.
    camera_.dir = {static_cast<Fixed>(std::lround(std::sin(heading) * 0.99 * M)),
                   static_cast<Fixed>(std::lround(-std::cos(heading) * 0.99 * M)),
                   static_cast<Fixed>(std::lround(0.03 * M))};
    UpdateCameraMatrix();
    ClearTarget(0xFF000000u, 1, 1);
    world_->Draw(nullptr, 0, 0, 0, 0);
    return ReadBack();
  }

  std::unique_ptr<World> world_;
};

TEST_F(WorldGraphicsRebuild, AFullReleaseRebuildsTheCombinedMeshesAndDrawsTheSameTrack) {
  ASSERT_NO_FATAL_FAILURE(Load());
  ExpectCombinedMeshesLive();
  const std::vector<uint8_t> before = DrawFromTheGrid();
  Save(before, "world_before_release");

  FreeGraphicsResources(1);
  RebuildAllGraphics();
  ExpectRebuildStarted();
  EXPECT_EQ(NoRender, 1);
  NoRender = 0;

  ASSERT_NO_FATAL_FAILURE(RunToIdle());
  ExpectCombinedMeshesLive();
  const std::vector<uint8_t> after = DrawFromTheGrid();
  Save(after, "world_after_release");
  ASSERT_EQ(before.size(), after.size());
  int differ = 0, lit = 0;
  for (size_t i = 0; i + 2 < after.size(); i += 3) {
    if (after[i] | after[i + 1] | after[i + 2]) ++lit;
    if (before[i] != after[i] || before[i + 1] != after[i + 1] || before[i + 2] != after[i + 2]) ++differ;
  }
  EXPECT_GT(lit, static_cast<int>(after.size() / 3 / 4)) << "the track is drawn again";
  EXPECT_EQ(differ, 0);
}

TEST_F(WorldGraphicsRebuild, ANewLightSchemeRebuildsWithoutDanglingMeshes) {
  ASSERT_NO_FATAL_FAILURE(Load());
  // A second scheme, a copy of the track's first.
  ASSERT_GE(world_->schemeCount, 1);
  auto* two = new LightScheme[2];
  two[0] = two[1] = world_->schemes[0];
  delete[] world_->schemes;
  world_->schemes = two;
  world_->schemeCount = 2;
  world_->SelectLightScheme(world_->scheme == 0 ? 1 : 0);
  ExpectRebuildStarted();
  NoRender = 0;
  ASSERT_NO_FATAL_FAILURE(RunToIdle());
  ExpectCombinedMeshesLive();
}

TEST_F(WorldGraphicsRebuild, AWorldStillLoadingKeepsLoading) {
  world_ = std::make_unique<World>();
  ASSERT_EQ(world_->Open("HV1", nullptr, "HV", 1, 1, 1, 0, 0), 1);
  world_->LoadStep();
  ASSERT_TRUE(world_->IsLoading());
  const int32_t phase = world_->phase;
  FreeGraphicsResources(1);
  RebuildAllGraphics();
  NoRender = 0;
  EXPECT_EQ(world_->phase, phase);
  ASSERT_NO_FATAL_FAILURE(RunToIdle());
  ExpectCombinedMeshesLive();
}

}  // namespace
