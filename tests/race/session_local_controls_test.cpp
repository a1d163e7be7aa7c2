// Local control sampling: the mouse, axis, keyboard, H-shifter and reset
// cases that decide a control item.
#include <gtest/gtest.h>

#include <cstring>

#include "base/config.h"
#include "input/control_bindings.h"
#include "app/frame_loop.h"
#include "input/game_controllers.h"
#include "app/main_window.h"
#include "app/window_messages.h"
#include "gfx/engine/display_setup.h"
#include "race/game_session.h"
#include "race/local_controls.h"
#include "vehicle/car.h"

namespace {

// A bare session and car, with no race or world. The sampling functions take their input from
// global bindings, key and button states and Cfg values, so SetUp gives these a known state before
// each test. TearDown puts back only the keys, the buttons and the control type, so a test that
// depends on another setting has to set it itself.
class LocalControls : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultBindings();
    std::memset(KeyState, 0, sizeof KeyState);
    std::memset(ButtonStates, 0, sizeof ButtonStates);
    Bindings.steer = Bindings.throttle = Bindings.brake = 0.0f;
    CfgControlType = 1;
    CfgSteerKB = 0;
    CfgSteerSmooth = 0.0f;
    CfgSpeedSteerReductionWM = 0.0f;
    CfgDualAxis = 0;
    CfgShiftMode = 1;
    FrameMs = 20;
    session.localCar = &car;
    session.viewedCar = &car;
  }
  void TearDown() override {
    std::memset(KeyState, 0, sizeof KeyState);
    std::memset(ButtonStates, 0, sizeof ButtonStates);
    CfgControlType = 0;
  }
  void Press(int control, bool down) {
    const int key = Bindings.key[control];
    // A negative key means the control has none bound; the press is then dropped without a
    // failure.
    if (key >= 0) KeyState[key] = down ? 1 : 0;
  }
  Car car;
  GameSession session{};
};

TEST_F(LocalControls, MouseSteeringAtTheWindowEdgesGivesOneAndTheTop) {
  CfgControlType = 0;
  CfgMouseNonLinear = 0.8f;
  ScreenWidth = 800;
  Mouse.x = 0;
  // The range 1 to 0xFFFF lies evenly about the centre 0x8000, with 32767 steps to each side.
  EXPECT_EQ(SampleSteer(&session), 1);
  Mouse.x = 800;
  EXPECT_EQ(SampleSteer(&session), 0xFFFF);
  Mouse.x = 400;
  EXPECT_EQ(SampleSteer(&session), 0x8000);
}

TEST_F(LocalControls, PedalAxesHaveAFivePercentDeadZone) {
  struct Case {
    float axis;
    // 0.05 and 0.95 still count as fully released and fully pressed.
    uint16_t level;
  } cases[] = {{0.0f, 0}, {0.05f, 0}, {0.95f, 65535}, {1.0f, 65535}};
  for (const Case& c : cases) {
    Bindings.throttle = Bindings.brake = c.axis;
    EXPECT_EQ(SampleThrottle(&session, 0.02f), c.level) << c.axis;
    EXPECT_EQ(SampleBrake(&session, 0.02f), c.level) << c.axis;
  }
  // Nothing while the start hold lasts.
  session.startHold = 1;
  // The last case left both axes at 1.0, so this 0 comes from the hold alone.
  EXPECT_EQ(SampleThrottle(&session, 0.02f), 0);
  EXPECT_EQ(SampleSteer(&session), 0x8000);
}

TEST_F(LocalControls, BothSteeringKeysKeepTheKeyboardAngle) {
  CfgControlType = 0;
  CfgSteerKB = 1;
  CfgKBSteerRate = 0.4f;
  CfgKBReturnRate = 0.2f;
  CfgSpeedSteerReductionKB = 0.0f;
  car.maxLock = 0.5f;
  session.keyboardSteer = 0.2f;
  Press(CONTROL_STEER_LEFT, true);
  Press(CONTROL_STEER_RIGHT, true);
  SampleSteer(&session);
  // With both keys down the angle neither turns nor falls back at the return rate.
  EXPECT_FLOAT_EQ(session.keyboardSteer, 0.2f);
  Press(CONTROL_STEER_RIGHT, false);
  SampleSteer(&session);
  EXPECT_GT(session.keyboardSteer, 0.2f);  // towards the left lock
}

TEST_F(LocalControls, TheHShifterSelectsAtMostTheTopGear) {
  CfgShiftMode = 2;
  car.gearSlotCount = 7;  // reverse, neutral and five forward gears
  EXPECT_EQ(SampleGearSelect(&session), 1);  // nothing held: neutral
  // First gear is item 2, so seventh would be 8; seven slots end at item 6.
  Bindings.button[CONTROL_SEVENTH] = 20;
  ButtonStates[20] = 1;
  EXPECT_EQ(SampleGearSelect(&session), 6);  // fifth gear
  ButtonStates[20] = 0;
  Bindings.button[CONTROL_FIRST] = 21;
  ButtonStates[21] = 1;
  EXPECT_EQ(SampleGearSelect(&session), 2);
  CfgShiftMode = 1;
  // The button for first is still held, but outside shift mode 2 it selects nothing and 255 is
  // given.
  EXPECT_EQ(SampleGearSelect(&session), 255);
}

TEST_F(LocalControls, ResetActsOnANewPressOfASlowCarOnly) {
  session.resetLatch = 1;  // held since the start
  car.speed = 1.0f;
  Press(CONTROL_RESET_CAR, true);
  SampleLocalControls(&session);
  EXPECT_EQ(session.controls.item[CC_RESET], 0);
  // Each attempt needs a sampled release before it, or the next press would not count as new.
  Press(CONTROL_RESET_CAR, false);
  SampleLocalControls(&session);
  car.speed = 3.0f;
  Press(CONTROL_RESET_CAR, true);
  SampleLocalControls(&session);
  EXPECT_EQ(session.controls.item[CC_RESET], 0);
  Press(CONTROL_RESET_CAR, false);
  SampleLocalControls(&session);
  car.speed = 1.0f;
  Press(CONTROL_RESET_CAR, true);
  SampleLocalControls(&session);
  EXPECT_EQ(session.controls.item[CC_RESET], 1);
  SampleLocalControls(&session);  // still held: once only
  EXPECT_EQ(session.controls.item[CC_RESET], 0);
}

// The values fit (1 - k) * x + k * x^3: for x = -1 and k = 0.6, -0.4 - 0.6 = -1, so full lock is
// kept.
TEST(ResponseCurve, IsCubicBlendAndIdentityAtZero) {
  EXPECT_FLOAT_EQ(ApplyResponseCurve(0.5f, 0.0f), 0.5f);
  EXPECT_FLOAT_EQ(ApplyResponseCurve(0.5f, 1.0f), 0.125f);
  EXPECT_FLOAT_EQ(ApplyResponseCurve(-1.0f, 0.6f), -1.0f);
}

}  // namespace
