// The race view of a headless race drawn by the OpenGL device under SDL's
// offscreen driver: the start lights, the car in the chase view with the
// timing panel and the dials, and the results table after the finish. The
// pictures go to build/pictures/ ("race_start_lights.png",
// "race_start_green.png", "race_chase_view.png", "race_results.png") for a
// look; the test checks
// that each holds more than one colour, that the timing panel shows the
// lap time the race holds for the car, and that the panel's best-lap line
// and the results table are drawn where their layouts put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/fixed_math_ready.h"
#include "ui/button_list.h"
#include "base/config.h"
#include "app/frame_loop.h"
#include "ui/interface_drawing.h"
#include "base/language.h"
#include "gfx/camera.h"
#include "gfx/display_mode_push.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/display_setup.h"
#include "gfx/font_atlas.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "gfx/scene_choices.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_texts_state.h"
#include "race/race_time_format.h"
#include "gfx/view_mode_apply.h"
#include "race/session_hud.h"
#include "race/timing_panel.h"
#include "support/gl_test_device.h"
#include "support/picture_readback.h"
#include "support/session_rig.h"
#include "support/temp_folder.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr Fixed M = 65536;  // one metre

// Screen units (-1 to 1, y down) to pixels.
int PX(float x) { return std::clamp(static_cast<int>((x + 1.0f) * kW / 2), 0, kW); }
int PY(float y) { return std::clamp(static_cast<int>((y + 1.0f) * kH / 2), 0, kH); }

// The distinct colours of the screen-unit rectangle.
size_t Colours(const std::vector<uint8_t>& rgb, float x0, float y0, float x1, float y1) {
  std::set<uint32_t> seen;
  for (int y = PY(y0); y < PY(y1); ++y)
    for (int x = PX(x0); x < PX(x1); ++x) {
      const uint8_t* p = &rgb[(y * kW + x) * 3];
      seen.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  return seen.size();
}

// Pixels of the rectangle near white.
int WhitePixels(const std::vector<uint8_t>& rgb, float x0, float y0, float x1, float y1) {
  int n = 0;
  for (int y = PY(y0); y < PY(y1); ++y)
    for (int x = PX(x0); x < PX(x1); ++x) {
      const uint8_t* p = &rgb[(y * kW + x) * 3];
      if (p[0] > 225 && p[1] > 225 && p[2] > 225) ++n;
    }
  return n;
}

// The pixel at screen units (x, y).
const uint8_t* PixelAt(const std::vector<uint8_t>& rgb, float x, float y) {
  return &rgb[(std::min(PY(y), kH - 1) * kW + std::min(PX(x), kW - 1)) * 3];
}

// The start-light panel's lamps in each of its three columns show what the
// world's lamps show: red or green at 240 when lit, 60 when dark, unfogged.
void ExpectPanelLamps(const std::vector<uint8_t>& rgb, const char* name) {
  int lit[4] = {};
  ASSERT_EQ(StartLightPanelLamps(CurrentWorld, lit), 4) << name;
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 4; ++row) {
      const uint8_t* p = PixelAt(rgb, -0.475f + 0.06f * static_cast<float>(col), -0.856f + 0.062f * static_cast<float>(row));
      const int want = lit[row] ? 240 : 60;
      const int on = row < 3 ? p[0] : p[1], off = row < 3 ? p[1] : p[0];
      EXPECT_NEAR(on, want, 8) << name << " column " << col << " lamp " << row;
      EXPECT_LT(off, 8) << name << " column " << col << " lamp " << row;
      EXPECT_LT(p[2], 8) << name << " column " << col << " lamp " << row;
    }
}

// Pixels of the rectangle whose channels are all below level.
int DarkPixels(const std::vector<uint8_t>& rgb, float x0, float y0, float x1, float y1, int level) {
  int n = 0;
  for (int y = PY(y0); y < PY(y1); ++y)
    for (int x = PX(x0); x < PX(x1); ++x) {
      const uint8_t* p = &rgb[(y * kW + x) * 3];
      if (p[0] < level && p[1] < level && p[2] < level) ++n;
    }
  return n;
}

