// The controls screen: creation, the key and button captures with their
// reserved and refused keys, the rows of each control type, the tabs, the
// live steering preview and closing with and without saving.
#include <cmath>
#include <fstream>

#include "ui/key_state.h"
#include "controls_screen_test_support.h"

namespace {

// Checks the controls screen as a whole by opening it under a host screen, feeding it clicks, keys
// and fake wheel input, and reading back its button list, its state and the global settings. Input
// takes two routes: key messages go to the screen's input handler, whereas captures scan KeyState
// and the controller buttons during a frame. A change therefore usually needs a frame before its
// effect can be seen or clicked. At most one key, button or axis wait is expected at a time, with
// -1 marking none. The constant is the steering preview's angle at full lock.
constexpr float kQuarterPi = 3.14159265f / 4.0f;

// The screen is opened as nested here, and a fresh one must have no capture waiting and no change
// marked. The chosen control type is drawn in 255, 255, 160 and the other one in 200 grey.
TEST_F(ControlsScreenTest, CreationWaitsForNothingAndShowsTheFirstTab) {
  Open(1);
  EXPECT_EQ(ActiveScreen, &screen->head);
  EXPECT_EQ(screen->head.update, UpdateControlsScreen);
  EXPECT_EQ(screen->head.input, HandleControlsInput);
  EXPECT_EQ(screen->nested, 1);
  EXPECT_EQ(screen->page, CONTROLS_PAGE_BUTTONS_1);
  EXPECT_EQ(screen->keyCapture, -1);
  EXPECT_EQ(screen->buttonCapture, -1);
  EXPECT_EQ(screen->axisChoice, -1);
  EXPECT_EQ(screen->changed, 0);
  EXPECT_FLOAT_EQ(screen->steerPreview[1], 0.0f);
  EXPECT_FLOAT_EQ(screen->steerPreview[2], kQuarterPi);
  EXPECT_NE(Find(TXT_3a_tit_cont), nullptr);
  ASSERT_NE(Find(TXT_3a_mouse_kb), nullptr);
  EXPECT_TRUE(dialog_test::SameColour(Find(TXT_3a_mouse_kb)->colour, 255, 255, 160)) << "the chosen type";
  EXPECT_TRUE(dialog_test::SameColour(Find(TXT_3a_wheel_js)->colour, 200, 200, 200));
}

// A key pressed while Brake waits for its key, as the update's scan finds it.
TEST_F(ControlsScreenTest, KeyCaptureBindsAssignableKeysAndRefusesReservedOnes) {
  struct Case {
    // Index into KeyState of the key that goes down while Brake waits.
    int code;
    int also;             // a second key pressed with it, or -1
    int brakeKey;         // Brake's key afterwards
    int accelerateKey;    // Accelerate's key afterwards (it starts on "A")
    const char* message;  // the message shown, or null
    bool stillWaiting;
  } cases[] = {
      {'T', -1, 2, 'A', "T - talk", false},          // reserved: shown, nothing bound
      {'1', -1, 2, 'A', "1 - watch replay", false},  // reserved although a digit
      {'A', -1, 'A', -1, nullptr, false},            // taken from Accelerate
      {'Z', -1, 'Z', 'A', nullptr, false},
      {259, -1, 259, 'A', nullptr, false},           // left arrow
      {112, -1, 2, 'A', nullptr, true},              // a function key: passed over
      {'+', -1, 2, 'A', nullptr, true},
      {112, 256, 256, 'A', nullptr, false},          // passed over, the scan goes on
      {'Q', 'T', 'Q', 'A', nullptr, false},          // the first changed code counts
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Bindings.key[CONTROL_ACCELERATE] = 'A';
    // Brake starts on a code that no case presses, so finding 2 afterwards means that nothing was
    // bound.
    Bindings.key[CONTROL_BRAKE] = 2;
    // Keys held from the previous case have to be released, or the capture could not tell them
    // from the new one.
    std::memset(KeyState, 0, sizeof KeyState);
    // Empties the last message, so that a case which shows none compares equal to "".
    ShowMessage(nullptr, "");
    Click(FindByCallback(StartKeyCapture, CONTROL_BRAKE));
    ASSERT_EQ(screen->keyCapture, CONTROL_BRAKE);
    Frame();
    ASSERT_NE(Find(screen->prompt), nullptr);
    EXPECT_STREQ(screen->prompt, "Press key for : Brake (ESC - cancel / DEL - none)");
    EXPECT_TRUE(dialog_test::SameColour(FindByCallback(StartKeyCapture, CONTROL_BRAKE)->colour, 255, 255, 160));
    // The key goes straight into the table that the update scans, not through the input handler.
    // Codes are scanned upwards: with Q (81) and T (84) down together Q is bound, and the reserved
    // T is not reported.
    KeyState[c.code] = 1;
    if (c.also >= 0) KeyState[c.also] = 1;
    Frame();
    EXPECT_EQ(Bindings.key[CONTROL_BRAKE], c.brakeKey);
    EXPECT_EQ(Bindings.key[CONTROL_ACCELERATE], c.accelerateKey);
    EXPECT_STREQ(LastDialogMessage(), c.message ? c.message : "");
    EXPECT_EQ(screen->keyCapture >= 0, c.stillWaiting);
    // The message box is a child of the controls screen and would take the next case's click if it
    // stayed open.
    if (screen->head.child) {  // the message box: closed by Enter
      Key(13);
      Frame();
    }
    // A key that was passed over leaves the capture waiting, so Esc ends it before the next case
    // begins.
    if (c.stillWaiting) Key(27);
    ASSERT_EQ(screen->keyCapture, -1);
  }
}

// Esc must leave the binding as it was and Delete must set it to -1, for a key, a button and an
// axis alike. The waits are started without clicks, so one loop can cover the three kinds
// whichever tab shows them.
TEST_F(ControlsScreenTest, EscCancelsAndDeleteUnbindsWhatWaits) {
  UseWheel();
  Open();
  struct Case {
    int waitFor;  // 0 key, 1 button, 2 axis
    int32_t key;
    int32_t after;  // the binding afterwards
  } cases[] = {{0, 27, 'R'}, {0, KEY_DELETE, -1}, {1, 27, 5}, {1, KEY_DELETE, -1}, {2, 27, 1}, {2, KEY_DELETE, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waitFor * 1000 + c.key);
    Bindings.key[CONTROL_REAR_VIEW] = 'R';
    Bindings.button[CONTROL_REAR_VIEW] = 5;
    Bindings.axis[AXIS_FN_COMBINED] = 1;
    // Points at the one binding that the waiting kind may change, so the check below is the same
    // for the three kinds.
    int32_t* bound = c.waitFor == 0   ? &Bindings.key[CONTROL_REAR_VIEW]
                     : c.waitFor == 1 ? &Bindings.button[CONTROL_REAR_VIEW]
                                      : &Bindings.axis[AXIS_FN_COMBINED];
    if (c.waitFor == 0) StartKeyCapture(&screen->head, 0, CONTROL_REAR_VIEW);
    if (c.waitFor == 1) StartButtonCapture(&screen->head, 0, CONTROL_REAR_VIEW);
    if (c.waitFor == 2) screen->axisChoice = AXIS_FN_COMBINED;
    // This is a key message and does not touch KeyState, so it cannot satisfy the key capture,
    // which reads that table.
    Key('Q');  // neither closes the screen nor ends the wait
    EXPECT_TRUE(screen->head.alive);
    Key(c.key);
    EXPECT_EQ(*bound, c.after);
    EXPECT_EQ(screen->keyCapture, -1);
    EXPECT_EQ(screen->buttonCapture, -1);
    EXPECT_EQ(screen->axisChoice, -1);
    // Without a wait Esc would close this screen, as it is not nested. Here the key must be used
    // up by ending the wait.
    EXPECT_TRUE(screen->head.alive);
  }
}

TEST_F(ControlsScreenTest, MouseIsRefusedWhileACaptureWaits) {
  Open();
  Click(FindByCallback(StartKeyCapture, CONTROL_SHIFT_UP));
  ASSERT_EQ(screen->keyCapture, CONTROL_SHIFT_UP);
  Frame();
  // The other controls' buttons are still in the list during a capture, so the refusal has to come
  // from the screen's input handling.
  Click(FindByCallback(StartKeyCapture, CONTROL_CLUTCH));
  EXPECT_EQ(screen->keyCapture, CONTROL_SHIFT_UP);
  Click(FindByCallback(SelectControlsPage, 1));
  EXPECT_EQ(screen->page, 0);
}

TEST_F(ControlsScreenTest, ButtonCaptureBindsTheFirstChangedButtonOnce) {
  UseWheel();
  // The horn holds the button that is about to be pressed, so that the capture has something to
  // take away.
  Bindings.button[CONTROL_HORN] = 3;
  Open();
  Click(FindByCallback(StartButtonCapture, CONTROL_SHIFT_UP));
  ASSERT_EQ(screen->buttonCapture, CONTROL_SHIFT_UP);
  Frame();
  EXPECT_STREQ(screen->prompt, "Press button for : Shift Up (ESC - cancel / DEL - none)");
  SetFakeButton(wheel, 3, true);
  Frame();
  EXPECT_EQ(screen->buttonCapture, -1);
  // Bindings number the buttons across controllers: the controller's offset plus the button's own
  // number.
  EXPECT_EQ(Bindings.button[CONTROL_SHIFT_UP], Controllers[0].buttonOffset + 3);
  EXPECT_EQ(Bindings.button[CONTROL_HORN], -1) << "a button belongs to one control";
  Frame();
  EXPECT_NE(Find("button 3"), nullptr);
  // The horn is listed on the second tab, and its row must be drawn before it can be checked.
  Click(FindByCallback(SelectControlsPage, 1));
  Frame();
  // Button 3 is still held down here. The horn's name stays unlit because the button now belongs
  // to Shift Up.
  EXPECT_TRUE(dialog_test::SameColour(Find(ControlName(CONTROL_HORN))->colour, 200, 200, 200));
  const Button* horn = FindByCallback(StartButtonCapture, CONTROL_HORN);
  ASSERT_NE(horn, nullptr);
  EXPECT_STREQ(horn->text.Ptr<const char>(), "[none]");
}

// Codes with a special name get that name and others appear as the bare character. Having a text
// does not make a key assignable: 'Q' is but 'q' is not, and 0 is while -1, which stands for no
// key, is not.
TEST_F(ControlsScreenTest, KeyTextsNameTheSpecialCodes) {
  struct Case {
    int code;
    const char* text;
    int assignable;
  } cases[] = {{-1, "[none]", 0},        {0, "[Zero]", 1},       {1, "Mouse Left", 1},   {3, "Mouse Middle", 1},
               {5, "Wheel Down", 1},     {6, "\x06", 0},         {32, "Space", 1},        {'7', "7", 1},
               {'Q', "Q", 1},            {'q', "q", 0},          {256, "Up Arrow", 1},   {259, "Left Arrow", 1},
               {',', ",", 0},            {255, "\xff", 0}};
  for (const Case& c : cases) {
    char text[CONTROL_TEXT_SIZE];
    FormatKeyText(c.code, text);
    EXPECT_STREQ(text, c.text) << c.code;
    EXPECT_EQ(IsAssignableKey(c.code), c.assignable) << c.code;
  }
  EXPECT_STREQ(ReservedKeyText(9), "TAB - next car");
  EXPECT_STREQ(ReservedKeyText(6), "HOME - own car");
  // Null means that the key is not reserved and may be bound.
  EXPECT_EQ(ReservedKeyText('A'), nullptr);
}

// The mouse / keyboard rows follow "Steer KB": the key-steering rows and
// the steer controls only for keyboard steering, the limit only when
// stabilised.
TEST_F(ControlsScreenTest, MouseRowsAndSteerControlsFollowKeyboardSteer) {
  struct Case {
    int steerKB;
    bool steerControls;
    bool mouseReduction;
    bool limit;
  } cases[] = {{0, false, true, false}, {1, true, false, false}, {2, true, false, true}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steerKB);
    CfgSteerKB = c.steerKB;
    Frame();
    // Presence is compared with the table, so steer controls that appear while the mouse steers
    // fail as surely as missing ones.
    EXPECT_EQ(Find(ControlName(CONTROL_STEER_LEFT)) != nullptr, c.steerControls);
    EXPECT_EQ(Find(ControlName(CONTROL_STEER_SLOW)) != nullptr, c.steerControls);
    EXPECT_NE(Find(ControlName(CONTROL_ACCELERATE)), nullptr);
    const Button* reduction = Find(TXT_3a_crrdcval);
    EXPECT_EQ(reduction != nullptr, c.mouseReduction);
    if (reduction) {
      const Button* slider = dialog_test::ButtonAt(-0.2f, reduction->y0);
      ASSERT_NE(slider, nullptr);
      // The slider holds the address of the setting itself, so comparing pointers shows which
      // setting it moves.
      EXPECT_EQ(slider->value.Ptr<float>(), &CfgMouseNonLinear);
      // Fourth row of the block: -0.65 + 3 x 0.06 = -0.47.
      EXPECT_NEAR(reduction->y0, -0.65f + 3 * 0.06f, 1e-5f);
    }
    EXPECT_EQ(Find(TXT_3a_strratev) != nullptr, !c.mouseReduction);
    EXPECT_EQ(Find(TXT_3e_strslowv) != nullptr, !c.mouseReduction);
    EXPECT_EQ(Find(TXT_3a_lmtmultv) != nullptr, c.limit);
    // The fixture leaves the control type at 0, so neither the wheel rows nor the button column
    // may show.
    EXPECT_EQ(Find(TXT_3a_force_st), nullptr) << "a wheel row";
    EXPECT_EQ(Find(TXT_3a_whbt_hdr), nullptr);
    EXPECT_EQ(FindByCallback(StartButtonCapture, CONTROL_ACCELERATE), nullptr);
  }
}

