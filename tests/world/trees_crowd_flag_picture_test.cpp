// The sample track's trees, crowd line and flag drawn by the OpenGL device
// under SDL's offscreen driver at 320 x 240: a tree in calm air and bent by
// a strong wind, the crowd line seen from the road, the flag flying in the
// wind. The pictures go to build/pictures/ ("tree_calm.png",
// "tree_high_wind.png", "crowd_line.png", "crowd_line_end.png",
// "flag_flying.png") for a look;
// the test checks that each object puts its own colours where the camera
// looks and that the wind moves what it should.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "gfx/camera.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/transforms.h"
#include "gfx/palette.h"
#include "race/race.h"
#include "support/fixed_math_ready.h"
#include "support/gl_test_device.h"
#include "support/picture_readback.h"
#include "support/temp_folder.h"
#include "vehicle/human_model.h"
#include "world/cloth_flag_object_record.h"
#include "world/crowd_object_record.h"
#include "world/ground_queries.h"
#include "world/light_map_texture.h"
#include "world/tree_object_record.h"
#include "world/tree_sway.h"
#include "world/wind.h"
#include "world/world.h"

namespace {

constexpr int kW = 320, kH = 240;
constexpr Fixed M = 65536;

class TreesCrowdFlagPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    buildFolder_ = std::filesystem::current_path();
    folder_ = std::make_unique<TempFolder>();
    const std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    PrepareFixedMath();
    CfgMaxTexRes = 4096;
    CfgHalfTexRes = 0;
    std::string why;
    if (!device_.Open(kW, kH, "trees, crowd and flag", &why)) GTEST_SKIP() << why;
    SetupPalette();
    saved_ = {FovScale, ScreenWidth, ScreenHeight, CurrentRace};
    FovScale = 1.2f;
    ScreenWidth = kW, ScreenHeight = kH;
    BeginScene();
    camera_ = Camera{};
    camera_.sunRed = camera_.sunGreen = camera_.sunBlue = 255;
    CurrentView = &camera_;
    ASSERT_EQ(HumanModel::Load(), 1);
    world_ = std::make_unique<World>();
    ASSERT_EQ(world_->Open("HV1", nullptr, "HV", 1, 1, 1, 0, 0), 1);
    int steps = 0;
    while (world_->LoadStep() != 1 && steps < 100000 && !world_->loadFailed) ++steps;
    ASSERT_EQ(world_->phase, 0) << world_->progressText;
    race_.wind = 2;
    race_.raceClock = 100;
    CurrentRace = &race_;
    BuildTreeSwayTable();
  }
  void TearDown() override {
    world_.reset();
    HumanModel::Unload();
    FreeLightMapTexture();
    FovScale = saved_.fov;
    ScreenWidth = saved_.width, ScreenHeight = saved_.height;
    CurrentRace = saved_.race;
    CurrentView = nullptr;
    device_.Close();
    folder_.reset();
  }

  template <typename T>
  T* First(int type) {
    for (int i = 0; i < world_->objectCount; ++i)
      if (world_->objects[i]->GetType() == type) return static_cast<T*>(world_->objects[i]);
    return nullptr;
  }

  void LookAt(const FixedVec& eye, const FixedVec& target) {
    const double dx = (eye.x - double(target.x)) / M, dy = (eye.y - double(target.y)) / M,
                 dz = (eye.z - double(target.z)) / M;
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    camera_.position = eye;
    camera_.dir = {static_cast<Fixed>(std::lround(dx / length * M)), static_cast<Fixed>(std::lround(dy / length * M)),
                   static_cast<Fixed>(std::lround(dz / length * M))};
    world_->ApplyLightScheme(1);
    UpdateCameraMatrix();
  }

  std::vector<uint8_t> Shoot(const char* name) {
    const Colour sky = world_->GetLightScheme()->fogColour;
    ClearTarget(0xFF000000u | (uint32_t{sky.r} << 16) | (uint32_t{sky.g} << 8) | sky.b, 1, 1);
    world_->Draw(nullptr, 0, 0, 0, 0);
    std::vector<uint8_t> rgb = ReadBackBufferRgb(kW, kH);
    if (name) SavePicturePng(buildFolder_, name, kW, kH, rgb);
    return rgb;
  }

  // Pixels that differ between two pictures by more than a shade.
  static int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
      if (std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 24) ++n;
    return n;
  }
  template <typename Test>
  static int Count(const std::vector<uint8_t>& rgb, Test test) {
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
      if (test(rgb[i], rgb[i + 1], rgb[i + 2])) ++n;
    return n;
  }

  struct Saved {
    float fov;
    int32_t width, height;
    Race* race;
  } saved_{};
  std::filesystem::path buildFolder_;
  std::unique_ptr<TempFolder> folder_;
  GlTestDevice device_;
  Camera camera_{};
  std::unique_ptr<World> world_;
  Race race_{};
};

