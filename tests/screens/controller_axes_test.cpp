// The axes and force feedback tab of the controls screen: the functions
// listed for each pedal mode, choosing and assigning axes, which buttons
// work while a choice waits, the available-axes list and its live bars,
// centring a range, recalibrating and the force-feedback rows.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "screens/controller_axes_page.h"
#include "controls_screen_test_support.h"

namespace {

// Drives the axes tab of the controls screen with a fake wheel and checks both the button list it
// draws and the settings it changes. The fixture brings the screen to that tab, and the tests then
// alternate a change with a frame, because a frame rebuilds the button list that the next lookup
// reads. A waiting choice lives in the screen's axisChoice, which is -1 when nothing waits, while
// results land in shared globals such as Bindings, Axes and the Cfg settings. Some tests click
// through the screen's input and others call a callback directly to reach arguments that the
// buttons do not offer.
class ControllerAxesTest : public ControlsScreenTest {
 protected:
  // The wheel has to be started before the screen opens so that the first frame already knows its
  // axes. The last frame replaces the first tab's buttons with those of the axes tab.
  void OpenAxes(int32_t forceAxes = 0) {
    UseWheel(forceAxes);
    Open();
    SelectControlsPage(&screen->head, 0, CONTROLS_PAGE_AXES);
    Frame();
  }
  // The box beside the function's button, showing its axis.
  static std::string AxisShown(int function) {
    const Button* f = FindByCallback(ChooseAxisFunction, function);
    // If no button carries the callback with this number, the function is looked up by the name it
    // shows.
    if (!f) f = Find(AxisFunctionName(function));
    if (!f) return "(not listed)";
    const Button* box = dialog_test::ButtonAt(0.1f, f->y0);
    if (!box) return "(no box)";
    // An integer box keeps a printf format as its text and the number in its value, so the two are
    // joined here to get what the player reads.
    if (box->kind == BUTTON_INT_BOX) {
      char text[32];
      std::snprintf(text, sizeof text, box->text.Ptr<const char>(), box->value.Int());
      return text;
    }
    return box->text.Ptr<const char>();
  }
};

TEST_F(ControllerAxesTest, FunctionsListedFollowThePedalMode) {
  struct Case {
    int dualAxis;
    std::vector<int> listed;
  } cases[] = {
      {0, {0, 1, 4, 5, 6, 7, 8}},
      {1, {0, 2, 3, 4, 5, 6, 7, 8}},
      {2, {0, 4, 5, 6, 7, 8}},
  };
  OpenAxes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dualAxis);
    CfgDualAxis = c.dualAxis;
    Frame();
    // The expected y moves on by 0.06 for a listed function and stays put for an unlisted one, so
    // the rows must close up without gaps. Mode 0 lists seven, which brings y to 0.46 and the
    // force feedback row to 0.52.
    float y = 0.04f;
    for (int f = 0; f < AXIS_FN_COUNT; ++f) {
      const Button* b = FindByCallback(ChooseAxisFunction, f);
      bool listed = std::find(c.listed.begin(), c.listed.end(), f) != c.listed.end();
      // Comparing presence with the table catches a function that is missing as well as one that
      // should not be there.
      ASSERT_EQ(b != nullptr, listed) << f;
      if (!b) continue;
      EXPECT_NEAR(b->y0, y, 1e-5f) << f;
      EXPECT_NEAR(b->x0, -0.2f, 1e-5f);
      y += 0.06f;
    }
    // One empty row, then the force feedback row.
    const Button* ff = Find(TXT_3a_frcfdbak);
    ASSERT_NE(ff, nullptr);
    EXPECT_NEAR(ff->y0, y + 0.06f, 1e-5f);
  }
}

