// The real controller backend, driven through SDL's virtual controllers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/input.h"
#include "platform/input_fake.h"
#include "platform/input_sdl_virtual.h"

namespace {

// Runs each test on the real backend, opened in SetUp and closed in TearDown. Tests find their
// controller by name, since other controllers may be attached to the machine.
class SdlControllers : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFakeInput(false);
    ASSERT_EQ(InputOpen(), INPUT_OK);
  }
  void TearDown() override { InputClose(); }

  // The id under which the input layer lists the device of that name; -1.
  static int32_t FindId(const char* name) {
    // The callback is a plain function pointer and its lambda cannot capture, so the wanted name
    // and the result travel together through the context pointer. If two devices share the name,
    // the last one listed wins, because the search does not stop at a match.
    struct Search {
      const char* name;
      int32_t id;
    } search{name, -1};
    InputEnumDevices(
        0,
        [](const InputDeviceInfo& info, void* context) {
          Search* s = static_cast<Search*>(context);
          if (std::strcmp(info.name, s->name) == 0) s->id = info.id;
          return true;
        },
        &search);
    return search.id;
  }

  static InputDevice* OpenReady(int32_t id) {
    InputDevice* d = nullptr;
    EXPECT_EQ(InputCreateDevice(id, &d), INPUT_OK);
    // The calls below need a device, so a failed create ends here and the callers stop at their
    // own check for null.
    if (!d) return nullptr;
    EXPECT_EQ(InputSetDataFormat(d), INPUT_OK);
    InputEnumObjects(
        d,
        [](const InputObject& o, void* dev) {
          if (o.type <= INPUT_OBJ_SLIDER) InputSetAxisRange(static_cast<InputDevice*>(dev), o, -1000, 1000);
          return true;
        },
        d);
    EXPECT_EQ(InputAcquire(d), INPUT_OK);
    return d;
  }
};

TEST_F(SdlControllers, AxesSlidersHatsAndButtonsAreRead) {
  // Seven axes, one hat and four buttons: axes 0 to 5 become X to RZ and axis 6 becomes the
  // slider, which gives the twelve objects expected below.
  int v = AttachVirtualController("Virtual Wheel A", 7, 1, 4);
  ASSERT_GE(v, 0);
  int32_t id = FindId("Virtual Wheel A");
  ASSERT_GE(id, 0);
  InputDevice* d = OpenReady(id);
  ASSERT_NE(d, nullptr);

  std::vector<int> types;
  InputEnumObjects(
      d,
      [](const InputObject& o, void* list) {
        static_cast<std::vector<int>*>(list)->push_back(o.type);
        return true;
      },
      &types);
  EXPECT_EQ(types, (std::vector<int>{INPUT_OBJ_X_AXIS, INPUT_OBJ_Y_AXIS, INPUT_OBJ_Z_AXIS, INPUT_OBJ_RX_AXIS,
                                     INPUT_OBJ_RY_AXIS, INPUT_OBJ_RZ_AXIS, INPUT_OBJ_SLIDER, INPUT_OBJ_POV,
                                     INPUT_OBJ_BUTTON, INPUT_OBJ_BUTTON, INPUT_OBJ_BUTTON, INPUT_OBJ_BUTTON}));

  // POV angles are hundredths of a degree clockwise from up, so up and right together give 4500
  // and left gives 27000. A hat with no bits set reads as centred, which differs from the 0 of up.
  struct Case {
    uint8_t hat;
    uint32_t pov;
  } hats[] = {
      {VIRTUAL_HAT_UP, 0},
      {VIRTUAL_HAT_UP | VIRTUAL_HAT_RIGHT, 4500},
      {VIRTUAL_HAT_LEFT, 27000},
      {VIRTUAL_HAT_DOWN | VIRTUAL_HAT_LEFT, 22500},
      {0, INPUT_POV_CENTRED},
  };
  // These are set once and must hold through all the hat positions, so the loop checks them again
  // after each poll.
  SetVirtualAxis(v, 0, -32768);
  SetVirtualAxis(v, 5, 32767);
  SetVirtualAxis(v, 6, 32767);  // the first slider
  SetVirtualButton(v, 2, true);
  for (const Case& c : hats) {
    SetVirtualHat(v, 0, c.hat);
    ASSERT_EQ(InputPoll(d), INPUT_OK);
    InputJoyState s;
    ASSERT_EQ(InputGetState(d, &s), INPUT_OK);
    // The cast prints the hat as a number; a uint8_t would be printed as a character.
    EXPECT_EQ(s.pov[0], c.pov) << int(c.hat);
    EXPECT_EQ(s.x, -1000);
    EXPECT_EQ(s.rz, 1000);
    EXPECT_EQ(s.slider[0], 1000);
    EXPECT_EQ(s.slider[1], 0) << "only one slider";
    EXPECT_EQ(s.buttons[2], 0x80);
    EXPECT_EQ(s.buttons[1], 0);
  }
  InputReleaseDevice(d);
  DetachVirtualController(v);
}