// Tab k of n spans -0.7 + k x 0.9 / n + 0.05 to -0.7 + (k + 1) x 0.9 / n.
TEST_F(ControlsScreenTest, TabsDependOnControlTypeAndShifter) {
  struct Case {
    int controlType;
    int shiftMode;
    int tabs;
  } cases[] = {{0, 2, 2}, {1, 1, 3}, {1, 2, 4}};
  UseWheel();
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tabs);
    CfgControlType = c.controlType;
    CfgShiftMode = c.shiftMode;
    Frame();
    for (int k = 0; k < 4; ++k) {
      const Button* tab = FindByCallback(SelectControlsPage, k);
      // Tabs beyond the expected count must be absent, so the loop runs to 4 in every case.
      ASSERT_EQ(tab != nullptr, k < c.tabs) << k;
      if (!tab) continue;
      EXPECT_NEAR(tab->x0, -0.7f + k * 0.9f / c.tabs + 0.05f, 1e-5f);
      EXPECT_NEAR(tab->x1, -0.7f + (k + 1) * 0.9f / c.tabs, 1e-5f);
      EXPECT_NEAR(tab->y0, -0.11f, 1e-5f);
      EXPECT_TRUE(dialog_test::SameColour(tab->colour, k == 0 ? 255 : 200, k == 0 ? 255 : 200, k == 0 ? 160 : 200));
    }
  }
  // Unlike a key or button capture, a waiting axis choice does not block the tabs; switching drops
  // it instead. The last case left wheel control and shift mode 2 set, so the shifter tab is there
  // to click.
  screen->axisChoice = AXIS_FN_STEER;
  Click(FindByCallback(SelectControlsPage, CONTROLS_PAGE_SHIFTER));
  EXPECT_EQ(screen->page, CONTROLS_PAGE_SHIFTER);
  EXPECT_EQ(screen->axisChoice, -1);
  Frame();
  for (int control = CONTROL_REVERSE; control <= CONTROL_SEVENTH; ++control)
    EXPECT_NE(FindByCallback(StartKeyCapture, control), nullptr) << control;
  EXPECT_EQ(FindByCallback(StartKeyCapture, CONTROL_ACCELERATE), nullptr);
}