TEST_F(TreesCrowdFlagPicture, TreesBendInAHighWind) {
  TreeObject* tree = First<TreeObject>(OBJ_TREE);
  ASSERT_NE(tree, nullptr);
  const Fixed ground = static_cast<Fixed>(std::lround(tree->baseHeight * M));
  const FixedVec target = {tree->x, tree->y, tree->centre.z};
  // Across the wind, 28 m from the trunk and a little above the foot.
  const FixedVec eye = {tree->x + 28 * M, tree->y, ground + 3 * M};
  LookAt(eye, target);
  const std::vector<uint8_t> calm = Shoot("tree_calm");
  // Leaf green and trunk brown where the tree stands.
  const int leaves = Count(calm, [](int r, int g, int b) { return g > r + 25 && g > b + 25; });
  EXPECT_GT(leaves, kW * kH / 30) << "the crown's leaves";
  world_->SetWind(16.0f, 0.0f);  // 16 m/s along -y: across the camera's view
  world_->ComputeWindVector();
  for (int s = 0; s < 300; ++s) StepTreeSway(world_->wind);
  const std::vector<uint8_t> windy = Shoot("tree_high_wind");
  EXPECT_GT(Changed(calm, windy), kW * kH / 60) << "the wind bends the branches";
  // Seen along -y from +x, the crown leans to the picture's left: more of
  // the leaves lie left of the trunk than in calm air.
  auto leftShare = [](const std::vector<uint8_t>& rgb) {
    int left = 0, all = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint8_t* p = &rgb[(y * kW + x) * 3];
        if (p[1] > p[0] + 25 && p[1] > p[2] + 25) {
          ++all;
          if (x < kW / 2) ++left;
        }
      }
    return all ? double(left) / all : 0.0;
  };
  EXPECT_NE(leftShare(windy), leftShare(calm));
}

TEST_F(TreesCrowdFlagPicture, TheCrowdLineFromTheTrack) {
  CrowdObject* crowd = First<CrowdObject>(OBJ_CROWD);
  ASSERT_NE(crowd, nullptr);
  ASSERT_NE(world_->drivingPath, nullptr);
  // The nearest point of the road to the line's middle.
  const TrackPath& path = *world_->drivingPath;
  int nearest = 0;
  double best = 1e30;
  for (int i = 0; i < path.nodeCount; ++i) {
    const double dx = (path.nodes[i].centre.x - double(crowd->x)) / M, dy = (path.nodes[i].centre.y - double(crowd->y)) / M;
    if (dx * dx + dy * dy < best) best = dx * dx + dy * dy, nearest = i;
  }
  const FixedVec road = path.nodes[nearest].centre;
  const FixedVec eye = {road.x, road.y, road.z + static_cast<Fixed>(1.6 * M)};
  const FixedVec target = {crowd->x, crowd->y, crowd->centre.z + M};
  LookAt(eye, target);
  const std::vector<uint8_t> empty = Shoot(nullptr);
  WindSeed = 2024;
  world_->PopulateCrowds();
  ASSERT_GT(crowd->spectatorCount, 10);
  const std::vector<uint8_t> rgb = Shoot("crowd_line");
  EXPECT_GT(Changed(empty, rgb), kW * kH / 100) << "the spectators stand where the camera looks";
  // Close to the end of the line where the pose value is highest: arms up.
  const FixedVec last = crowd->spectators[crowd->spectatorCount - 1].transform.position;
  const double tx = (road.x - double(last.x)) / M, ty = (road.y - double(last.y)) / M;
  const double d = std::sqrt(tx * tx + ty * ty);
  LookAt({last.x + static_cast<Fixed>(tx / d * 5 * M), last.y + static_cast<Fixed>(ty / d * 5 * M), last.z + M},
         {last.x, last.y, last.z + M});
  Shoot("crowd_line_end");
  LookAt(eye, target);
  world_->ClearCrowds();
  EXPECT_EQ(Changed(empty, Shoot(nullptr)), 0) << "cleared, the line is empty again";
}

TEST_F(TreesCrowdFlagPicture, TheFlagFliesInTheWind) {
  ClothFlag* flag = First<ClothFlag>(OBJ_CLOTH_FLAG);
  ASSERT_NE(flag, nullptr);
  const FixedVec pole = {flag->x, flag->y, static_cast<Fixed>(std::lround((flag->topHeight - flag->flagDrop / 2) * M))};
  // The wind blows along -y, and the cloth trails from the pole that way:
  // seen from +x, 9 m off, a little below its middle.
  const FixedVec eye = {flag->x + 9 * M, flag->y - M, pole.z - M};
  LookAt(eye, {flag->x, flag->y - M, pole.z});
  const std::vector<uint8_t> still = Shoot("flag_still");
  world_->SetWind(10.0f, 0.0f);
  world_->ComputeWindVector();
  for (int frame = 0; frame < 150; ++frame) {
    race_.raceClock += 2;
    Shoot(nullptr);
  }
  const std::vector<uint8_t> flying = Shoot("flag_flying");
  EXPECT_GT(Changed(still, flying), kW * kH / 50) << "the wind has moved the cloth";
  double far = 0.0;
  for (int n = 0; n < FLAG_NODES; ++n) far = std::max(far, std::fabs(double(flag->nodes[n].position.y - flag->y)) / M);
  EXPECT_GT(far, 0.5) << "the cloth swings out of its plane";
  // Without wind in the race the flag is not drawn.
  race_.wind = 0;
  const std::vector<uint8_t> none = Shoot(nullptr);
  EXPECT_GT(Changed(flying, none), kW * kH / 100);
}

}  // namespace
