// The timing panel with the race line, and the dashboard with its dials and
// input indicators, drawn by the OpenGL device under SDL's offscreen driver
// with the generated font. The pictures go to build/pictures/
// ("timing_panel.png", "dashboard.png") for a look; the tests check the
// colours at the places the layouts give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/config.h"
#include "app/frame_loop.h"
#include "base/language.h"
#include "gfx/colour.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/font_atlas.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "race/dashboard_dial.h"
#include "race/game_state.h"
#include "race/input_indicators.h"
#include "race/race.h"
#include "race/race_texts.h"
#include "race/timing_panel.h"
#include "support/gl_test_device.h"
#include "support/picture_readback.h"
#include "support/temp_folder.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

constexpr int kW = 640, kH = 480;

struct Rgb {
  int r, g, b;
};

class DashboardPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    buildFolder_ = std::filesystem::current_path();
    folder_ = std::make_unique<TempFolder>();
    const std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ASSERT_EQ(LoadGlyphs("data\\abc\\abc.abc", nullptr), 1);
    BindLanguageSlots();
    SetupPalette();
    CfgMaxTexRes = 4096;
    CfgAllowDrop = 1;
    std::string why;
    if (!device_.Open(kW, kH, "dashboard", &why)) GTEST_SKIP() << why;
    ScreenWidth = kW;
    ScreenHeight = kH;
    BuildFontAtlas();
    BeginScene();
    ClearTarget(0xFF203040u, 1, 1);
  }
  void TearDown() override {
    ClearFontAtlases();
    device_.Close();
    FreeGlyphs();
    folder_.reset();
  }

  // Draws what the batches hold and reads the whole back buffer.
  std::vector<Rgb> ReadBack() {
    const std::vector<uint8_t> rgb = ReadBackBufferRgb(kW, kH);
    std::vector<Rgb> out(kW * kH);
    for (int i = 0; i < kW * kH; ++i) out[i] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
    return out;
  }

  // Saves the picture as build/pictures/<name>.png.
  void Save(const std::vector<Rgb>& pixels, const char* name) {
    std::vector<uint8_t> rgb(kW * kH * 3);
    for (int i = 0; i < kW * kH; ++i) {
      rgb[i * 3] = static_cast<uint8_t>(pixels[i].r);
      rgb[i * 3 + 1] = static_cast<uint8_t>(pixels[i].g);
      rgb[i * 3 + 2] = static_cast<uint8_t>(pixels[i].b);
    }
    SavePicturePng(buildFolder_, name, kW, kH, rgb);
  }

  static int PX(float x) { return static_cast<int>((x + 1.0f) * kW / 2); }
  static int PY(float y) { return static_cast<int>((y + 1.0f) * kH / 2); }

  // Pixels of the screen-unit rectangle within tolerance of the colour.
  static int Count(const std::vector<Rgb>& px, float x0, float y0, float x1, float y1, Rgb want, int tol) {
    int n = 0;
    for (int y = std::max(0, PY(y0)); y < std::min(kH, PY(y1)); ++y)
      for (int x = std::max(0, PX(x0)); x < std::min(kW, PX(x1)); ++x) {
        const Rgb& p = px[y * kW + x];
        if (std::abs(p.r - want.r) <= tol && std::abs(p.g - want.g) <= tol && std::abs(p.b - want.b) <= tol) ++n;
      }
    return n;
  }
  static Rgb At(const std::vector<Rgb>& px, float x, float y) { return px[PY(y) * kW + PX(x)]; }

  std::filesystem::path buildFolder_;
  GlTestDevice device_;
  std::unique_ptr<TempFolder> folder_;
};

