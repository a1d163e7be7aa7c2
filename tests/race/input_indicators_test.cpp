// The steering arc with its two markers and the four pedal bars.
#include "race/input_indicators.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/config.h"
#include "gfx/colour.h"
#include "gfx/engine/display_setup.h"

namespace {

// Checks the shapes of the steering arc, its markers and the pedal bars as numbers, without
// drawing: a test hands chosen inputs to a layout function and compares the corners and packed
// colours that come back. The fixture fixes the window at 800 by 600, because the arc is narrowed
// by height over width, here 0.75, to look round on screen, and puts the shared size back
// afterwards. The bars need no fixture, as their expected places do not involve the window.
class SteerIndicator : public ::testing::Test {
 protected:
  void SetUp() override {
    savedW_ = ScreenWidth;
    savedH_ = ScreenHeight;
    ScreenWidth = 800;
    ScreenHeight = 600;
  }
  void TearDown() override {
    ScreenWidth = savedW_;
    ScreenHeight = savedH_;
  }
  int savedW_ = 0, savedH_ = 0;
};

TEST_F(SteerIndicator, ZeroSteeringPutsTheMarkerStraightUp) {
  const float indicator[3] = {0.0f, 0.0f, 0.7f};
  SteerIndicatorLayout layout;
  LayoutSteerIndicator(indicator, 1.0f, &layout);
  for (const DialQuad& m : layout.markers) {
    EXPECT_NEAR(m.x[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m.x[1], 0.0f, 1e-6f);
    EXPECT_NEAR(m.y[0], 2.5f - 1.702f, 1e-5f);
    EXPECT_NEAR(m.y[1], 2.5f - 1.718f, 1e-5f);
    EXPECT_GT(m.x[2], 0.0f) << "the marker spans towards the right";
  }
  EXPECT_EQ(layout.markers[0].colour, PackColour(0, 0, 0));
  EXPECT_EQ(layout.markers[1].colour, PackColour(CfgClockNeedle.r, CfgClockNeedle.g, CfgClockNeedle.b));
  // The arc's top shows near the bottom edge, moved up with the base.
  LayoutSteerIndicator(indicator, 0.75f, &layout);
  // The arc's centre lies 1.5 below the base passed in, so 1.0 gives 2.5 and 0.75 gives 2.25; y
  // grows downwards.
  EXPECT_NEAR(layout.markers[0].y[0], 2.25f - 1.702f, 1e-5f);
}

TEST_F(SteerIndicator, FullLockReachesTheArcEndsAndTheArcIsRoundOnScreen) {
  EXPECT_FLOAT_EQ(SteerMarkerAngle(0.35f, 0.7f), -0.06f * 3.14159265f);
  EXPECT_FLOAT_EQ(SteerMarkerAngle(-0.7f, 0.7f), STEER_ARC_HALF);
  // A lock of zero gives a zero angle rather than a division by zero.
  EXPECT_FLOAT_EQ(SteerMarkerAngle(0.5f, 0.0f), 0.0f);
  // Asked for: full left lock; actual: half right.
  const float indicator[3] = {0.7f, -0.35f, 0.7f};
  SteerIndicatorLayout layout;
  LayoutSteerIndicator(indicator, 1.0f, &layout);
  const float r = 1.702f;
  // Left steering is positive while x grows to the right, hence the minus. The markers are in the
  // opposite order to the inputs: indicator[0] ends up in markers[1].
  EXPECT_NEAR(layout.markers[1].x[0], -0.75f * r * std::sin(STEER_ARC_HALF), 1e-5f) << "asked for, to the left";
  EXPECT_NEAR(layout.markers[0].x[0], 0.75f * r * std::sin(0.06f * 3.14159265f), 1e-5f) << "actual, to the right";
  // Twelve segments from the left end to the right end, 0.75 as wide as high.
  EXPECT_NEAR(layout.arc[0].x[0], -0.75f * 1.704f * std::sin(STEER_ARC_HALF), 1e-5f);
  EXPECT_NEAR(layout.arc[STEER_ARC_SEGMENTS - 1].x[2], 0.75f * 1.716f * std::sin(STEER_ARC_HALF), 1e-5f);
  for (int i = 1; i < STEER_ARC_SEGMENTS; ++i) EXPECT_NEAR(layout.arc[i].x[0], layout.arc[i - 1].x[3], 1e-6f);
}

TEST(ControlBars, FourBarsLeftwardsFromXStandingOnY) {
  ControlBar bars[4];
  // The bars take the inputs from last to first, 0.03 wide and 0.2 high at full input: 0.75 gives
  // bars[1] a height of 0.15.
  LayoutControlBars(0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 0.9f, bars);
  const struct {
    float x0, x1, height;
    uint32_t colour;
  } want[4] = {{0.97f, 1.0f, 0.2f, PackColour(160, 255, 160)},
               {0.94f, 0.97f, 0.15f, PackColour(250, 140, 120)},
               {0.91f, 0.94f, 0.1f, PackColour(160, 160, 255)},
               {0.88f, 0.91f, 0.05f, PackColour(150, 150, 150)}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(bars[i].x0, want[i].x0, 1e-6f) << i;
    EXPECT_NEAR(bars[i].x1, want[i].x1, 1e-6f) << i;
    EXPECT_FLOAT_EQ(bars[i].y1, 0.9f) << i;
    EXPECT_NEAR(bars[i].y1 - bars[i].y0, want[i].height, 1e-6f) << i;
    EXPECT_EQ(bars[i].colour, want[i].colour) << i;
  }
}

}  // namespace
