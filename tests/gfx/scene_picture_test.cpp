// The scene of a race drawn on the OpenGL device under SDL's offscreen
// driver: the local car on the sample track seen from the chase view, the
// sky first, then DrawScene. The picture goes to build/pictures/
// ("scene_chase.png", "scene_driver.png"); the test checks that the sky lies above, the track
// below and that the car stands in the middle of the frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../app/fixed_math_ready.h"
#include "app/config.h"
#include "gfx/camera.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/palette.h"
#include "gfx/projected_shadow.h"
#include "gfx/scene_drawing.h"
#include "gfx/sky_drawing.h"
#include "gfx/view_mode_apply.h"
#include "gfx/view_mode_camera.h"
#include "race/game_session.h"
#include "race/race.h"
#include "support/gl_test_device.h"
#include "support/picture_readback.h"
#include "support/session_rig.h"
#include "vehicle/car.h"
#include "world/light_map_texture.h"
#include "world/world.h"

namespace {

constexpr int kW = 160, kH = 120;

struct Rgb {
  int r, g, b;
};
Rgb At(const std::vector<uint8_t>& rgb, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * kW + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

class ScenePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    buildFolder_ = std::filesystem::current_path();
    rig_ = std::make_unique<SessionRig>();
    std::string why;
    if (!device_.Open(kW, kH, "scene", &why)) GTEST_SKIP() << why;
    PrepareFixedMath();
    SetupPalette();
    saved_ = {FovScale, CfgViewDistance, CfgViewHeight, CfgViewAngle};
    savedWidth_ = ScreenWidth, savedHeight_ = ScreenHeight, savedClear_ = CfgScreenClear;
    ScreenWidth = kW, ScreenHeight = kH;
    FovScale = 1.2f;
    CfgViewDistance = 5.0f, CfgViewHeight = 0.3f, CfgViewAngle = 0.26f;
    CfgScreenClear = 0;
    savedShadow_ = CfgShadowMode;
    CfgShadowMode = 2;
    camera_ = Camera{};
    camera_.sunRed = camera_.sunGreen = camera_.sunBlue = 255;
    savedView_ = CurrentView;
    CurrentView = &camera_;
    rig_->MakeRace(0);
    ASSERT_TRUE(rig_->LoadWorld());
    game_ = rig_->Start();
    ASSERT_NE(game_, nullptr);
    rig_->HoldStill();
    for (int i = 0; i < 40; ++i) rig_->Frame();
    ASSERT_NE(game_->viewedCar, nullptr);
  }
  void TearDown() override {
    if (game_) {
      FreeLightMapTexture();
      FovScale = saved_[0], CfgViewDistance = saved_[1], CfgViewHeight = saved_[2], CfgViewAngle = saved_[3];
      ScreenWidth = savedWidth_, ScreenHeight = savedHeight_, CfgScreenClear = savedClear_;
      CfgShadowMode = savedShadow_;
    }
    rig_.reset();
    CurrentView = savedView_;
    device_.Close();
  }

  // One frame of the chase view: camera, sky, scene.
  std::vector<uint8_t> DrawFrame(int viewMode = 0) {
    BeginScene();
    ApplyViewMode(game_, viewMode);
    for (int i = 0; i < 3; ++i) UpdateViewCamera(game_);
    CurrentWorld->ApplyLightScheme(1);
    if (viewMode < 3) UpdateCameraMatrix();
    ClearTarget(0xFF000000u, 1, 1);
    DrawWorldSky();
    DrawScene(game_, 0);
    return ReadBackBufferRgb(kW, kH);
  }

  std::filesystem::path buildFolder_;
  std::unique_ptr<SessionRig> rig_;
  GlTestDevice device_;
  GameSession* game_ = nullptr;
  Camera camera_{};
  Camera* savedView_ = nullptr;
  std::array<float, 4> saved_{};
  int32_t savedWidth_ = 0, savedHeight_ = 0, savedClear_ = 0, savedShadow_ = 0;
};

TEST_F(ScenePicture, TheChaseViewShowsTheCarOnTheTrackUnderTheSky) {
  Car* car = game_->viewedCar;
  const std::vector<uint8_t> withCar = DrawFrame();
  SavePicturePng(buildFolder_, "scene_chase", kW, kH, withCar);
  EXPECT_EQ(car->drawn, 1) << "the viewed car passed the frustum test";
  EXPECT_EQ(ActiveCasterCount, 1) << "the car throws its shadow";
  EXPECT_NE(ShadowCasters[0].shadowTexture, nullptr);

  // The same frame without the car: what differs is the car.
  Race* race = CurrentRace;
  ASSERT_NE(race, nullptr);
  Car* kept = race->slots[0].car;
  race->slots[0].car = nullptr;
  const std::vector<uint8_t> without = DrawFrame();
  race->slots[0].car = kept;
  SavePicturePng(buildFolder_, "scene_chase_no_car", kW, kH, without);

  int changed = 0, changedInMiddle = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Rgb a = At(withCar, x, y), b = At(without, x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) {
        ++changed;
        if (x > kW / 4 && x < kW * 3 / 4 && y > kH / 4) ++changedInMiddle;
      }
    }
  EXPECT_GT(changed, kW * kH / 50) << "the car covers part of the frame";
  EXPECT_GT(changedInMiddle, changed * 3 / 4) << "in the middle, in front of the camera";

  // The top rows are sky, the foot of the frame is ground, both in one colour.
  const Rgb top = At(without, kW / 2, 1), foot = At(without, kW / 2, kH - 2);
  EXPECT_NE(top.r + top.g + top.b, 0) << "the sky is drawn";
  EXPECT_GT(std::abs(top.r - foot.r) + std::abs(top.g - foot.g) + std::abs(top.b - foot.b), 30)
      << "the ground differs from the sky";
}

TEST_F(ScenePicture, TheDriversViewShowsTheRoadAheadFromInsideTheCar) {
  const std::vector<uint8_t> rgb = DrawFrame(3);
  SavePicturePng(buildFolder_, "scene_driver", kW, kH, rgb);
  EXPECT_EQ(game_->viewedCar->drawn, 1) << "the interior is drawn";
  const Rgb top = At(rgb, kW / 2, 1);
  EXPECT_NE(top.r + top.g + top.b, 0) << "the sky is drawn";
  // The road ahead: grey under the middle of the frame (the in-car views
  // draw what the follower's first visibility plane shows).
  const Rgb road = At(rgb, kW / 2, kH * 3 / 4);
  EXPECT_LT(std::abs(road.r - road.b) + std::abs(road.g - road.b), 30);
  EXPECT_GT(std::abs(top.r - road.r) + std::abs(top.g - road.g) + std::abs(top.b - road.b), 30);
}

}  // namespace
