// A headless race of the session rig drawn by the OpenGL device under SDL's
// offscreen driver at 640 x 480: the settings' defaults, the cameras as
// start-up makes them, the generated font, and frames drawn as the frame
// loop draws them (the session's frame, then the buttons over it), read
// back and saved under build/pictures/ for a look. The test is skipped
// when the device cannot be opened.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "app/frame_loop.h"
#include "app/startup.h"
#include "base/config.h"
#include "gfx/camera.h"
#include "gfx/engine/display_setup.h"
#include "gfx/font_atlas.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "support/fixed_math_ready.h"
#include "support/gl_test_device.h"
#include "support/picture_readback.h"
#include "support/session_rig.h"
#include "support/temp_folder.h"
#include "ui/button_list.h"
#include "ui/interface_drawing.h"

namespace race_view {

constexpr int kW = 640, kH = 480;

// Screen units (-1 to 1, y down) to pixels.
inline int PX(float x) { return std::clamp(static_cast<int>((x + 1.0f) * kW / 2), 0, kW); }
inline int PY(float y) { return std::clamp(static_cast<int>((y + 1.0f) * kH / 2), 0, kH); }

// The pixel at screen units (x, y).
inline const uint8_t* PixelAt(const std::vector<uint8_t>& rgb, float x, float y) {
  return &rgb[(std::min(PY(y), kH - 1) * kW + std::min(PX(x), kW - 1)) * 3];
}

// The pixels of the screen-unit rectangle for which test(pixel) holds.
template <typename Test>
int CountPixels(const std::vector<uint8_t>& rgb, float x0, float y0, float x1, float y1, Test test) {
  int n = 0;
  for (int y = PY(y0); y < PY(y1); ++y)
    for (int x = PX(x0); x < PX(x1); ++x)
      if (test(&rgb[(y * kW + x) * 3])) ++n;
  return n;
}

// The distinct colours of the screen-unit rectangle.
inline size_t Colours(const std::vector<uint8_t>& rgb, float x0, float y0, float x1, float y1) {
  std::set<uint32_t> seen;
  for (int y = PY(y0); y < PY(y1); ++y)
    for (int x = PX(x0); x < PX(x1); ++x) {
      const uint8_t* p = &rgb[(y * kW + x) * 3];
      seen.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  return seen.size();
}

// Pixels of the rectangle near white.
inline int WhitePixels(const std::vector<uint8_t>& rgb, float x0, float y0, float x1, float y1) {
  return CountPixels(rgb, x0, y0, x1, y1, [](const uint8_t* p) { return p[0] > 225 && p[1] > 225 && p[2] > 225; });
}

// Pixels of the rectangle whose channels are all below level.
inline int DarkPixels(const std::vector<uint8_t>& rgb, float x0, float y0, float x1, float y1, int level) {
  return CountPixels(rgb, x0, y0, x1, y1,
                     [level](const uint8_t* p) { return p[0] < level && p[1] < level && p[2] < level; });
}

class RaceViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    buildFolder_ = std::filesystem::current_path();
    PrepareFixedMath();
    {
      TempFolder empty;  // the settings' defaults, no cfg.txt read
      ReadConfig();
    }
    rig_ = std::make_unique<SessionRig>();
    // The cameras as start-up makes them: the session draws every frame
    // through the default one, which the light scheme lights.
    InitDefaultCameras();
    std::string why;
    if (!device_.Open(kW, kH, "race view", &why)) GTEST_SKIP() << why;
    ScreenWidth = kW;
    ScreenHeight = kH;
    CfgMaxTexRes = 4096;
    CfgAllowDrop = 1;
    SetupPalette();
    ASSERT_EQ(LoadGlyphs("data\\abc\\abc.abc", nullptr), 1);
    BuildFontAtlas();
  }
  void TearDown() override {
    rig_.reset();
    CurrentView = nullptr;
    ClearFontAtlases();
    FreeGlyphs();
    device_.Close();
    NoRender = 0;
  }

  // One frame of the race drawn as the frame loop draws it: the session's
  // frame, then the buttons over it; the back buffer read back and saved
  // as build/pictures/<name>.png.
  std::vector<uint8_t> Shoot(const char* name) {
    ClearButtons();
    NoRender = BeginGraphicsFrame() ? 1 : 0;
    EXPECT_EQ(NoRender, 0) << "no frame could begin";
    rig_->Frame();
    DrawInterface();
    std::vector<uint8_t> rgb = ReadBackBufferRgb(kW, kH);
    EndGraphicsFrame();
    PresentGraphicsFrame();
    NoRender = 1;
    SavePicturePng(buildFolder_, name, kW, kH, rgb);
    EXPECT_GT(Colours(rgb, -1.0f, -1.0f, 1.0f, 1.0f), 8u) << name << " is one flat colour";
    return rgb;
  }

  std::filesystem::path buildFolder_;
  GlTestDevice device_;
  std::unique_ptr<SessionRig> rig_;
};

}  // namespace race_view
