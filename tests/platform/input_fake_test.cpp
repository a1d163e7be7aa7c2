/*
 * Checks the input layer against a fake backend, so that axis values, plugging and force feedback
 * are set by the test instead of by hardware. A test describes a device in a FakeDeviceLayout,
 * gets an id from AddFakeDevice, opens the device through the layer and then changes the fake's
 * state by that same id. Devices go through create, data format, acquire, poll and get state in
 * that order, with OpenReady setting the axis ranges before it acquires.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/input.h"
#include "platform/input_fake.h"
#include "support/fake_controllers.h"

namespace {

class InputLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFakeInput(true);
    ASSERT_EQ(InputOpen(), INPUT_OK);
  }
  void TearDown() override { UseFakeInput(false); }

  // Opens the device with the range -1000..1000 on every axis object.
  InputDevice* OpenReady(int32_t id) {
    InputDevice* d = nullptr;
    EXPECT_EQ(InputCreateDevice(id, &d), INPUT_OK);
    EXPECT_EQ(InputSetDataFormat(d), INPUT_OK);
    InputEnumObjects(
        d,
        [](const InputObject& o, void* dev) {
          // The comparison relies on the numbering of the object types: axes and sliders lie at or
          // below INPUT_OBJ_SLIDER, while POVs and buttons have no range to set.
          if (o.type <= INPUT_OBJ_SLIDER) InputSetAxisRange(static_cast<InputDevice*>(dev), o, -1000, 1000);
          return true;
        },
        d);
    EXPECT_EQ(InputAcquire(d), INPUT_OK);
    return d;
  }
};

TEST_F(InputLayer, ObjectsComeAxesFirstThenSliderPovsAndButtons) {
  FakeDeviceLayout layout;
  layout.axes = 2;
  layout.sliders = 2;
  layout.povs = 2;
  layout.buttons = 3;
  layout.forceAxes = 1;
  InputDevice* d = nullptr;
  ASSERT_EQ(InputCreateDevice(AddFakeDevice(layout), &d), INPUT_OK);
  std::vector<InputObject> seen;
  InputEnumObjects(
      d,
      [](const InputObject& o, void* list) {
        static_cast<std::vector<InputObject>*>(list)->push_back(o);
        return true;
      },
      &seen);
  std::vector<int> types;
  for (const InputObject& o : seen) types.push_back(o.type);
  EXPECT_EQ(types, (std::vector<int>{INPUT_OBJ_X_AXIS, INPUT_OBJ_Y_AXIS, INPUT_OBJ_SLIDER, INPUT_OBJ_POV, INPUT_OBJ_POV,
                                     INPUT_OBJ_BUTTON, INPUT_OBJ_BUTTON, INPUT_OBJ_BUTTON}));
  // With forceAxes at 1 only the first axis is marked as able to push.
  EXPECT_EQ(seen[0].forceActuator, 1);
  EXPECT_EQ(seen[1].forceActuator, 0);
}

TEST_F(InputLayer, ReadingsArriveInTheRangeWithPovsAndButtons) {
  FakeDeviceLayout layout;
  layout.axes = 3;
  layout.sliders = 1;
  layout.povs = 1;
  int32_t id = AddFakeDevice(layout);
  InputDevice* d = OpenReady(id);
  // The raw ends map to the ends of the range: -32768 gives -1000 and 32767 gives 1000.
  // RawFor(250) supplies the raw value that comes back as 250.
  SetFakeAxis(id, 0, -32768);
  SetFakeAxis(id, 1, 32767);
  SetFakeAxis(id, 2, RawFor(250));
  // Raw axis 6 is the first slider, whatever number of axes the device has.
  SetFakeAxis(id, 6, 0);
  SetFakeAxis(id, 3, 32767);  // no RX axis on this device
  SetFakePov(id, 0, 13500);
  SetFakeButton(id, 2, true);
  ASSERT_EQ(InputPoll(d), INPUT_OK);
  InputJoyState s;
  ASSERT_EQ(InputGetState(d, &s), INPUT_OK);
  EXPECT_EQ(s.x, -1000);
  EXPECT_EQ(s.y, 1000);
  EXPECT_EQ(s.z, 250);
  EXPECT_EQ(s.rx, 0);
  EXPECT_EQ(s.slider[0], 0);
  EXPECT_EQ(s.pov[0], 13500u);
  EXPECT_EQ(s.pov[1], INPUT_POV_CENTRED);
  EXPECT_EQ(s.buttons[2], 0x80);
  EXPECT_EQ(s.buttons[1], 0);
}

TEST_F(InputLayer, DeadZoneReadsNearTheCentreAsTheCentre) {
  FakeDeviceLayout layout;
  layout.deadZone = 2000;  // a fifth of the half range
  int32_t id = AddFakeDevice(layout);
  InputDevice* d = OpenReady(id);
  InputJoyState s;
  // The raw half range is about 32767, so a fifth of it is about 6553: 6000 falls below that and
  // 7000 above.
  SetFakeAxis(id, 0, 6000);  // inside the dead zone
  SetFakeAxis(id, 1, 7000);  // outside it
  InputPoll(d);
  InputGetState(d, &s);
  EXPECT_EQ(s.x, 0);
  // 7000 / 32767 * 1000 is about 213, so a reading outside the zone keeps its plain scale.
  // Stretching the rest of the range from the zone's edge would give only about 17.
  EXPECT_GT(s.y, 200);
  ASSERT_EQ(InputSetDeadZone(d, 0), INPUT_OK);
  InputPoll(d);
  InputGetState(d, &s);
  // Without a dead zone the same raw 6000 reads as about 183.
  EXPECT_GT(s.x, 180);
  EXPECT_NE(InputSetDeadZone(d, 10001), INPUT_OK);
}

TEST_F(InputLayer, AcquireNeedsADataFormatAndPollNeedsAcquire) {
  int32_t id = AddFakeDevice(FakeDeviceLayout{});
  InputDevice* d = nullptr;
  ASSERT_EQ(InputCreateDevice(id, &d), INPUT_OK);
  EXPECT_EQ(InputAcquire(d), INPUT_ERR_NO_DATA_FORMAT);
  EXPECT_EQ(InputPoll(d), INPUT_ERR_NOT_ACQUIRED);
  InputSetDataFormat(d);
  EXPECT_EQ(InputAcquire(d), INPUT_OK);
  EXPECT_EQ(InputPoll(d), INPUT_OK);
}

TEST_F(InputLayer, AnUnpluggedDeviceIsAcquiredAgainOncePluggedIn) {
  int32_t id = AddFakeDevice(FakeDeviceLayout{});
  InputDevice* d = OpenReady(id);
  SetFakeAxis(id, 0, 32767);
  ASSERT_EQ(InputPoll(d), INPUT_OK);
  SetFakeAttached(id, false);
  // The axis moves while unplugged, so the -1000 read at the end proves a fresh reading and not
  // the 1000 from before.
  SetFakeAxis(id, 0, -32768);
  EXPECT_EQ(InputPoll(d), INPUT_ERR_INPUT_LOST);
  EXPECT_EQ(InputAcquire(d), INPUT_ERR_UNPLUGGED);
  // A failed acquire must not leave a handle to the lost device open.
  EXPECT_EQ(FakeOpenHandles(id), 0);
  SetFakeAttached(id, true);
  ASSERT_EQ(InputAcquire(d), INPUT_OK);
  ASSERT_EQ(InputPoll(d), INPUT_OK);
  InputJoyState s;
  InputGetState(d, &s);
  EXPECT_EQ(s.x, -1000);
  InputReleaseDevice(d);
  EXPECT_EQ(FakeOpenHandles(id), 0);
}

TEST_F(InputLayer, ConstantForceNeedsADeviceThatCanPush) {
  InputConstantForce params{1, {0, 0}, 0, INPUT_INFINITE, 10000, INPUT_NO_TRIGGER};
  InputDevice* plain = OpenReady(AddFakeDevice(FakeDeviceLayout{}));
  InputEffect* effect = nullptr;
  EXPECT_EQ(InputCreateConstantForce(plain, params, &effect), INPUT_ERR_UNSUPPORTED);
  EXPECT_EQ(effect, nullptr);

  FakeDeviceLayout layout;
  layout.forceAxes = 1;
  int32_t id = AddFakeDevice(layout);
  InputDevice* wheel = OpenReady(id);
  params.axisCount = 2;
  EXPECT_EQ(InputCreateConstantForce(wheel, params, &effect), INPUT_ERR_UNSUPPORTED) << "one axis only";
  params.axisCount = 1;
  ASSERT_EQ(InputCreateConstantForce(wheel, params, &effect), INPUT_OK);
  int32_t direction[2] = {0, 0};
  // The magnitude is limited to 10000 either way, so -20000 is stored as -10000 and keeps its
  // sign.
  EXPECT_EQ(InputSetConstantForce(effect, direction, -20000, 1), INPUT_OK);
  EXPECT_EQ(FakeForce(id).params.magnitude, -10000);
  InputReleaseDevice(wheel);  // takes its effect along
  EXPECT_EQ(FakeForce(id).effects, 0);
}

}  // namespace