// Controls are given by number in the order in which they must appear, one row of 0.06 apart from
// 0.04 down. The lists are not consecutive: the first tab goes from 5 to 9, and 6 to 8 are on the
// second.
TEST_F(ControlsScreenTest, BindingPagesListTheirControlsUnderTheReservedKeys) {
  struct Case {
    int page;
    std::vector<int> controls;
  } cases[] = {{0, {4, 5, 9, 10, 11, 12}}, {1, {6, 7, 8, 13, 14, 15, 16, 17}}};
  UseWheel();
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    SelectControlsPage(&screen->head, 0, c.page);
    Frame();
    float y = 0.04f;
    for (int control : c.controls) {
      const Button* key = FindByCallback(StartKeyCapture, control);
      ASSERT_NE(key, nullptr) << control;
      EXPECT_NEAR(key->y0, y, 1e-5f) << control;
      EXPECT_NEAR(key->x0, -0.65f, 1e-5f);
      y += 0.06f;
    }
    EXPECT_EQ(CountKind(BUTTON_RIGHT_LABEL), 26) << "the reserved keys list";
    EXPECT_NE(Find(TXT_3b_shdriver), nullptr);
    EXPECT_NE(Find(TXT_3a_whbt_hdr), nullptr);
  }
  // While the pedals are on axes, Accelerate and Brake have an empty box.
  SelectControlsPage(&screen->head, 0, 0);
  Frame();
  EXPECT_EQ(FindByCallback(StartButtonCapture, CONTROL_ACCELERATE), nullptr);
  // The box stays in its place in the first row, but it is grey and has no owner, so it cannot
  // start a capture.
  const Button* box = dialog_test::ButtonAt(-0.05f, 0.04f);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->owner, nullptr);
  EXPECT_TRUE(dialog_test::SameColour(box->colour, 150, 150, 150));
  // In mode 2 the pedals are not read from axes, so their buttons can be bound again.
  CfgDualAxis = 2;
  Frame();
  EXPECT_NE(FindByCallback(StartButtonCapture, CONTROL_ACCELERATE), nullptr);
  // The axes tab has no reserved keys list.
  SelectControlsPage(&screen->head, 0, CONTROLS_PAGE_AXES);
  Frame();
  EXPECT_EQ(CountKind(BUTTON_RIGHT_LABEL), 0);
}

