// The look of the in-car view: the head tracker's stale data, the look
// axes and held angles.
#include "gfx/scene/camera_cockpit.h"
#include "base/sim_math.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/config.h"
#include "input/control_bindings.h"
#include "base/game_clock.h"
#include "input/head_tracking.h"
#include "platform/headtracker.h"
#include "race/game_session.h"

namespace {


// Raw values are scaled so that 16383 is pi, which turns half of it into a heading of pi / 2.
// Pitch changes its sign: -16383 would be +pi before the limit.
TEST(HeadTrackerLook, AFrozenSignatureStopsTurningTheViewAfterThirtyFrames) {
  uint16_t last = 0, stale = 0;
  HeadTrackerData data{};
  data.frame = 7;
  data.yaw = 16383.0f / 2.0f;
  data.pitch = -16383.0f;  // far up: the pitch is held to pi / 2
  LookAngles look{};
  ASSERT_EQ(HeadTrackerLook(data, &last, &stale, &look), 1);
  EXPECT_NEAR(look.heading, kPi / 2.0f, 1e-4f);
  EXPECT_NEAR(look.pitch, kPi * 0.5f, 1e-4f);
  EXPECT_EQ(last, 7);
  // These 29 repeats of frame 7 raise the stale count to 29, and the data still turns the view.
  for (int i = 1; i < 30; ++i) EXPECT_EQ(HeadTrackerLook(data, &last, &stale, &look), 1) << i;
  LookAngles kept{0.25f, 0.1f, 0.0f};
  EXPECT_EQ(HeadTrackerLook(data, &last, &stale, &kept), 0) << "the thirtieth repeat is stale";
  EXPECT_EQ(kept.heading, 0.25f) << "the base look stays";
  EXPECT_EQ(stale, 30);
  data.frame = 8;
  EXPECT_EQ(HeadTrackerLook(data, &last, &stale, &look), 1) << "a new signature turns it again";
  EXPECT_EQ(stale, 0);
}

TEST(HeadTrackerLook, LostTrackingAndLookDownAreHandled) {
  uint16_t last = 0, stale = 0;
  HeadTrackerData data{};
  data.frame = 1;
  data.status = 1;
  LookAngles look{};
  EXPECT_EQ(HeadTrackerLook(data, &last, &stale, &look), 0) << "the head is not seen";
  // Lost tracking sets the count straight to its limit instead of counting up to it, so the view
  // is released at once.
  EXPECT_EQ(stale, 30);
  data.status = 0;
  data.frame = 2;
  data.pitch = 16383.0f;  // far down: held to -0.133 pi
  data.yaw = -40000.0f;   // beyond the range: held to -pi
  ASSERT_EQ(HeadTrackerLook(data, &last, &stale, &look), 1);
  EXPECT_NEAR(look.pitch, -0.133f * kPi, 1e-4f);
  EXPECT_NEAR(look.heading, -kPi, 1e-4f);
}

// The look depends on program-wide settings, so each test starts with them neutral and TearDown
// puts the saved values back.
class CockpitLook : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Bindings;
    savedSteerLook_ = CfgSteerLook;
    savedTracker_ = HeadTrackerState;
    CfgSteerLook = 0;
    HeadTrackerState = 2;  // no tracker
    for (int& a : Bindings.axis) a = AXIS_NONE;
    game_ = std::make_unique<GameSession>();
  }
  void TearDown() override {
    Bindings = saved_;
    CfgSteerLook = savedSteerLook_;
    HeadTrackerState = savedTracker_;
  }
  ControlBindings saved_{};
  int32_t savedSteerLook_ = 0, savedTracker_ = 0;
  std::unique_ptr<GameSession> game_;
};

// The axis values are written straight into Bindings. An axis number other than AXIS_NONE only
// makes the look use them.
TEST_F(CockpitLook, TheLookAxesTurnTheHead) {
  game_->lookHeading = 0.2f;
  LookAngles look = CockpitLookAngles(game_.get(), 0.05f);
  EXPECT_FLOAT_EQ(look.heading, 0.2f) << "no axis bound: the heading base";
  EXPECT_FLOAT_EQ(look.pitch, 0.05f) << "and the base pitch";

  Bindings.axis[AXIS_FN_LOOK_HEADING] = 0;
  Bindings.lookHeading = 0.005f;
  look = CockpitLookAngles(game_.get(), 0.05f);
  EXPECT_FLOAT_EQ(look.heading, 0.2f) << "a look axis inside its dead zone";
  Bindings.lookHeading = -0.3f;
  look = CockpitLookAngles(game_.get(), 0.05f);
  // (0.2 + 0.3) times pi is pi / 2. The unbound and dead-zone cases above return the base 0.2 as
  // it is, without the factor.
  EXPECT_NEAR(look.heading, kPi * 0.5f, 1e-5f) << "heading base minus the look, times pi";

  Bindings.axis[AXIS_FN_LOOK_PITCH] = 1;
  Bindings.lookHeading = 0.5f;
  Bindings.lookPitch = -0.5f;
  Bindings.lookRoll = 2.0f;
  look = CockpitLookAngles(game_.get(), 0.05f);
  // With the pitch axis bound too, the bases no longer count: the heading is -0.5 times pi, where
  // the base 0.2 would have made it -0.3 times pi. A pitch of -0.5 gives half of pi / 2, and the
  // roll of 2 is held to 1 first.
  EXPECT_NEAR(look.heading, -kPi * 0.5f, 1e-5f);
  EXPECT_NEAR(look.pitch, kPi / 4.0f, 1e-5f);
  EXPECT_NEAR(look.roll, -kPi / 2.0f, 1e-5f) << "held to the range";
}

TEST_F(CockpitLook, HeldAnglesMoveSmoothlyToTheirTargets) {
  game_->viewAnglesHeld = 1;
  StartSmoothMove(&game_->angleMoves[0], 1.0f, 0.5f);
  const int32_t savedFrame = FrameMs;
  FrameMs = 250;
  // Each call moves the held angles on by FrameMs, so asking twice in one frame would double their
  // speed. Two calls of 250 ms make up the half second of the move.
  const LookAngles half = CockpitLookAngles(game_.get(), 0.0f);
  EXPECT_GT(half.heading, 0.0f);
  EXPECT_LT(half.heading, 1.0f);
  const LookAngles done = CockpitLookAngles(game_.get(), 0.0f);
  EXPECT_NEAR(done.heading, 1.0f, 1e-5f);
  // The fixture does not save FrameMs, so the test restores it itself.
  FrameMs = savedFrame;
}

}  // namespace