TEST_F(DashboardPicture, TimingPanelAndRaceLine) {
  auto race = std::make_unique<Race>();
  auto car = std::make_unique<Car>();
  auto world = std::make_unique<World>();
  race->laps = 5;
  race->playerCount = 1;
  race->slots[0].car = car.get();
  race->raceOrderCount = 0;
  world->lightClockMs = 9000;
  world->lightState = 4;
  CurrentRace = race.get();
  CurrentWorld = world.get();
  RacePhase = RP_RACE;
  CfgShowFps = 1;
  CfgCheckpointText = 1;
  SetColour(&CfgSplitText, 200, 200, 200);
  car->firstCrossing = 0;
  car->nextCheckpoint = 3;
  car->lapsDone = 2;
  car->raceStartStep = 600;
  car->lapStartStep = 14000;
  car->stepCounter = 16000;
  car->bestLap = 6543;
  car->timePenalty = 500;
  car->lastTime = 2000;
  car->lapDisplayCountdown = 3000;
  RaceTextState state;
  state.viewedCar = car.get();

  SessionTexts texts;
  ASSERT_EQ(ComposeSessionTexts(state, &texts), 1);
  EXPECT_STREQ(texts.line, "split time 0:20.00");
  TimingPanel panel;
  ASSERT_EQ(ComposeTimingPanel(state, 1.0f, &panel), 5);
  DrawSessionTexts(state, 1.0f);
  DrawTimingPanel(state, 1.0f);
  const std::vector<Rgb> px = ReadBack();
  Save(px, "timing_panel");

  const Rgb white{255, 255, 255}, red{255, 40, 40}, yellow{255, 255, 120}, split{200, 200, 200};
  // Each line's text lies in its own band, in its colour.
  for (int i = 0; i < panel.count; ++i) {
    const TimingPanelLine& line = panel.lines[i];
    const Rgb want = i == 3 ? red : i == 4 ? yellow : white;
    const float x1 = line.x + GetTextWidth(line.text, line.width);
    EXPECT_GT(Count(px, line.x, line.y, x1, line.y + line.height, want, 40), 4) << line.text;
  }
  // Nothing of the panel left of the lap count or below the penalty line.
  EXPECT_EQ(Count(px, 0.0f, -1.0f, panel.lines[4].x - 0.02f, -0.7f, white, 8), 0);
  EXPECT_EQ(Count(px, 0.5f, -0.75f, 1.0f, -0.4f, white, 8), 0);
  // The race line is centred in the upper half.
  EXPECT_GT(Count(px, -0.6f, -0.6f, 0.6f, -0.4f, split, 8), 100);
  EXPECT_EQ(Count(px, -1.0f, 0.0f, 1.0f, 1.0f, split, 8), 0);

  race->slots[0].car = nullptr;
  CurrentRace = nullptr;
  CurrentWorld = nullptr;
  RacePhase = RP_NONE;
}