TEST_F(ControlsScreenTest, HeldControlsLightUpTheirNames) {
  Open();
  const char* name = ControlName(CONTROL_REAR_VIEW);
  Click(FindByCallback(SelectControlsPage, 1));
  Frame();
  EXPECT_TRUE(dialog_test::SameColour(Find(name)->colour, 200, 200, 200));
  // The key is looked up through the binding, so the test does not depend on which key is the
  // default.
  KeyState[Bindings.key[CONTROL_REAR_VIEW]] = 1;
  Frame();
  EXPECT_TRUE(dialog_test::SameColour(Find(name)->colour, 255, 255, 160));
}

TEST_F(ControlsScreenTest, ControlTypeRestartsTheControllersAndMarksTheChange) {
  // The wheel is plugged in but not started, as the control type is still 0. Choosing wheel
  // control must open it.
  wheel = AddFakeDevice(WheelLayout());
  Open();
  SprRecording = 1;
  // Leaves the first tab, so that being back on page 0 later shows that the type change reset it.
  SelectControlsPage(&screen->head, 0, 1);
  Frame();
  Click(Find(TXT_3a_wheel_js));
  EXPECT_EQ(CfgControlType, 1);
  EXPECT_EQ(DirectInputStarted, 1);
  EXPECT_EQ(ControllerCount, 1);
  EXPECT_EQ(screen->changed, 1);
  EXPECT_EQ(SprRecording, 0) << "the replay being recorded is closed";
  EXPECT_EQ(screen->page, 0);
  Frame();
  EXPECT_NE(Find(TXT_3a_force_st), nullptr);
  EXPECT_NE(Find(TXT_3a_mdaxesff), nullptr);
  EXPECT_TRUE(dialog_test::SameColour(Find(TXT_3a_wheel_js)->colour, 255, 255, 160));
  Click(Find(TXT_3a_mouse_kb));
  EXPECT_EQ(CfgControlType, 0);
  EXPECT_EQ(DirectInputStarted, 0);
}

