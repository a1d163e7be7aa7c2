/*
 * Checks how bindings turn controller, mouse and key state into driving input. The tests set a
 * device position or a key, call ReadAxes or IsControlDown, and look at the result, which for axes
 * is left in the global Bindings. ReadAxes takes in a moved axis by itself, whereas a changed
 * button needs PollControllers first. Pedals run from 0 to 1 and steering and look axes from -1 to
 * 1, and the pedal mode decides which axes feed the pedals. The fixture needs the fake device
 * added before the controllers are started and the axis ranges set after that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/control_bindings.h"
#include "input/game_controllers.h"
#include "base/config.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/command_line.h"
#include "base/config.h"
#include "base/crc32.h"
#include "gfx/device_caps.h"
#include "base/fixed_math.h"
#include "input/game_controllers.h"
#include "input/head_tracking.h"
#include "base/language.h"
#include "sound/sound_output.h"
#include "sound/sound_samples.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "app/window_messages.h"
#include "support/fake_controllers.h"
#include "support/temp_folder.h"

namespace {

// One fake wheel with X, Y, Z, X rotation and Y rotation, acquired.
class Bound : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFakeInput(true);
    CfgUseFF = 0;
    // With the lock on, readings are held within the ranges set below and do not widen them.
    CalibrationLock = 1;
    CfgCombinedNonLinear = 0.0f;
    SetDefaultBindings();
    FakeDeviceLayout layout = WheelLayout();
    layout.axes = 5;
    wheel_ = AddFakeDevice(layout);
    ASSERT_EQ(StartDirectInput(), 0);
    PollControllers();  // acquires
    // The ranges are set by hand once the axes exist. With -1000..1000 a value v has the centred
    // value v / 1000 and the fraction (v + 1000) / 2000.
    for (int i = 0; i < 5; ++i) {
      Axes[i].min = -1000;
      Axes[i].max = 1000;
    }
    std::memset(KeyState, 0, sizeof KeyState);
  }
  void TearDown() override {
    // Stopped while the fake input is still in place, so that the open devices are released to the
    // fake that supplied them.
    StopDirectInput();
    UseFakeInput(false);
  }

  // Sets the axis to a value in -1000..1000 (its centred value is v / 1000).
  void Move(int axis, int v) { SetFakeAxis(wheel_, axis, RawFor(v)); }

  TempFolder dir_;
  int32_t wheel_ = 0;
};

// A sample of the controls, with -1 for no key or no button; the axis functions are checked in
// full below.
TEST(ControlBindingsDefaults, MatchTheControlTable) {
  SetDefaultBindings();
  struct Row {
    int control, key, button;
  } rows[] = {
      {CONTROL_STEER_LEFT, 259, -1}, {CONTROL_STEER_RIGHT, 258, -1}, {CONTROL_STEER_FAST, -1, -1},
      {CONTROL_ACCELERATE, 1, 0},    {CONTROL_BRAKE, 2, 1},          {CONTROL_LEFT_VIEW, 'W', 2},
      {CONTROL_CLUTCH, 'C', 7},      {CONTROL_RESET_CAR, 32, 11},    {CONTROL_ZOOM_OUT, '6', 13},
      {CONTROL_REVERSE, -1, 14},     {CONTROL_SEVENTH, -1, 21},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Bindings.key[r.control], r.key) << r.control;
    EXPECT_EQ(Bindings.button[r.control], r.button) << r.control;
  }
  // Functions 1 and 2 share axis 1 by default, and those from index 4 on start unbound.
  const int32_t axes[AXIS_FN_COUNT] = {0, 1, 1, 2, -1, -1, -1, -1, -1};
  for (int i = 0; i < AXIS_FN_COUNT; ++i) {
    EXPECT_EQ(Bindings.axis[i], axes[i]) << i;
    EXPECT_EQ(Bindings.invert[i], 0) << i;
  }
  EXPECT_EQ(Bindings.pedalMode, PEDALS_COMBINED);
  EXPECT_EQ(Bindings.steer, 0.0f);
  EXPECT_STREQ(ControlName(CONTROL_SEVENTH), "Seventh");
  EXPECT_STREQ(AxisFunctionName(AXIS_FN_COMBINED), "Thr / Brk Combined");
}

// The negative half of the axis is throttle and the positive half brake, so at most one of them is
// above 0. Inverting swaps the halves: -500 becomes 500 and gives brake 0.5.
TEST_F(Bound, TheCombinedAxisSplitsIntoThrottleAndBrake) {
  struct Case {
    int value;
    int invert;
    float throttle, brake;
  } cases[] = {
      {-1000, 0, 1.0f, 0.0f}, {1000, 0, 0.0f, 1.0f}, {0, 0, 0.0f, 0.0f},
      {-250, 0, 0.25f, 0.0f}, {1000, 1, 1.0f, 0.0f}, {-500, 1, 0.0f, 0.5f},
  };
  for (const Case& c : cases) {
    Bindings.invert[AXIS_FN_COMBINED] = c.invert;
    Move(1, c.value);
    ReadAxes();
    EXPECT_FLOAT_EQ(Bindings.throttle, c.throttle) << c.value << " invert " << c.invert;
    EXPECT_FLOAT_EQ(Bindings.brake, c.brake) << c.value << " invert " << c.invert;
  }
}

TEST_F(Bound, CombinedNonLinearBendsBothPedals) {
  CfgCombinedNonLinear = 0.5f;
  Move(1, -500);
  ReadAxes();
  // Half the travel, bent by 0.5, equals an even blend of 0.5 and its cube: 0.5 * 0.5 + 0.5 *
  // 0.125 = 0.3125.
  EXPECT_FLOAT_EQ(Bindings.throttle, 0.3125f);
  // Despite its name the setting acts on separate pedals too. Full travel is unchanged because 1
  // cubed is still 1.
  Bindings.pedalMode = PEDALS_SEPARATE;
  Bindings.axis[AXIS_FN_THROTTLE] = 3;
  Bindings.axis[AXIS_FN_BRAKE] = 4;
  Move(3, 1000);  // fraction 1 stays 1
  Move(4, 0);     // fraction 0.5
  ReadAxes();
  EXPECT_FLOAT_EQ(Bindings.throttle, 1.0f);
  EXPECT_FLOAT_EQ(Bindings.brake, 0.3125f);
}

// Axis 2 serves two functions at once. At -500 the brake takes the fraction 0.25, while the look
// heading takes the centred -0.5 and inverts it to 0.5.
TEST_F(Bound, SeparatePedalsAndTheOtherAxesReadFractionsAndCentredValues) {
  Bindings.pedalMode = PEDALS_SEPARATE;
  Bindings.axis[AXIS_FN_THROTTLE] = 1;
  Bindings.axis[AXIS_FN_BRAKE] = 2;
  Bindings.axis[AXIS_FN_CLUTCH] = 3;
  Bindings.invert[AXIS_FN_CLUTCH] = 1;
  Bindings.axis[AXIS_FN_HANDBRAKE] = 4;
  Bindings.axis[AXIS_FN_LOOK_HEADING] = 2;
  Bindings.invert[AXIS_FN_LOOK_HEADING] = 1;
  Bindings.invert[AXIS_FN_STEER] = 1;
  Move(0, 400);
  Move(1, 1000);
  Move(2, -500);
  Move(3, -1000);  // an inverted clutch at its minimum is fully pressed
  Move(4, 500);
  ReadAxes();
  EXPECT_FLOAT_EQ(Bindings.steer, -0.4f);
  EXPECT_FLOAT_EQ(Bindings.throttle, 1.0f);
  EXPECT_FLOAT_EQ(Bindings.brake, 0.25f);
  EXPECT_FLOAT_EQ(Bindings.clutch, 1.0f);
  EXPECT_FLOAT_EQ(Bindings.handbrake, 0.75f);
  EXPECT_FLOAT_EQ(Bindings.lookHeading, 0.5f);
  EXPECT_EQ(Bindings.lookPitch, 0.0f) << "unbound";
  EXPECT_EQ(Bindings.lookRoll, 0.0f);
}

TEST_F(Bound, PedalsOnButtonsOrAnUnboundCombinedAxisLeaveNoAxisPedal) {
  Bindings.throttle = 0.7f;
  Bindings.brake = 0.2f;
  // Mode 2 is neither combined nor separate, so ReadAxes must not write the pedals. The axis is at
  // full throttle, so a stray write would turn 0.7 into 1.0.
  Bindings.pedalMode = 2;
  Move(1, -1000);
  ReadAxes();
  EXPECT_EQ(Bindings.throttle, 0.7f) << "left to the buttons";
  EXPECT_EQ(Bindings.brake, 0.2f);
  Bindings.pedalMode = PEDALS_COMBINED;
  // Unlike mode 2, a combined mode without an axis does write the pedals, setting both to 0 so
  // that no old value sticks.
  Bindings.axis[AXIS_FN_COMBINED] = AXIS_NONE;
  ReadAxes();
  EXPECT_EQ(Bindings.throttle, 0.0f);
  EXPECT_EQ(Bindings.brake, 0.0f);
}

TEST_F(Bound, TheMouseCanSteer) {
  ScreenWidth = 1000;
  // 750 of 1000 is the fraction 0.75, and 2 * 0.75 - 1 gives 0.5.
  Mouse.x = 750;
  Bindings.axis[AXIS_FN_STEER] = AXIS_MOUSE_X;
  ReadAxes();
  EXPECT_FLOAT_EQ(Bindings.steer, 0.5f);
}

TEST_F(Bound, NothingIsRecomputedWhileTheControllersAreStopped) {
  Move(0, 1000);
  ReadAxes();
  ASSERT_FLOAT_EQ(Bindings.steer, 1.0f);
  // The last steering value has to survive the stop. TearDown stops a second time, so
  // StopDirectInput must accept being called when already stopped.
  StopDirectInput();
  ReadAxes();
  EXPECT_FLOAT_EQ(Bindings.steer, 1.0f);
}

// A bound button counts whatever alsoKey says, while a bound key counts only when alsoKey is set.
TEST_F(Bound, ControlsAreDownByTheirButtonOrWhenAskedTheirKey) {
  SetFakeButton(wheel_, 1, true);  // brake's default button
  PollControllers();
  KeyState['W'] = 1;  // left view's key
  // Entry 0 is held down so that an unbound key wrongly looked up there would show as pressed.
  KeyState[0] = 1;
  Bindings.key[CONTROL_HORN] = -1;
  Bindings.button[CONTROL_HORN] = -1;
  Bindings.key[CONTROL_FLASH] = 300;     // beyond the key states
  Bindings.button[CONTROL_FLASH] = 400;  // beyond the button states
  struct Case {
    int control, alsoKey, down;
  } cases[] = {
      {CONTROL_BRAKE, 0, 1},     {CONTROL_BRAKE, 1, 1},      {CONTROL_LEFT_VIEW, 1, 1},
      {CONTROL_LEFT_VIEW, 0, 0}, {CONTROL_HORN, 1, 0},       {CONTROL_FLASH, 1, 0},
      {CONTROL_ACCELERATE, 1, 0}, {-1, 1, 0},                {CONTROL_COUNT, 1, 0},
  };
  // The table ends with -1 and CONTROL_COUNT, the first values outside the control range, which
  // must read as not down. CONTROL_ACCELERATE is in range and bound to key 1 and button 0, neither
  // of which is held.
  for (const Case& c : cases) EXPECT_EQ(IsControlDown(c.control, c.alsoKey), c.down) << c.control << "/" << c.alsoKey;
}

}  // namespace