TEST_F(ControllerAxesTest, AssigningAnAxisTakesItFromItsOtherFunction) {
  CfgDualAxis = 1;
  OpenAxes();
  Bindings.axis[AXIS_FN_STEER] = 0;
  Bindings.axis[AXIS_FN_THROTTLE] = 2;
  Bindings.axis[AXIS_FN_BRAKE] = AXIS_MOUSE_Y;
  Frame();
  // Axes are stored from 0 but shown from 1, so stored axis 2 reads "axis 3".
  EXPECT_EQ(AxisShown(AXIS_FN_THROTTLE), "axis 3");
  EXPECT_EQ(AxisShown(AXIS_FN_BRAKE), "Mouse Y");
  // A button that is out of use stays in the list and is told apart by its null owner, so the
  // lookup still finds it.
  EXPECT_EQ(FindByCallback(AssignAxis, 2)->owner, nullptr) << "no choice waits yet";
  Click(FindByCallback(ChooseAxisFunction, AXIS_FN_STEER));
  ASSERT_EQ(screen->axisChoice, AXIS_FN_STEER);
  Frame();
  EXPECT_STREQ(screen->prompt, "Select axis for : Steer (ESC - cancel / DEL - none)");
  EXPECT_NE(Find(screen->prompt), nullptr);
  EXPECT_EQ(Find(TXT_3a_selfunca), nullptr);
  // Axis 2 belongs to the throttle at this point. Giving it to steering must clear the throttle,
  // since an axis serves one function at a time.
  Click(FindByCallback(AssignAxis, 2));
  EXPECT_EQ(Bindings.axis[AXIS_FN_STEER], 2);
  EXPECT_EQ(Bindings.axis[AXIS_FN_THROTTLE], AXIS_NONE);
  EXPECT_EQ(screen->axisChoice, -1);
  Frame();
  EXPECT_EQ(AxisShown(AXIS_FN_STEER), "axis 3");
  EXPECT_EQ(AxisShown(AXIS_FN_THROTTLE), "none");
  EXPECT_NE(Find(TXT_3a_selfunca), nullptr);
  // The mouse axes are assigned the same way.
  Click(FindByCallback(ChooseAxisFunction, AXIS_FN_LOOK_HEADING));
  // The axis buttons gain their owner when the list is rebuilt with a choice waiting, so the click
  // below needs this frame first.
  Frame();
  Click(FindByCallback(AssignAxis, AXIS_MOUSE_Y));
  EXPECT_EQ(Bindings.axis[AXIS_FN_LOOK_HEADING], AXIS_MOUSE_Y);
  EXPECT_EQ(Bindings.axis[AXIS_FN_BRAKE], AXIS_NONE);
  AssignAxis(&screen->head, 0, 1);  // no choice waits: nothing
  EXPECT_EQ(Bindings.axis[AXIS_FN_LOOK_HEADING], AXIS_MOUSE_Y);
}

// Function, invert and recalibrate buttons work only while no choice
// waits, the axis buttons only while one does; "C" always.
TEST_F(ControllerAxesTest, ButtonsWorkByWhetherAChoiceWaits) {
  OpenAxes();
  for (int choosing = 0; choosing < 2; ++choosing) {
    SCOPED_TRACE(choosing);
    screen->axisChoice = choosing ? AXIS_FN_CLUTCH : -1;
    Frame();
    auto works = [](const Button* b) { return b && b->owner != nullptr; };
    const Button* function = Find(AxisFunctionName(AXIS_FN_STEER));
    const Button* invert = dialog_test::ButtonAt(0.2f, function->y0);
    const Button* recalibrate = Find(TXT_3a_recaliba);
    const Button* mouseX = Find(TXT_3d_aamousex);
    // The first controller axis comes two rows of 0.06 below Mouse X, after Mouse Y. In that row x
    // 0.55 hits the axis button and 0.75 hits "C".
    const Button* axis = dialog_test::ButtonAt(0.55f, mouseX->y0 + 2 * 0.06f);
    const Button* centre = dialog_test::ButtonAt(0.75f, mouseX->y0 + 2 * 0.06f);
    EXPECT_EQ(works(function), !choosing);
    EXPECT_EQ(works(invert), !choosing);
    EXPECT_EQ(works(recalibrate), !choosing);
    EXPECT_EQ(works(mouseX), !!choosing);
    EXPECT_EQ(works(axis), !!choosing);
    EXPECT_TRUE(works(centre));
    // Working buttons are drawn at 200 and inert ones at 150. The two groups swap as a choice
    // starts or ends, so one pair of shades serves both.
    int grey = choosing ? 150 : 200, light = choosing ? 200 : 150;
    EXPECT_TRUE(dialog_test::SameColour(function->colour, grey, grey, grey));
    EXPECT_TRUE(dialog_test::SameColour(axis->colour, light, light, light));
    EXPECT_TRUE(dialog_test::SameColour(centre->colour, 200, 200, 200));
  }
  // The loop ended with the clutch choice still waiting, so a click that got through would change
  // axisChoice to steering.
  Click(Find(AxisFunctionName(AXIS_FN_STEER)));  // inert while choosing
  EXPECT_EQ(screen->axisChoice, AXIS_FN_CLUTCH);
}

