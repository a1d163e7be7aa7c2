// A race on the sample track drawn on the OpenGL device under SDL's
// offscreen driver: the headless race of the session rig with one local
// car, the chase view placed by the "View Distance", "View Height" and
// "View Angle" settings, "Shadow Mode" 2, and frames drawn the way the game
// draws them (camera, sky, then DrawScene) and read back for the pixel
// checks. Pictures go to build/pictures/.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "support/fixed_math_ready.h"
#include "base/config.h"
#include "gfx/camera.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "gfx/palette.h"
#include "gfx/scene/scene_drawing.h"
#include "gfx/sky_drawing.h"
#include "world/world_sky_drawing.h"
#include "gfx/scene/view_mode_apply.h"
#include "gfx/scene/view_mode_camera.h"
#include "race/game_session.h"
#include "race/race.h"
#include "support/gl_test_device.h"
#include "support/picture_readback.h"
#include "support/session_rig.h"
#include "world/light_map_texture.h"
#include "world/world.h"

// The frame and the chase view of a scene picture.
struct SceneView {
  int width, height;  // pixels
  float viewDistance, viewHeight, viewAngle;  // the settings: m, m, radians
};

class ScenePictureFixture : public ::testing::Test {
 protected:
  // Opens the device at the view's size and sets the view's settings (kept
  // for TearDown); then makes the race with built-in car `model`, lets
  // `prepare` change it, loads the track (with its rebuild when `rebuild`
  // is 1), starts the session and holds the car still for 40 frames. The
  // test is skipped when the device cannot be opened.
  void StartScene(const SceneView& view, int model, int rebuild, const std::function<void(Race*)>& prepare = {}) {
    buildFolder_ = std::filesystem::current_path();
    view_ = view;
    rig_ = std::make_unique<SessionRig>();
    std::string why;
    if (!device_.Open(view.width, view.height, "scene", &why)) GTEST_SKIP() << why;
    PrepareFixedMath();
    SetupPalette();
    saved_ = {FovScale, CfgViewDistance, CfgViewHeight, CfgViewAngle};
    savedWidth_ = ScreenWidth, savedHeight_ = ScreenHeight, savedClear_ = CfgScreenClear;
    savedShadow_ = CfgShadowMode;
    ScreenWidth = view.width, ScreenHeight = view.height;
    FovScale = 1.2f;
    CfgViewDistance = view.viewDistance, CfgViewHeight = view.viewHeight, CfgViewAngle = view.viewAngle;
    CfgScreenClear = 0;
    CfgShadowMode = 2;
    camera_ = Camera{};
    camera_.sunRed = camera_.sunGreen = camera_.sunBlue = 255;
    savedView_ = CurrentView;
    CurrentView = &camera_;
    Race* race = rig_->MakeRace(0, 0, model);
    if (prepare) prepare(race);
    ASSERT_TRUE(rig_->LoadWorld(rebuild));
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

  // One frame of view mode viewMode (0 the chase view): camera, sky,
  // scene; the back buffer read back.
  std::vector<uint8_t> DrawFrame(int viewMode = 0) {
    BeginScene();
    ApplyViewMode(game_, viewMode);
    for (int i = 0; i < 3; ++i) UpdateViewCamera(game_);
    CurrentWorld->ApplyLightScheme(1);
    if (viewMode < 3) UpdateCameraMatrix();
    ClearTarget(0xFF000000u, 1, 1);
    DrawWorldSky();
    DrawScene(game_, 0);
    return ReadBackBufferRgb(view_.width, view_.height);
  }

  // Saves the frame as build/pictures/<name>.png.
  void Save(const char* name, const std::vector<uint8_t>& rgb) {
    SavePicturePng(buildFolder_, name, view_.width, view_.height, rgb);
  }

  SceneView view_{};
  std::filesystem::path buildFolder_;
  std::unique_ptr<SessionRig> rig_;
  GlTestDevice device_;
  GameSession* game_ = nullptr;
  Camera camera_{};
  Camera* savedView_ = nullptr;
  std::array<float, 4> saved_{};
  int32_t savedWidth_ = 0, savedHeight_ = 0, savedClear_ = 0, savedShadow_ = 0;
};