class E2eRaceViewPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    buildFolder_ = std::filesystem::current_path();
    PrepareFixedMath();
    {
      TempFolder empty;  // the settings' defaults, no cfg.txt read
      ReadConfig();
    }
    rig_ = std::make_unique<SessionRig>();
    // The camera start-up makes current, its sun towards (0.5, -1, 2).
    FixedVec direction = {10 * M, 10 * M, 5 * M};
    NormaliseVec(&direction);
    const FixedVec sun = {M / 2, -M, 2 * M};
    CameraInit(&camera_, {10 * M, 10 * M, 3 * M}, direction, M, 10 * M, sun);
    camera_.groundColour = CfgGround;
    camera_.skyHighColour = CfgSkyHigh;
    camera_.skyLowColour = CfgSkyLow;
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
  // frame, then the buttons over it; the back buffer read back and saved.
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
  Camera camera_{};
  std::unique_ptr<SessionRig> rig_;
};

TEST_F(E2eRaceViewPictures, StartLightsChaseViewAndResults) {
  Race* race = rig_->MakeRace(2);
  ASSERT_TRUE(rig_->LoadWorld());
  CurrentWorld->ApplyLightScheme(1);  // as the race setup screen does
  CfgEditorOptions |= 0x10;  // the start-light panel over the view
  GameSession* session = rig_->Start();
  ASSERT_NE(session, nullptr);
  Car* car = rig_->LocalCar();
  ASSERT_NE(car, nullptr);
  rig_->DriveAlongPath();
  // Past the start hold, the lights still red: the world view on top.
  ASSERT_TRUE(rig_->RunUntil([session] { return !session->startHold; }, 1000));
  ApplyViewMode(session, 0);
  if (DisplayModeStack[DisplayModeDepth] != 2) PushDisplayMode(2);
  ASSERT_EQ(DisplayModeStack[DisplayModeDepth], 2);
  ASSERT_LT(CurrentWorld->lightState, 4);
  ASSERT_LT(race->raceClock, 600);
  const std::vector<uint8_t> start = Shoot("race_start_lights");
  ExpectPanelLamps(start, "race_start_lights");
  // The frame rate in the top left corner is plain white text: no black
  // drop shadow beside it.
  EXPECT_GT(WhitePixels(start, -0.98f, -0.98f, -0.85f, -0.92f), 5);
  EXPECT_EQ(DarkPixels(start, -0.98f, -0.98f, -0.85f, -0.92f, 40), 0);

  // Green: the panel still shown until the race clock reaches 800.
  ASSERT_TRUE(rig_->RunUntil([] { return CurrentWorld->lightState == 4; }, 1000));
  ASSERT_LT(race->raceClock, 800);
  ExpectPanelLamps(Shoot("race_start_green"), "race_start_green");

  // After the first lap: the chase view, the timing panel with the lap.
  ASSERT_TRUE(rig_->RunUntil([car] { return car->lapsDone >= 1 && car->bestLap > 0; }, 20000));
  for (int i = 0; i < 25; ++i) rig_->Frame();
  ASSERT_EQ(car->finished, 0);
  const std::vector<uint8_t> chase = Shoot("race_chase_view");
  // The track map in the top left corner: the half-transparent black strip
  // of the circuit over the sky.
  EXPECT_GT(DarkPixels(chase, -0.97f, -0.94f, -0.65f, -0.4f, 130), 200);
  TimingPanel panel;
  ASSERT_GT(ComposeTimingPanel(GatherRaceTextState(session), 1.0f, &panel), 0);
  char best[128];
  FormatRaceTime(best, TXT_3a_tpbestlp, 1, car->bestLap, sizeof best);
  const TimingPanelLine* shown = nullptr;
  for (int i = 0; i < panel.count; ++i)
    if (std::strcmp(panel.lines[i].text, best) == 0) shown = &panel.lines[i];
  ASSERT_NE(shown, nullptr) << "no line \"" << best << "\" in the timing panel";
  // The line's text is drawn in white where the layout puts it.
  const float x1 = shown->x + GetTextWidth(shown->text, shown->width);
  EXPECT_GT(WhitePixels(chase, shown->x, shown->y, x1, shown->y + shown->height), 10) << best;

  // After the finish: the results table at the right.
  ASSERT_TRUE(rig_->RunUntil([race] { return race->resultCount > 0; }, 20000));
  for (int i = 0; i < 5; ++i) rig_->Frame();
  const std::vector<uint8_t> results = Shoot("race_results");
  EXPECT_GT(WhitePixels(results, 0.35f, -0.7f, 1.0f, -0.7f + 2 * CfgTextSize * 0.07f), 10);
  EXPECT_EQ(race->results[0].bestLap, car->bestLap);
}

}  // namespace
