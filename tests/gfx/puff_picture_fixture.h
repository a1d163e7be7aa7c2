// Pictures of the effects on the OpenGL device under SDL's offscreen
// driver: the sample data's textures in a fresh folder, a camera at the
// origin looking along +z, a small back buffer that is read back and saved
// as a PNG under the build folder (build/pictures/) for a look.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/config.h"
#include "gfx/camera.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/light_setup.h"
#include "gfx/engine/material.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture.h"
#include "platform/d3d_object.h"
#include "support/gl_test_device.h"
#include "support/picture_readback.h"
#include "support/temp_folder.h"

struct PictureRgb {
  int r, g, b;
};

class EffectPicture : public ::testing::Test {
 protected:
  static constexpr int kW = 96, kH = 72;

  void SetUp() override {
    buildFolder_ = std::filesystem::current_path();
    folder_ = std::make_unique<TempFolder>();
    const std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    CfgMaxTexRes = 4096;
    CfgHalfTexRes = 0;
    std::string why;
    if (!device_.Open(kW, kH, "effects", &why)) GTEST_SKIP() << why;
    BeginScene();
    SetProjection(1.0f, 0.25f, 8192.0f);
    camera_ = Camera{};
    CurrentView = &camera_;
    CameraAxes = FixedMatrix{{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}};
  }

  void TearDown() override {
    CurrentView = nullptr;
    device_.Close();
    folder_.reset();
  }

  // The whole back buffer, red, green, blue per pixel, rows from the top.
  std::vector<uint8_t> ReadBack() { return ReadBackBufferRgb(kW, kH); }

  static PictureRgb At(const std::vector<uint8_t>& rgb, int x, int y) {
    const uint8_t* p = &rgb[(y * kW + x) * 3];
    return {p[0], p[1], p[2]};
  }

  // Saves the picture as build/pictures/<name>.png.
  void Save(const std::vector<uint8_t>& rgb, const char* name) { SavePicturePng(buildFolder_, name, kW, kH, rgb); }

  Camera camera_{};
  std::filesystem::path buildFolder_;
  GlTestDevice device_;
  std::unique_ptr<TempFolder> folder_;
};
