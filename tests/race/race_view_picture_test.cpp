// The race view of a headless race drawn by the OpenGL device under SDL's
// offscreen driver: the start lights, the car in the chase view with the
// timing panel and the dials, and the results table after the finish. The
// pictures go to build/pictures/ ("race_start_lights.png",
// "race_start_green.png", "race_chase_view.png", "race_results.png") for a
// look; the test checks that each holds more than one colour, that the
// ground below the horizon is lit, that the timing panel shows the
// lap time the race holds for the car, and that the panel's best-lap line
// and the results table are drawn where their layouts put them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/language.h"
#include "gfx/display_mode_push.h"
#include "gfx/display_mode_stack.h"
#include "gfx/scene_choices.h"
#include "gfx/scene/view_mode_apply.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_texts_state.h"
#include "base/race_time_format.h"
#include "race/race_view_fixture.h"
#include "race/session_hud.h"
#include "race/timing_panel.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

using namespace race_view;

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

// Pixels of the rectangle that show a lit start lamp: bright red (channel
// 0) or bright green (channel 1), the other two channels low.
int LampPixels(const std::vector<uint8_t>& rgb, int channel, float x0, float y0, float x1, float y1) {
  int n = 0;
  for (int y = PY(y0); y < PY(y1); ++y)
    for (int x = PX(x0); x < PX(x1); ++x) {
      const uint8_t* p = &rgb[(y * kW + x) * 3];
      const int other = channel == 0 ? 1 : 0;
      if (p[channel] > 170 && p[other] < 110 && p[2] < 110) ++n;
    }
  return n;
}

class E2eRaceViewPictures : public RaceViewFixture {};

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
  // Below the horizon, beside the car and the texts over it, the road, the
  // grass and the ground beyond them are lit by the light scheme: nothing
  // there is black.
  EXPECT_EQ(DarkPixels(start, -1.0f, -0.3f, -0.35f, 0.3f, 16), 0);
  EXPECT_EQ(DarkPixels(start, 0.35f, -0.3f, 1.0f, 0.3f, 16), 0);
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

// From the pole place, in the view a race starts in (the driver's view,
// no start-light panel), the gantry's lamps are in sight: dark before the
// sequence, then one, two and three red lamps, then the green one alone.
TEST_F(E2eRaceViewPictures, TheGantrysLightsCountDownInTheDriversView) {
  rig_->MakeRace(2);
  ASSERT_TRUE(rig_->LoadWorld());
  CurrentWorld->ApplyLightScheme(1);
  ASSERT_EQ(CfgEditorOptions & 0x10, 0) << "the start-light panel is off by default";
  GameSession* session = rig_->Start();
  ASSERT_NE(session, nullptr);
  ASSERT_EQ(ViewMode, 3) << "a race starts in the driver's view";
  rig_->HoldStill();
  ASSERT_TRUE(rig_->RunUntil([session] { return !session->startHold; }, 1000));
  const char* names[5] = {"gantry_dark", "gantry_red1", "gantry_red2", "gantry_red3", "gantry_green"};
  int red[5] = {}, green[5] = {};
  for (int state = 0; state <= 4; ++state) {
    ASSERT_TRUE(rig_->RunUntil([state] { return CurrentWorld->lightState == state; }, 1000)) << state;
    const std::vector<uint8_t> rgb = Shoot(names[state]);
    // Above the horizon, right of the track map in the corner.
    red[state] = LampPixels(rgb, 0, -0.6f, -0.9f, 0.6f, -0.15f);
    green[state] = LampPixels(rgb, 1, -0.6f, -0.9f, 0.6f, -0.15f);
  }
  EXPECT_LT(red[0], 5) << "no lamp lit before the sequence";
  EXPECT_LT(green[0], 5);
  EXPECT_GT(red[1], 40) << "one red lamp seen from the grid";
  for (int state = 2; state <= 3; ++state) EXPECT_GT(red[state], red[state - 1] + 30) << "lamp " << state;
  EXPECT_LT(green[3], 5);
  EXPECT_LT(red[4], 5) << "green switches the red lamps off";
  EXPECT_GT(green[4], 40) << "the green lamp seen from the grid";
}

}  // namespace