TEST_F(DashboardPicture, DialsSteeringArcAndPedalBars) {
  SetColour(&CfgClockText, 200, 200, 200);
  SetColour(&CfgClockNeedle, 200, 16, 16);
  CfgMilesKM = 1;
  const float aspect = static_cast<float>(kW) / kH;

  Dial speed;
  speed.range = 180;
  speed.step = 5;
  speed.style = DIAL_EVERY_FOURTH;
  speed.centreX = 0.55f;
  speed.centreY = 0.2f;
  speed.radiusX = 0.3f;
  speed.radiusY = 0.3f * aspect / 1.36f;
  speed.value = 90.0f;
  DrawDial(speed, 1.6f, 1.0f);

  static char gear[] = "3";
  Dial revs;
  revs.range = 8;
  revs.step = 1;
  revs.redFrom = 6;
  revs.style = DIAL_HALF_STEPS;
  revs.centreX = -0.45f;
  revs.centreY = 0.2f;
  revs.radiusX = 0.3f;
  revs.radiusY = 0.3f * aspect / 1.36f;
  revs.label = gear;
  revs.value = 3.5f;
  DrawDial(revs, 2.0f, 1.0f);

  Dial boost;
  boost.range = 15;
  boost.step = 1;
  boost.style = DIAL_TENTHS;
  boost.centreX = 0.05f;
  boost.centreY = -0.35f;
  boost.radiusX = 0.14f;
  boost.radiusY = 0.14f * aspect / 1.36f;
  boost.value = 6.0f;
  DrawDial(boost, 1.2f, 2.0f);

  Dial digital;
  digital.style = DIAL_DIGITAL;
  digital.centreX = -0.1f;
  digital.centreY = -0.75f;
  digital.radiusX = 0.16f;
  digital.value = 123.0f / 3.6f;
  DrawDial(digital, 1.0f, 1.0f);

  const float steering[3] = {0.3f, -0.2f, 0.7f};
  DrawSteerIndicator(steering, 1.0f);
  DrawControlBars(0.5f, 0.25f, 0.75f, 1.0f, 1.0f, 1.0f);
  const std::vector<Rgb> px = ReadBack();
  Save(px, "dashboard");

  const Rgb text{200, 200, 200}, needle{200, 16, 16};
  // The needle of the speedometer at 90 of 180: half-way along its length.
  auto layout = std::make_unique<DialLayout>();
  LayoutDial(speed, 1.6f, 1.0f, layout.get());
  const DialQuad& n = layout->needle;
  const float mx = (n.x[0] + n.x[1] + n.x[2] + n.x[3]) / 4, my = (n.y[0] + n.y[1] + n.y[2] + n.y[3]) / 4;
  const Rgb mid = At(px, (mx + (n.x[1] + n.x[2]) / 2) / 2, (my + (n.y[1] + n.y[2]) / 2) / 2);
  EXPECT_EQ(mid.r, needle.r);
  EXPECT_EQ(mid.g, needle.g);
  // Its first mark (lower left) in the text colour, the rev counter's last mark red.
  const DialQuad& first = layout->marks[0];
  const Rgb mark = At(px, (first.x[0] + first.x[1] + first.x[2] + first.x[3]) / 4,
                      (first.y[0] + first.y[1] + first.y[2] + first.y[3]) / 4);
  EXPECT_EQ(mark.r, text.r);
  EXPECT_EQ(mark.b, text.b);
  LayoutDial(revs, 2.0f, 1.0f, layout.get());
  const DialQuad& last = layout->marks[layout->markCount - 1];
  const Rgb redMark =
      At(px, (last.x[0] + last.x[1] + last.x[2] + last.x[3]) / 4, (last.y[0] + last.y[1] + last.y[2] + last.y[3]) / 4);
  EXPECT_EQ(redMark.r, 200);
  EXPECT_EQ(redMark.g, 16);
  // The caption inside the rev counter and the labels round it.
  EXPECT_GT(Count(px, revs.centreX - 0.06f, revs.centreY - 0.12f, revs.centreX + 0.06f, revs.centreY + 0.12f, text, 8),
            30);
  // The digital read-out left of its centre.
  EXPECT_GT(Count(px, -0.4f, -0.85f, -0.1f, -0.65f, text, 8), 100);
  // The pedal bars, right to left: throttle full, brake, clutch, handbrake.
  const struct {
    float x, y;
    Rgb colour;
  } bars[] = {{0.985f, 0.85f, {160, 255, 160}},
              {0.955f, 0.9f, {250, 140, 120}},
              {0.925f, 0.97f, {160, 160, 255}},
              {0.895f, 0.95f, {150, 150, 150}}};
  for (const auto& b : bars) {
    const Rgb p = At(px, b.x, b.y);
    EXPECT_EQ(p.r, b.colour.r) << b.x;
    EXPECT_EQ(p.g, b.colour.g) << b.x;
    EXPECT_EQ(p.b, b.colour.b) << b.x;
  }
  EXPECT_NE(At(px, 0.955f, 0.8f).g, 140) << "the brake bar is 0.15 high";
  // The steering arc's top near the bottom edge, in the text colour.
  EXPECT_GT(Count(px, -0.4f, 0.76f, 0.4f, 0.8f, text, 8), 50);
  // The marker of the steering asked for (left, 0.3 of the lock) and the
  // black one of the wheels (right, 0.2 of it).
  EXPECT_GT(Count(px, -0.3f, 0.76f, -0.1f, 0.86f, needle, 8), 3);
  EXPECT_GT(Count(px, 0.05f, 0.76f, 0.25f, 0.86f, Rgb{0, 0, 0}, 8), 3);
}

}  // namespace