// A choice whose setting the controllers read at their start opens them
// again; with the pedals on axes Accelerate and Brake lose their buttons.
TEST_F(ControlsScreenTest, PedalChoiceRestartsControllersAndDropsPedalButtons) {
  UseWheel();
  // Mode 2 is the one in which the pedals use buttons, so there are bindings to lose when separate
  // axes are chosen.
  CfgDualAxis = 2;
  Bindings.button[CONTROL_ACCELERATE] = 0;
  Bindings.button[CONTROL_BRAKE] = 1;
  Open();
  // Stops the controllers so that a restart by the click can be seen. The button list from Open's
  // frame is still there to search.
  StopDirectInput();
  const Button* separate = FindChoice(TXT_3a_dc_separ);
  ASSERT_NE(separate, nullptr);
  Click(separate);
  EXPECT_EQ(CfgDualAxis, 1);
  EXPECT_EQ(DirectInputStarted, 1);
  EXPECT_EQ(Bindings.button[CONTROL_ACCELERATE], -1);
  EXPECT_EQ(Bindings.button[CONTROL_BRAKE], -1);
  // The pedal choice restarts the controllers without marking a change, whereas the shifter choice
  // below does mark one.
  EXPECT_EQ(screen->changed, 0);
  Frame();
  Click(FindChoice(TXT_3a_shftshft));
  EXPECT_EQ(CfgShiftMode, 2);
  EXPECT_EQ(screen->changed, 1);
}

