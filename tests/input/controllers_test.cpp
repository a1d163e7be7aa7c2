/*
 * Drives the controller layer through fake devices, from start-up to force output and the
 * calibration file. Starting gives each opened controller a run of records in Axes and a block of
 * bytes in ButtonStates; each poll copies readings there, and GetAxisCentred and GetAxisFraction
 * scale them by the axis range. CalibrationLock decides whether a reading widens a range or is
 * held within it. Devices are added before the start, and a changed reading shows only after a
 * poll. All of this state is global, so the fixture resets what would otherwise carry over between
 * tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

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
#include "ui/message_list.h"
#include "platform/input.h"
#include "support/fake_controllers.h"
#include "support/temp_folder.h"

namespace {

class GameControllers : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFakeInput(true);
    CalibrationLock = 0;
    CfgUseFF = 1;
    CfgSkipFF = 0;
    CfgDeadZoneOff = 0;
    // Stopping the controllers keeps the axis ranges, so without this a range learned in one test
    // would reach the next.
    ResetAxisRanges();
    ClearMessages();
    // Puts a data/misc folder in place for the calibration file; the file written here is not
    // read.
    dir_.WriteFile("data/misc/.keep", "");
  }
  void TearDown() override {
    StopDirectInput();
    UseFakeInput(false);
  }

  TempFolder dir_;
};

// Starts the controllers and polls until each has been acquired (a poll
// that finds a controller not acquired acquires it and ends there).
int StartAndAcquire() {
  int result = StartDirectInput();
  // The start itself polls once, so N controllers get N + 1 polls: N that each acquire one, and a
  // last one that reads them all.
  for (int i = 0; i < ControllerCount; ++i) PollControllers();
  return result;
}

// A calibration file: header, mode, then the pairs given (the rest 0, 0).
std::string CalibrationFile(int version, int32_t mode, const std::vector<std::pair<int16_t, int16_t>>& pairs,
                            size_t cut = 0) {
  std::string s = "KVCALI";
  s += '\0';
  s += static_cast<char>(version);
  // The mode is stored as four bytes, lowest first, whatever the byte order of the host.
  for (int i = 0; i < 4; ++i) s += static_cast<char>((mode >> (8 * i)) & 0xFF);
  for (int i = 0; i < MAX_AXES; ++i) {
    // The filler pair 0, 0 has a minimum that is not below its maximum, so it does not count as a
    // calibration.
    int16_t lo = i < static_cast<int>(pairs.size()) ? pairs[i].first : 0;
    int16_t hi = i < static_cast<int>(pairs.size()) ? pairs[i].second : 0;
    for (int16_t v : {lo, hi}) {
      s += static_cast<char>(v & 0xFF);
      s += static_cast<char>((v >> 8) & 0xFF);
    }
  }
  // Dropping bytes from the end gives a file whose header is right but whose last pair is
  // incomplete.
  if (cut) s.resize(s.size() - cut);
  return s;
}

// The pad has one slider but gets records for two, so it takes four axes and the wheel starts at
// record 4.
TEST_F(GameControllers, EveryControllerGetsItsAxisRecordsAndButtonBytes) {
  FakeDeviceLayout pad;
  pad.axes = 2;
  pad.sliders = 1;
  pad.povs = 2;
  AddFakeDevice(pad);
  AddFakeDevice(WheelLayout());
  ASSERT_EQ(StartAndAcquire(), 0);
  EXPECT_EQ(DirectInputStarted, 1);
  ASSERT_EQ(ControllerCount, 2);
  ASSERT_EQ(AxisCount, 7);
  std::vector<int> kinds;
  for (int i = 0; i < AxisCount; ++i) kinds.push_back(Axes[i].kind);
  EXPECT_EQ(kinds, (std::vector<int>{AXIS_X, AXIS_Y, AXIS_SLIDER1, AXIS_SLIDER2, AXIS_X, AXIS_Y, AXIS_Z}));
  EXPECT_EQ(::Controllers[0].firstAxis, 0);
  EXPECT_EQ(::Controllers[1].firstAxis, 4);
  EXPECT_EQ(::Controllers[0].povCount, 2);
  EXPECT_EQ(::Controllers[0].buttonOffset, 0);
  // A controller's block is 32 button bytes plus 4 for each hat. The pad with two hats takes 40,
  // and the wheel with one hat takes 36 more, ending at 76.
  EXPECT_EQ(::Controllers[1].buttonOffset, 32 + 2 * 4);
  EXPECT_EQ(NextButtonOffset, 40 + 32 + 4);
}

// Having no device is a normal state: start and poll both return 0.
TEST_F(GameControllers, NoControllerIsNotAnError) {
  EXPECT_EQ(StartDirectInput(), 0);
  EXPECT_EQ(ControllerCount, 0);
  EXPECT_EQ(PollControllers(), 0);
}

TEST_F(GameControllers, LearningWidensTheRangeFromTheFirstReading) {
  int32_t id = AddFakeDevice(WheelLayout());
  // Set before the start so that the first value ever read is 200; a reading of 0 before it would
  // already have widened the range.
  SetFakeAxis(id, 0, RawFor(200));
  ASSERT_EQ(StartAndAcquire(), 0);
  EXPECT_EQ(Axes[0].value, 200);
  // A reset range is min 1000 and max -1000, so the first reading replaces both ends.
  EXPECT_EQ(Axes[0].min, 200);
  EXPECT_EQ(Axes[0].max, 200);
  // The range has no width yet, and scaling by it would divide by zero.
  EXPECT_EQ(GetAxisCentred(0), 0.0f) << "an empty range reads the centre";
  EXPECT_EQ(GetAxisFraction(0), 0.0f);

  SetFakeAxis(id, 0, RawFor(-600));
  PollControllers();
  SetFakeAxis(id, 0, RawFor(600));
  PollControllers();
  EXPECT_EQ(Axes[0].min, -600);
  EXPECT_EQ(Axes[0].max, 600);
  EXPECT_FLOAT_EQ(GetAxisCentred(0), 1.0f);
  SetFakeAxis(id, 0, RawFor(0));
  PollControllers();
  EXPECT_FLOAT_EQ(GetAxisCentred(0), 0.0f);
  // 0 in the range -600..600 lies (0 + 600) / 1200 = 0.5 of the way along.
  EXPECT_FLOAT_EQ(GetAxisFraction(0), 0.5f);
}

TEST_F(GameControllers, CalibratedReadingsAreHeldWithinTheStoredRange) {
  int32_t id = AddFakeDevice(WheelLayout());
  ASSERT_EQ(StartAndAcquire(), 0);
  // Set after the start because the lock was still off during those polls, and learning would have
  // changed the range.
  Axes[0].min = -500;
  Axes[0].max = 500;
  CalibrationLock = 1;
  struct Case {
    int reading;
    int value;
    float centred, fraction;
  } cases[] = {
      {900, 500, 1.0f, 1.0f},
      {-1000, -500, -1.0f, 0.0f},
      {250, 250, 0.5f, 0.75f},
  };
  // Readings outside the range are held at its ends, so 900 becomes 500. Inside it, 250 gives 250
  // / 500 = 0.5 centred and (250 + 500) / 1000 = 0.75 as a fraction.
  for (const Case& c : cases) {
    SetFakeAxis(id, 0, RawFor(c.reading));
    PollControllers();
    EXPECT_EQ(Axes[0].value, c.value) << c.reading;
    EXPECT_FLOAT_EQ(GetAxisCentred(0), c.centred) << c.reading;
    EXPECT_FLOAT_EQ(GetAxisFraction(0), c.fraction) << c.reading;
    // With the lock on, even a reading beyond the range must not widen it.
    EXPECT_EQ(Axes[0].min, -500);
    EXPECT_EQ(Axes[0].max, 500);
  }
}

// Axis -3 is the cursor's x and -2 its y, scaled by the screen size. At x = 600 of 800 the
// fraction is 0.75 and the centred value 2 * 0.75 - 1 = 0.5.
TEST_F(GameControllers, MouseAxesFollowTheCursorAcrossTheWindow) {
  ScreenWidth = 800;
  ScreenHeight = 600;
  struct Case {
    int x, y;
    float cx, cy, fx, fy;
  } cases[] = {
      {400, 300, 0.0f, 0.0f, 0.5f, 0.5f},
      {0, 600, -1.0f, 1.0f, 0.0f, 1.0f},
      {600, 150, 0.5f, -0.5f, 0.75f, 0.25f},
      {-50, 900, -1.0f, 1.0f, 0.0f, 1.0f},  // outside the window: held at the edge
  };
  for (const Case& c : cases) {
    Mouse.x = c.x;
    Mouse.y = c.y;
    EXPECT_FLOAT_EQ(GetAxisCentred(-3), c.cx);
    EXPECT_FLOAT_EQ(GetAxisCentred(-2), c.cy);
    EXPECT_FLOAT_EQ(GetAxisFraction(-3), c.fx);
    EXPECT_FLOAT_EQ(GetAxisFraction(-2), c.fy);
  }
  // A width of 0 must give 0 for both forms and not a division by zero.
  ScreenWidth = 0;  // no window yet
  EXPECT_EQ(GetAxisCentred(-3), 0.0f);
  EXPECT_EQ(GetAxisFraction(-3), 0.0f);
}

TEST_F(GameControllers, AxesThatAreNotInUseReadZero) {
  AddFakeDevice(WheelLayout());
  ASSERT_EQ(StartAndAcquire(), 0);
  // These are the unbound value, the first number below the mouse axes, the first record past the
  // wheel's three, the table's last record, the first index past the table, and one far beyond it.
  for (int axis : {-1, -4, 3, 63, 64, 1000}) {
    EXPECT_EQ(GetAxisCentred(axis), 0.0f) << axis;
    EXPECT_EQ(GetAxisFraction(axis), 0.0f) << axis;
  }
}

TEST_F(GameControllers, PovBytesMarkOnlyTheFourMainDirections) {
  int32_t id = AddFakeDevice(WheelLayout());
  ASSERT_EQ(StartAndAcquire(), 0);
  // The hat's four bytes follow the 32 button bytes, in the order up, right, down, left.
  const int pov = ::Controllers[0].buttonOffset + 32;
  struct Case {
    uint32_t reading;
    int up, right, down, left;
  } cases[] = {
      {0, 0xFF, 0, 0, 0},         {9000, 0, 0xFF, 0, 0}, {18000, 0, 0, 0xFF, 0},
      {27000, 0, 0, 0, 0xFF},     {4500, 0, 0, 0, 0},    {31500, 0, 0, 0, 0},
      {INPUT_POV_CENTRED, 0, 0, 0, 0},
  };
  // Readings are in hundredths of a degree, clockwise from up. A diagonal such as 4500 marks
  // neither neighbour, so a byte is set only on an exact quarter turn.
  for (const Case& c : cases) {
    SetFakePov(id, 0, c.reading);
    PollControllers();
    EXPECT_EQ(ButtonStates[pov + 0], c.up) << c.reading;
    EXPECT_EQ(ButtonStates[pov + 1], c.right) << c.reading;
    EXPECT_EQ(ButtonStates[pov + 2], c.down) << c.reading;
    EXPECT_EQ(ButtonStates[pov + 3], c.left) << c.reading;
  }
}

TEST_F(GameControllers, ButtonsLandAtTheirControllersOffset) {
  AddFakeDevice(WheelLayout());
  int32_t second = AddFakeDevice(WheelLayout());
  ASSERT_EQ(StartAndAcquire(), 0);
  SetFakeButton(second, 3, true);
  PollControllers();
  // The whole table is scanned, so a stray write elsewhere fails too. The first wheel takes 36
  // bytes, which puts button 3 of the second at byte 39.
  for (int i = 0; i < BUTTON_STATE_BYTES; ++i)
    EXPECT_EQ(ButtonStates[i] != 0, i == ::Controllers[1].buttonOffset + 3) << i;
}

// The eighth device is opened and the ninth is left alone, with no handle on it.
TEST_F(GameControllers, ANinthControllerIsNotOpened) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 9; ++i) ids.push_back(AddFakeDevice(WheelLayout()));
  ASSERT_EQ(StartAndAcquire(), 0);
  EXPECT_EQ(ControllerCount, 8);
  EXPECT_EQ(FakeOpenHandles(ids[7]), 1);
  EXPECT_EQ(FakeOpenHandles(ids[8]), 0);
}

TEST_F(GameControllers, AControllerThatFailsToOpenIsSkipped) {
  FakeDeviceLayout broken = WheelLayout();
  broken.failOpen = true;
  AddFakeDevice(broken);
  int32_t good = AddFakeDevice(WheelLayout());
  ASSERT_EQ(StartAndAcquire(), 0);
  // A device that fails to open takes no slot, so the good wheel becomes controller 0 and its
  // first axis is Axes[0].
  ASSERT_EQ(ControllerCount, 1);
  SetFakeAxis(good, 0, 32767);
  PollControllers();
  EXPECT_EQ(Axes[0].value, 1000);
}

// Eight controllers with every axis, slider and hat fill both tables to
// their last byte and no further.
TEST_F(GameControllers, FullControllersFillTheTablesExactly) {
  FakeDeviceLayout full;
  full.axes = 6;
  full.sliders = 2;
  full.povs = 4;
  full.buttons = 32;
  std::vector<int32_t> ids;
  // Each controller brings 6 + 2 axis records and 32 + 4 * 4 button bytes, so eight of them need
  // 64 records and 384 bytes.
  for (int i = 0; i < 8; ++i) ids.push_back(AddFakeDevice(full));
  ASSERT_EQ(StartAndAcquire(), 0);
  EXPECT_EQ(AxisCount, MAX_AXES);
  EXPECT_EQ(NextButtonOffset, BUTTON_STATE_BYTES);
  SetFakeAxis(ids[7], 7, 32767);  // the last controller's second slider
  SetFakePov(ids[7], 3, 27000);   // its last hat, left
  PollControllers();
  EXPECT_EQ(Axes[MAX_AXES - 1].kind, AXIS_SLIDER2);
  EXPECT_EQ(Axes[MAX_AXES - 1].value, 1000);
  // Left is the last of a hat's four bytes, so this hat's left is the final byte of the table.
  EXPECT_EQ(ButtonStates[BUTTON_STATE_BYTES - 1], 0xFF);
}

TEST_F(GameControllers, ALostControllerKeepsItsAxesUntilItIsBack) {
  int32_t first = AddFakeDevice(WheelLayout());
  int32_t second = AddFakeDevice(WheelLayout());
  SetFakeAxis(first, 0, RawFor(300));
  SetFakeAxis(second, 0, RawFor(-300));
  ASSERT_EQ(StartAndAcquire(), 0);
  ASSERT_EQ(Axes[0].value, 300);

  SetFakeAttached(first, false);
  // Both devices move while the first is away, so a value that stays put shows that it was not
  // read.
  SetFakeAxis(first, 0, RawFor(900));
  SetFakeAxis(second, 0, RawFor(-900));
  // The poll ends at the lost controller without reporting an error, so the second wheel, whose
  // records start at 3, is not read either.
  EXPECT_EQ(PollControllers(), 0);
  EXPECT_EQ(Axes[0].value, 300);
  EXPECT_EQ(Axes[3].value, -300) << "the others wait for the next poll";

  SetFakeAttached(first, true);
  // A poll that acquires the returned controller ends there, so the new readings need at least one
  // more.
  for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(PollControllers(), 0);
  EXPECT_EQ(Axes[0].value, 900);
  EXPECT_EQ(Axes[3].value, -900);
}

TEST_F(GameControllers, DeadZoneOffClearsTheDevicesDeadZone) {
  FakeDeviceLayout stiff = WheelLayout();
  stiff.deadZone = 2000;
  int32_t id = AddFakeDevice(stiff);
  SetFakeAxis(id, 0, RawFor(100));
  ASSERT_EQ(StartAndAcquire(), 0);
  // 100 lies within the device's own dead zone of 2000, so the device reports the centre.
  EXPECT_EQ(Axes[0].value, 0);
  CfgDeadZoneOff = 1;
  // The setting takes effect when the controllers are started, hence the restart.
  ASSERT_EQ(StartAndAcquire(), 0);
  EXPECT_EQ(Axes[0].value, 100);
}

TEST_F(GameControllers, StopReleasesEverythingAndEmptiesTheTables) {
  int32_t id = AddFakeDevice(WheelLayout(1));
  SetFakeButton(id, 0, true);
  ASSERT_EQ(StartAndAcquire(), 0);
  ASSERT_NE(ButtonStates[0], 0);
  ASSERT_EQ(FakeOpenHandles(id), 2) << "the controller and its force-feedback device";
  // Set by hand to a value the readings did not give, so that it can be recognised after the stop.
  Axes[0].min = -700;
  StopDirectInput();
  EXPECT_EQ(DirectInputStarted, 0);
  EXPECT_EQ(FakeOpenHandles(id), 0);
  EXPECT_EQ(FakeForce(id).effects, 0);
  EXPECT_EQ(ForceDevice, nullptr);
  EXPECT_EQ(ControllerCount, 0);
  EXPECT_EQ(AxisCount, 0);
  EXPECT_EQ(ButtonStates[0], 0);
  EXPECT_EQ(Axes[0].min, -700) << "ranges outlive a restart";
}

TEST_F(GameControllers, RestartingPicksUpANewController) {
  AddFakeDevice(WheelLayout());
  ASSERT_EQ(StartAndAcquire(), 0);
  ASSERT_EQ(ControllerCount, 1);
  int32_t added = AddFakeDevice(WheelLayout());
  // Starting while already started has to release the old devices first; otherwise the first wheel
  // would end up with two handles.
  ASSERT_EQ(StartAndAcquire(), 0);
  EXPECT_EQ(ControllerCount, 2);
  EXPECT_EQ(FakeOpenHandles(added), 1);
  EXPECT_EQ(FakeOpenHandles(0), 1) << "the first was released before it was opened again";
}

// ---- Force feedback

TEST_F(GameControllers, TheForceDeviceGetsAStoppedEndlessEffectWithoutCentreSpring) {
  int32_t id = AddFakeDevice(WheelLayout(1));
  ASSERT_EQ(StartAndAcquire(), 0);
  ASSERT_NE(ForceDevice, nullptr);
  // The effect is started once with magnitude 0 and no time limit, so it pushes nothing until
  // SetForceFeedback changes its magnitude.
  FakeForceRecord r = FakeForce(id);
  EXPECT_EQ(r.created, 1);
  EXPECT_EQ(r.autoCentre, 0);
  EXPECT_EQ(r.starts, 1);
  EXPECT_EQ(r.params.axisCount, 1);
  EXPECT_EQ(r.params.magnitude, 0);
  EXPECT_EQ(r.params.direction[0], 0);
  EXPECT_EQ(r.params.durationUs, INPUT_INFINITE);
  EXPECT_EQ(r.params.gain, 10000);
  EXPECT_EQ(r.params.triggerButton, INPUT_NO_TRIGGER);
  EXPECT_EQ(ForceAxes, 1);
}

TEST_F(GameControllers, ForceLevelsAreRoundedAndHeldWithinTenThousand) {
  int32_t id = AddFakeDevice(WheelLayout(1));
  ASSERT_EQ(StartAndAcquire(), 0);
  struct Case {
    float force;
    int32_t level;
  } cases[] = {
      {1.5f, 10000}, {-0.00004f, 0}, {0.25f, 2500}, {-0.33335f, -3334}, {-7.0f, -10000},
      {std::numeric_limits<float>::infinity(), 10000}, {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  // The level is the force times 10000, rounded and then held within -10000..10000. So -0.00004
  // gives -0.4 and rounds to 0, and -0.33335 gives about -3333.5 and becomes -3334. NaN has no
  // order to clamp by and must come out as 0.
  for (const Case& c : cases) {
    EXPECT_EQ(SetForceFeedback(c.force), 0);
    EXPECT_EQ(LastForce, c.level) << c.force;
    FakeForceRecord r = FakeForce(id);
    EXPECT_EQ(r.params.magnitude, c.level) << c.force;
    // With a single force axis the sign is carried by the magnitude and the direction stays 0.
    EXPECT_EQ(r.params.direction[0], 0);
    EXPECT_EQ(r.lastStart, 1);
  }
}

// With two axes the sign moves into the direction: -0.5 gives direction -5000 along the first axis
// and magnitude 5000.
TEST_F(GameControllers, TwoForceAxesPushAlongXWithAPositiveMagnitude) {
  int32_t id = AddFakeDevice(WheelLayout(2));
  ASSERT_EQ(StartAndAcquire(), 0);
  EXPECT_EQ(ForceAxes, 2);
  EXPECT_EQ(FakeForce(id).params.axisCount, 2);
  SetForceFeedback(-0.5f);
  FakeForceRecord r = FakeForce(id);
  EXPECT_EQ(r.params.direction[0], -5000);
  EXPECT_EQ(r.params.direction[1], 0);
  EXPECT_EQ(r.params.magnitude, 5000);
}

TEST_F(GameControllers, EveryForceCallIsSent) {
  int32_t id = AddFakeDevice(WheelLayout(1));
  ASSERT_EQ(StartAndAcquire(), 0);
  // Five equal levels must give five updates, so a repeated level is not dropped.
  for (int i = 0; i < 5; ++i) SetForceFeedback(0.2f);
  EXPECT_EQ(FakeForce(id).updates, 5);
}

TEST_F(GameControllers, NoForceWithoutAForceDeviceOrWhenNotWanted) {
  int32_t id = AddFakeDevice(WheelLayout(1));
  CfgUseFF = 0;
  ASSERT_EQ(StartAndAcquire(), 0);
  EXPECT_EQ(ForceDevice, nullptr);
  // A call without a force device succeeds and does nothing; its level of 7000 is not recorded in
  // LastForce either.
  EXPECT_EQ(SetForceFeedback(0.7f), 0);
  EXPECT_EQ(FakeForce(id).created, 0);
  EXPECT_EQ(LastForce, 0);
}

// CfgSkipFF counts force controllers to pass over. With two of them, 1 takes the second, while 2
// and 3 pass the end, take the first and set the setting itself back to 0.
TEST_F(GameControllers, SkipFfChoosesTheForceControllerAndWrapsWhenTooLarge) {
  struct Case {
    int32_t skip;
    int taken;        // which of the two wheels gets the effect
    int32_t skipAfter;
  } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {3, 0, 0}};
  for (const Case& c : cases) {
    // Each round needs a fresh set of fake devices, or the count of force devices would grow past
    // 2.
    UseFakeInput(true);
    AddFakeDevice(WheelLayout());  // no force feedback: not counted
    // The elements of a braced list are evaluated left to right, so wheels[0] is the device added
    // first.
    int32_t wheels[2] = {AddFakeDevice(WheelLayout(1)), AddFakeDevice(WheelLayout(1))};
    CfgSkipFF = c.skip;
    ASSERT_EQ(StartAndAcquire(), 0);
    EXPECT_EQ(CfgSkipFF, c.skipAfter) << c.skip;
    EXPECT_EQ(ForceDeviceCounter, 2);
    EXPECT_EQ(FakeForce(wheels[c.taken]).effects, 1) << c.skip;
    EXPECT_EQ(FakeForce(wheels[1 - c.taken]).created, 0) << c.skip;
    StopDirectInput();
  }
}

// ---- Calibration file

TEST_F(GameControllers, CalibrationIsSavedWholeAndReadBack) {
  ResetAxisRanges();
  Axes[0].min = -900;
  Axes[0].max = 850;
  Axes[63].min = -1;
  Axes[63].max = 2;
  CalibrationLock = 1;
  // An older file is in the way, so the save has to replace it completely.
  dir_.WriteFile("data/misc/cfg.clb", "old");
  SaveCalibration();
  // Axes without a range are written too, as the reset pair 1000, -1000, so the file has the same
  // size however many axes are in use.
  std::vector<std::pair<int16_t, int16_t>> pairs(MAX_AXES, {1000, -1000});
  pairs[0] = {-900, 850};
  pairs[63] = {-1, 2};
  // Comparing the whole file fixes the version byte 246, the lock stored as the mode, and the
  // place of the first and last pairs.
  EXPECT_EQ(dir_.ReadFile("data/misc/cfg.clb"), CalibrationFile(246, 1, pairs));
  EXPECT_EQ(dir_.ReadFile("data/misc/cfg.clb.tmp"), "");

  // Range and lock are both cleared, so what is checked next must have come from the file.
  ResetAxisRanges();
  CalibrationLock = 0;
  LoadCalibration();
  EXPECT_EQ(CalibrationLock, 1);
  EXPECT_EQ(Axes[0].min, -900);
  EXPECT_EQ(Axes[0].max, 850);
  EXPECT_EQ(Axes[63].max, 2);
  EXPECT_EQ(Axes[5].min, 1000) << "an unknown pair stays unknown";
}

// A file is checked in full before anything is taken from it: with one byte missing at the end,
// even the complete first pair is not used. An empty file fails as a bad header, while a bare
// header of 8 bytes passes that check and is too short.
TEST_F(GameControllers, ABadCalibrationFileChangesNothing) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"later version", CalibrationFile(247, 1, {{-5, 5}}), "File was created by a later version :"},
      {"wrong magic", "KVCALX" + CalibrationFile(246, 1, {{-5, 5}}).substr(6), "File failed header check :"},
      {"too short", CalibrationFile(246, 1, {{-5, 5}}, 1), "File is too short :"},
      {"header only", CalibrationFile(246, 1, {}).substr(0, 8), "File is too short :"},
      {"empty", "", "File failed header check :"},
  };
  for (const Case& c : cases) {
    ResetAxisRanges();
    CalibrationLock = 0;
    dir_.WriteFile("data/misc/cfg.clb", c.bytes);
    LoadCalibration();
    EXPECT_EQ(CalibrationLock, 0) << c.what;
    EXPECT_EQ(Axes[0].min, 1000) << c.what;
    EXPECT_EQ(Axes[0].max, -1000) << c.what;
    // Also guards the index below, which would be -1 with no message.
    ASSERT_GT(Messages.count, 0) << c.what;
    // Messages pile up over the cases, so the last one belongs to the current file.
    EXPECT_EQ(std::string(Messages.visible[Messages.count - 1].text), std::string(c.message) + " data\\misc\\cfg.clb")
        << c.what;
  }
}

// A missing file is the normal first run: no message, and the axes go on learning.
TEST_F(GameControllers, AMissingCalibrationFileLeavesLearning) {
  LoadCalibration();
  EXPECT_EQ(CalibrationLock, 0);
  EXPECT_EQ(Axes[0].min, 1000);
  EXPECT_EQ(Messages.count, 0);
}

TEST_F(GameControllers, APairWhoseMinIsNotBelowItsMaxIsNotCalibrated) {
  // The pairs are equal, reversed and valid in turn, so just the third is usable.
  dir_.WriteFile("data/misc/cfg.clb", CalibrationFile(246, 1, {{300, 300}, {400, -400}, {-200, 200}}));
  int32_t id = AddFakeDevice(WheelLayout());
  ASSERT_EQ(StartDirectInput(), 0);  // loads the calibration; its poll only acquires
  EXPECT_EQ(CalibrationLock, 1);
  // An unusable pair is replaced by the reset pair, which lets the next reading set both ends.
  EXPECT_EQ(Axes[0].min, 1000);
  EXPECT_EQ(Axes[1].min, 1000);
  EXPECT_EQ(Axes[2].min, -200);
  SetFakeAxis(id, 0, RawFor(-700));
  SetFakeAxis(id, 1, RawFor(700));
  SetFakeAxis(id, 2, RawFor(700));
  PollControllers();
  SetFakeAxis(id, 0, RawFor(700));
  PollControllers();
  // Learning goes on for this axis although CalibrationLock is 1: the lock holds only axes that
  // have a proper range.
  EXPECT_EQ(Axes[0].min, -700) << "an uncalibrated axis learns its range";
  EXPECT_EQ(Axes[0].max, 700);
  EXPECT_FLOAT_EQ(GetAxisCentred(0), 1.0f);
  // 700 is beyond the stored -200..200 and is cut to 200.
  EXPECT_EQ(Axes[2].value, 200) << "a calibrated axis is held";
}

}  // namespace