TEST_F(SdlControllers, AnUnpluggedControllerComesBackUnderItsId) {
  int v = AttachVirtualController("Virtual Wheel B", 2, 0, 2);
  ASSERT_GE(v, 0);
  int32_t id = FindId("Virtual Wheel B");
  InputDevice* d = OpenReady(id);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(InputPoll(d), INPUT_OK);

  DetachVirtualController(v);
  // The layer drops the controller from its list, while the device d stays open and reports the
  // loss itself.
  EXPECT_EQ(FindId("Virtual Wheel B"), -1);
  EXPECT_EQ(InputPoll(d), INPUT_ERR_INPUT_LOST);
  EXPECT_EQ(InputAcquire(d), INPUT_ERR_UNPLUGGED);

  // Attaching returns a new handle, so the axis below is set through it and not through v. The id
  // of the input layer is the same as before, which is why d can be acquired again without being
  // created anew.
  int again = AttachVirtualController("Virtual Wheel B", 2, 0, 2);
  ASSERT_GE(again, 0);
  EXPECT_EQ(FindId("Virtual Wheel B"), id);
  SetVirtualAxis(again, 1, 32767);
  ASSERT_EQ(InputAcquire(d), INPUT_OK);
  ASSERT_EQ(InputPoll(d), INPUT_OK);
  InputJoyState s;
  InputGetState(d, &s);
  EXPECT_EQ(s.y, 1000);
  InputReleaseDevice(d);
  DetachVirtualController(again);
}

TEST_F(SdlControllers, AVirtualControllerHasNoForceFeedback) {
  int v = AttachVirtualController("Virtual Wheel C", 2, 0, 2);
  ASSERT_GE(v, 0);
  int found = 0;
  // The filter is 1 here and 0 in FindId: a controller without force feedback must be missing from
  // this narrower list. Matches are counted by name, as a real device with force feedback may be
  // listed too.
  InputEnumDevices(
      1,
      [](const InputDeviceInfo& info, void* n) {
        if (std::strcmp(info.name, "Virtual Wheel C") == 0) ++*static_cast<int*>(n);
        return true;
      },
      &found);
  EXPECT_EQ(found, 0);
  DetachVirtualController(v);
}

// The real backend opens and closes without any controller attached.
TEST(InputSdl, OpensAndListsWithoutControllers) {
  UseFakeInput(false);
  ASSERT_EQ(InputOpen(), INPUT_OK);
  int count = 0;
  // The count is raised before it is compared, so the callback returns true each time and the
  // listing runs to its end. The number itself is left open, because the machine may have
  // controllers of its own.
  EXPECT_EQ(InputEnumDevices(
                0, [](const InputDeviceInfo&, void* n) { return ++*static_cast<int*>(n) > 0; }, &count),
            INPUT_OK);
  EXPECT_GE(count, 0);
  InputClose();
}

}  // namespace