TEST_F(ControllerAxesTest, InvertAndRecalibrate) {
  OpenAxes();
  Click(FindByCallback(ToggleAxisInvert, AXIS_FN_STEER));
  EXPECT_EQ(Bindings.invert[AXIS_FN_STEER], 1);
  Frame();
  // The label carries the current setting, so it is read after a frame has redrawn it.
  EXPECT_STREQ(FindByCallback(ToggleAxisInvert, AXIS_FN_STEER)->text.Ptr<const char>(), "invert 1");
  Click(FindByCallback(ToggleAxisInvert, AXIS_FN_STEER));
  EXPECT_EQ(Bindings.invert[AXIS_FN_STEER], 0);

  CalibrationLock = 1;
  Axes[1] = {AXIS_Y, 10, -900, 800};
  Frame();
  Click(Find(TXT_3a_recaliba));
  EXPECT_EQ(CalibrationLock, 0);
  // Recalibrating leaves the range inside out, with min 1000 above max -1000. A reading of 0, for
  // example, is then both below min and above max.
  EXPECT_EQ(Axes[1].min, 1000);
  EXPECT_EQ(Axes[1].max, -1000);
}

// The new range reaches equally far to both sides of the resting value, by the smaller of its
// distances to the old ends. With 100 in -1000 to 1000 the distances are 1100 and 900, so 900 is
// used and the range becomes -800 to 1000. Neither end moves outwards.
TEST_F(ControllerAxesTest, CentringMakesTheRangeSymmetricAboutTheRestingValue) {
  struct Case {
    int16_t value, min, max;
    int16_t newMin, newMax;
  } cases[] = {
      {100, -1000, 1000, -800, 1000},
      {-300, -1000, 1000, -1000, 400},
      {0, -700, 1000, -700, 700},
      {50, -1000, 1000, -900, 1000},
  };
  OpenAxes();
  for (const Case& c : cases) {
    Axes[1].value = c.value;
    Axes[1].min = c.min;
    Axes[1].max = c.max;
    CentreAxisRange(&screen->head, 0, 1);
    EXPECT_EQ(Axes[1].min, c.newMin) << c.value;
    EXPECT_EQ(Axes[1].max, c.newMax) << c.value;
  }
  CentreAxisRange(&screen->head, 0, AxisCount);  // no such axis: nothing
  CentreAxisRange(&screen->head, 0, -3);
}

TEST_F(ControllerAxesTest, AvailableAxesListEndsAtTheBottomOrStartsAtTheTop) {
  struct Case {
    int axes;
    float top;
  } cases[] = {{0, -0.02f}, {2, -0.02f}, {10, -0.02f}, {11, -0.04f}, {12, -0.1f}, {20, -0.58f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(AxesListTop(c.axes), c.top, 1e-5f) << c.axes;
    if (c.top < -0.02f) {
      EXPECT_NEAR(AxesListTop(c.axes) + (c.axes + 3) * 0.06f, 0.8f, 1e-5f);
    }
  }
  OpenAxes();
  ASSERT_EQ(AxisCount, 3);
  const Button* title = Find(TXT_3a_availaxs);
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->y0, -0.02f, 1e-5f);
  EXPECT_NEAR(Find(TXT_3d_aamousex)->y0, 0.04f, 1e-5f);
  EXPECT_NEAR(Find(TXT_3d_aamousey)->y0, 0.10f, 1e-5f);
  const char* kinds[] = {"X axis", "Y axis", "Z axis"};
  for (int i = 0; i < 3; ++i) {
    const Button* b = FindByCallback(AssignAxis, i);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->text.Ptr<const char>(), kinds[i]);
    EXPECT_NEAR(b->y0, 0.16f + i * 0.06f, 1e-5f);
    const Button* number = dialog_test::ButtonAt(0.5f, b->y0);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->value.Int(), i + 1);
  }
}

