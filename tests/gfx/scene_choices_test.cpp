// The scene's background clear, fog switch and "Screen Clear" sky plans.
#include <gtest/gtest.h>

#include "gfx/scene_choices.h"

namespace {

// Feeds plain integers to BackgroundNeedsClear, SceneFogOn and PlanSky and compares the flags they
// return, with no device or race set up.
TEST(SceneChoices, OnlyMenusAndScreensOverTheViewClearTheBackground) {
  struct Case { int mode, clear; };
  for (Case c : {Case{0, 1}, {1, 1}, {2, 0}, {3, 0}}) EXPECT_EQ(BackgroundNeedsClear(c.mode), c.clear) << c.mode;
}

TEST(SceneChoices, FogNeedsHazeTheSchemesFogAndNeitherTheHighNorTheTvView) {
  struct Case { int haze; uint32_t flags; int view, on; };
  // Bit 0 of the flags is the one that counts: 3 passes and 2 fails. Views 1 and 2 block the fog
  // even with haze and that bit set.
  for (Case c : {Case{1, 1, 0, 1}, {1, 3, 3, 1}, {1, 1, 4, 1}, {1, 1, 1, 0}, {1, 1, 2, 0}, {0, 1, 0, 0},
                 {1, 2, 0, 0}}) {
    EXPECT_EQ(SceneFogOn(c.haze, c.flags, c.view), c.on) << c.haze << " " << c.flags << " " << c.view;
  }
}

TEST(SceneChoices, ScreenClearTwoNeverDrawsADomeAndOneNeverTheLowerHalf) {
  SkyPlan full = PlanSky(0, 3, 1);
  EXPECT_EQ(full.clearFirst, 0);
  EXPECT_EQ(full.upperDome, 1);
  EXPECT_EQ(full.lowerDome, 1);
  EXPECT_EQ(full.depthWrites, 1);

  // Mode 1 clears first, then draws the upper dome alone without depth writes. The clear takes the
  // fog colour only when bit 1 of the second argument and the third argument are both set.
  SkyPlan upper = PlanSky(1, 3, 1);
  EXPECT_EQ(upper.clearFirst, 1);
  EXPECT_EQ(upper.clearToFog, 1);
  EXPECT_EQ(upper.upperDome, 1);
  EXPECT_EQ(upper.lowerDome, 0);
  EXPECT_EQ(upper.depthWrites, 0);
  EXPECT_EQ(PlanSky(1, 3, 0).clearToFog, 0) << "fog off: the ground colour";
  EXPECT_EQ(PlanSky(1, 1, 1).clearToFog, 0) << "without bit 1: the ground colour";
  EXPECT_EQ(PlanSky(1, 1, 1).clearToSky, 0);

  SkyPlan plain = PlanSky(2, 3, 1);
  EXPECT_EQ(plain.clearFirst, 1);
  EXPECT_EQ(plain.clearToSky, 1);
  EXPECT_EQ(plain.upperDome, 0);
  EXPECT_EQ(plain.lowerDome, 0);
}

}  // namespace