TEST_F(ControlsScreenTest, SteerPreviewFollowsMouseOrWheelThroughTheReduction) {
  Open();
  struct Case {
    int mouseX;
    float reduction;
    float angle;
  } mouseCases[] = {{400, 0.8f, 0.0f}, {200, 0.0f, 0.5f * kQuarterPi}, {200, 0.8f, 0.2f * kQuarterPi},
                    {800, 1.0f, -kQuarterPi}};
  for (const auto& c : mouseCases) {
    Mouse.x = c.mouseX;
    CfgMouseNonLinear = c.reduction;
    Frame();
    EXPECT_NEAR(screen->steerPreview[0], c.angle, 1e-5f) << c.mouseX << " " << c.reduction;
  }
  // Puts the mouse at full left, so a preview that still followed it would come out far from the
  // expected wheel angle.
  Mouse.x = 0;
  StopDirectInput();
  UseWheel();
  // The range is fixed at -1000 to 1000, so that a value of 500 is half of the way to the right.
  CalibrationLock = 1;
  Axes[0].min = -1000;
  Axes[0].max = 1000;
  CfgSteerNonLinear = 0.5f;
  SetFakeAxis(wheel, 0, RawFor(500));  // half right
  Frame();
  // Right is negative. With x = 0.5 and a reduction of 0.5 the factor is 0.0625 + 0.25 = 0.3125,
  // or about -0.245. The tolerance is wider than for the mouse because the value passes through
  // the raw device range.
  EXPECT_NEAR(screen->steerPreview[0], -(0.5f * 0.125f + 0.5f * 0.5f) * kQuarterPi, 2e-3f);
}

TEST_F(ControlsScreenTest, ClosingSavesUnlessNested) {
  struct Case {
    int nested;
    bool saved;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nested);
    // Both files are removed before each case, since the first case writes them and the second
    // must find them absent.
    std::filesystem::remove("cfg.txt");
    std::filesystem::remove("data/misc/cfg.clb");
    Open(c.nested);
    Key(27);
    // Closing takes effect during a frame, so the host's child is checked after one has run.
    Frame();
    EXPECT_EQ(Closed(), !c.nested) << "Esc closes only a screen of the options";
    if (c.nested) {
      CloseScreen(&screen->head);  // as the first-start sequence ends it
      Frame();
      ASSERT_TRUE(Closed());
    }
    EXPECT_EQ(std::filesystem::exists("cfg.txt"), c.saved);
    EXPECT_EQ(std::filesystem::exists("data/misc/cfg.clb"), c.saved);
  }
}

TEST_F(ControlsScreenTest, CapturedBindingsReachTheSavedSettings) {
  Open();
  Click(FindByCallback(StartKeyCapture, CONTROL_SHIFT_DOWN));
  // The capture takes the key from KeyState during the next frame, and K is code 75, the number
  // expected in the file.
  KeyState['K'] = 1;
  Frame();
  ASSERT_EQ(Bindings.key[CONTROL_SHIFT_DOWN], 'K');
  // With the capture finished, Enter closes the screen, and because it is not nested its settings
  // are saved.
  Key(13);
  Frame();
  ASSERT_TRUE(Closed());
  std::ifstream file("cfg.txt");
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A saved control is its name followed by the button number and then the key code. The button is
  // taken from the binding, so just the key has a fixed expected value.
  EXPECT_NE(all.find("KAC_CH_DOWN " + std::to_string(Bindings.button[CONTROL_SHIFT_DOWN]) + " 75"), std::string::npos);
}

}  // namespace