// The bar runs from 0.8 to 1.0 for values from -1000 to 1000, so the split is 0.8 + 0.2 x (value +
// 1000) / 2000. A value of 500 gives 0.95.
TEST_F(ControllerAxesTest, LiveBarsSplitAtTheAxisValue) {
  OpenAxes();
  struct Case {
    int value;
    float split;
  } cases[] = {{-1000, 0.8f}, {0, 0.9f}, {500, 0.95f}, {1000, 1.0f}};
  for (const Case& c : cases) {
    SetFakeAxis(wheel, 2, RawFor(c.value));
    Frame();
    const Button* row = FindByCallback(AssignAxis, 2);
    ASSERT_NE(row, nullptr);
    std::vector<Button> bars;
    // Flat buttons are picked by lying strictly inside the row, which leaves out the bars of the
    // other axes.
    for (const Button& b : dialog_test::ButtonsOfKind(BUTTON_FLAT))
      if (b.y0 > row->y0 && b.y1 < row->y1) bars.push_back(b);
    ASSERT_EQ(bars.size(), 2u) << c.value;
    EXPECT_NEAR(bars[0].x0, 0.8f, 1e-5f);
    // One unit of axis value moves the split by 0.0001, so this tolerance allows the trip through
    // the raw device value to be two units off.
    EXPECT_NEAR(bars[0].x1, c.split, 2e-4f) << c.value;
    EXPECT_NEAR(bars[1].x0, c.split, 2e-4f);
    EXPECT_NEAR(bars[1].x1, 1.0f, 1e-5f);
    EXPECT_NEAR(bars[0].y0, row->y0 + 0.02f, 1e-5f);
    EXPECT_NEAR(bars[0].y1, row->y1 - 0.02f, 1e-5f);
    // A flat button holds its packed colour in the value word, of which the low 32 bits are
    // compared.
    EXPECT_EQ(static_cast<uint32_t>(bars[0].value.raw), PackColour(180, 180, 60));
    EXPECT_EQ(static_cast<uint32_t>(bars[1].value.raw), PackColour(60, 60, 200));
  }
}

TEST_F(ControllerAxesTest, ForceFeedbackRowsRestartTheControllers) {
  CfgUseFF = 1;
  FakeDeviceLayout first = WheelLayout(1);
  first.name = "First Wheel";
  // Plugged in before OpenAxes adds its own wheel, so this one is the first force-feedback device
  // and gets the effect while CfgSkipFF is 0.
  int32_t other = AddFakeDevice(first);
  OpenAxes(1);  // "Fake Wheel" comes second
  ASSERT_EQ(ForceDeviceCounter, 2);
  EXPECT_EQ(FakeForce(other).effects, 1);
  ASSERT_NE(Find(TXT_3a_ffdevice), nullptr);
  ASSERT_NE(FindChoice("First Wheel"), nullptr) << "the device row lists both";
  Click(FindChoice("Fake Wheel"));
  // CfgSkipFF counts the force-feedback devices to pass over, so 1 selects the second wheel.
  EXPECT_EQ(CfgSkipFF, 1);
  EXPECT_EQ(FakeForce(wheel).effects, 1);
  EXPECT_EQ(FakeForce(other).effects, 0) << "the first wheel lost its effect";
  Frame();
  Click(dialog_test::ButtonAt(-0.2f, Find(TXT_3a_frcfdbak)->y0));  // [off]
  EXPECT_EQ(CfgUseFF, 0);
  EXPECT_EQ(ForceDevice, nullptr);
  Frame();
  EXPECT_EQ(Find(TXT_3a_ffdevice), nullptr) << "no force-feedback device counted now";

  // With the controllers stopped first, DirectInputStarted can be 1 again only if the dead zone
  // choice restarted them.
  StopDirectInput();
  Click(dialog_test::ButtonAt(-0.2f, Find(TXT_3a_removedz)->y0));
  EXPECT_EQ(CfgDeadZoneOff, 1);
  EXPECT_EQ(DirectInputStarted, 1);
  // The fixture's SetUp does not reset this setting, so it would carry over into later tests.
  CfgDeadZoneOff = 0;
}

TEST_F(ControllerAxesTest, CalibrationLockIsSavedAtOnce) {
  OpenAxes();
  // With the file gone beforehand, finding it after the click shows that the choice itself wrote
  // it, as the screen is still open.
  std::filesystem::remove("data/misc/cfg.clb");
  Click(dialog_test::ButtonAt(0.0f, Find(TXT_3a_caliblok)->y0));  // [on]
  EXPECT_EQ(CalibrationLock, 1);
  EXPECT_TRUE(std::filesystem::exists("data/misc/cfg.clb"));
}

}  // namespace
