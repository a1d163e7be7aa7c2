// The button list: its limit, hit order, press and release, sliders and
// their drags, the clipboards, scroll bars and the typed entry.
#include "ui/button_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/modal_dialogs.h"
#include "ui/message_dialog.h"
#include "ui/screen.h"
#include "app/window_messages.h"
#include "gfx/engine/display_setup.h"
#include "gfx/palette.h"

namespace {

// One callback with its arguments as received, so a test can check which button ran and what it
// was handed.
struct Call {
  Screen* owner;
  int first;
  intptr_t second;
};
std::vector<Call> calls;
// Kept apart from calls because a cycle button takes a second callback of its own, and a test must
// tell the two apart.
std::vector<Call> changes;

void Record(Screen* owner, int32_t first, intptr_t second) { calls.push_back({owner, first, second}); }
void Changed(Screen* owner, int32_t first, intptr_t second) { changes.push_back({owner, first, second}); }

Screen ownerScreen{};
// Buttons need an owner that is not null to react; the tests compare just its address.
Screen* const kOwner = &ownerScreen;

// The button list, the mouse state and the screen size are globals, so each test starts from an
// empty list, no pending press or drag and an 800 x 600 screen, and clears them again for the next
// one.
class ButtonList_ : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupPalette();
    ScreenWidth = 800;
    ScreenHeight = 600;
    ClearButtons();
    ButtonMouse = ButtonMouseState{};
    calls.clear();
    changes.clear();
  }
  void TearDown() override {
    ClearButtons();
    ButtonMouse = ButtonMouseState{};
    ScreenWidth = ScreenHeight = 0;
  }
  // Pixels of a point in screen units.
  static int PX(float x) { return static_cast<int>((x + 1.0f) * 400.0f); }
  // Screen units run from -1 to 1 over 600 pixels, 300 to a unit: y = 0.5 becomes pixel 450.
  static int PY(float y) { return static_cast<int>((y + 1.0f) * 300.0f); }
  // The press code is 1 for left and 2 for right, plus 4 with CTRL or 8 with SHIFT, so SHIFT +
  // right is 10. The left and right arguments are the held state of the buttons, which keeps a
  // drag going or cancels it.
  int Event(float x, float y, int press, int release, int wheel = 0, int left = 0, int right = 0) {
    MouseState m{};
    m.x = PX(x);
    m.y = PY(y);
    m.press = press;
    m.release = release;
    m.wheel = wheel;
    m.leftDown = left;
    m.rightDown = right;
    return HandleButtonMouse(nullptr, &m);
  }
  // The result is that of the release, since a click takes effect when the release lands on the
  // button that was pressed.
  int Click(float x, float y) {
    Event(x, y, 1, 0, 0, 1);
    return Event(x, y, 0, 1);
  }
  // A drag event with the left button held at pixel x.
  int DragTo(int px, int left = 1, int right = 0) {
    // No press code is set, only the held buttons. The y stays at the middle of the screen even
    // for sliders placed elsewhere, as a running drag follows x wherever the pointer is.
    MouseState m{};
    m.x = px;
    m.y = PY(0.0f);
    m.leftDown = left;
    m.rightDown = right;
    return HandleButtonMouse(nullptr, &m);
  }
};

TEST_F(ButtonList_, TheSixHundredAndFortyFirstButtonIsIgnored) {
  for (int i = 0; i < MAX_BUTTONS + 1; ++i)
    AddButton(kOwner, 0, 0, 0.1f, 0.1f, i, "b", i, 0, BUTTON_CLICK, &Palette[18], Record);
  EXPECT_EQ(ButtonCount, MAX_BUTTONS);
  // The extra button carries MAX_BUTTONS as its a; the last slot still holding one less shows that
  // it did not overwrite an earlier button.
  EXPECT_EQ(Buttons.buttons[MAX_BUTTONS - 1].a.Int(), MAX_BUTTONS - 1);
}

TEST_F(ButtonList_, TheLaterOfTwoOverlappingButtonsTakesTheClickAndLabelsDoNotHideIt) {
  AddButton(kOwner, -0.5f, -0.5f, 0.5f, 0.5f, 11, "under", 1, 0, BUTTON_CLICK, &Palette[18], Record);
  AddButton(kOwner, -0.2f, -0.2f, 0.2f, 0.2f, 22, "over", 2, 0, BUTTON_CLICK, &Palette[18], Record);
  AddButton(nullptr, -0.5f, -0.5f, 0.5f, 0.5f, 0, "label", 0, 0, BUTTON_LABEL, &Palette[7], Record);
  // The point lies inside all three rectangles. The label was added last, yet the click goes to
  // "over", the later of the two real buttons.
  EXPECT_EQ(Click(0.0f, 0.0f), 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].owner, kOwner);
  EXPECT_EQ(calls[0].first, 2);
  EXPECT_EQ(calls[0].second, 22);
  // This point is outside "over", so "under" gets the click although the label covers it too.
  EXPECT_EQ(Click(0.4f, 0.4f), 1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].first, 1);
  // The edge itself is outside (strict on every side).
  EXPECT_EQ(Click(0.5f, 0.0f), 0);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(ButtonCount, 0) << "an event no button used empties the list";
}

TEST_F(ButtonList_, ReleasingAwayFromThePressedButtonDoesNothing) {
  AddButton(kOwner, -0.9f, -0.1f, -0.5f, 0.1f, 0, "a", 1, 0, BUTTON_CLICK, &Palette[18], Record);
  AddButton(kOwner, 0.5f, -0.1f, 0.9f, 0.1f, 0, "b", 2, 0, BUTTON_CLICK, &Palette[18], Record);
  EXPECT_EQ(Event(-0.7f, 0.0f, 1, 0, 0, 1), 1);
  EXPECT_EQ(ButtonMouse.pendingPress, 1);
  // The event counts as used because it lies over a button, but it activates neither one and just
  // drops the pending press.
  EXPECT_EQ(Event(0.7f, 0.0f, 0, 1), 1);  // released on the other button
  EXPECT_EQ(ButtonMouse.pendingPress, 0);
  EXPECT_EQ(Event(0.0f, 0.5f, 0, 1), 0);  // and a release anywhere else
  EXPECT_TRUE(calls.empty());
}

TEST_F(ButtonList_, ActivationArgumentsByKind) {
  static int cycle = 0;
  AddButton(kOwner, -0.9f, -0.9f, -0.7f, -0.7f, 33, "plain", 5, 0, BUTTON_PLAIN, &Palette[18], Record);
  AddButton(kOwner, -0.6f, -0.9f, -0.4f, -0.7f, 44, "%d", 6, 0, BUTTON_INT_BOX, &Palette[18], Record);
  // The cycle button takes two callbacks: Record as the last argument and Changed packed into a
  // word. One click must reach both lists.
  AddButton(kOwner, -0.3f, -0.9f, -0.1f, -0.7f, &cycle, nullptr, 3, ButtonWord(Changed), BUTTON_CYCLE,
            &Palette[18], Record);
  AddButton(nullptr, 0.0f, -0.9f, 0.2f, -0.7f, 0, "inert", 0, 0, BUTTON_CLICK, &Palette[18], Record);
  // Kind 0 hands over the press code: CTRL + left is 5.
  Event(-0.8f, -0.8f, 5, 0, 0, 1);
  Event(-0.8f, -0.8f, 0, 1);
  ClearButtons();
  AddButton(kOwner, -0.9f, -0.9f, -0.7f, -0.7f, 33, "plain", 5, 0, BUTTON_PLAIN, &Palette[18], Record);
  AddButton(kOwner, -0.6f, -0.9f, -0.4f, -0.7f, 44, "%d", 6, 0, BUTTON_INT_BOX, &Palette[18], Record);
  AddButton(kOwner, -0.3f, -0.9f, -0.1f, -0.7f, &cycle, nullptr, 3, ButtonWord(Changed), BUTTON_CYCLE,
            &Palette[18], Record);
  AddButton(nullptr, 0.0f, -0.9f, 0.2f, -0.7f, 0, "inert", 0, 0, BUTTON_CLICK, &Palette[18], Record);
  Click(-0.5f, -0.8f);
  Click(-0.2f, -0.8f);
  EXPECT_EQ(Click(0.1f, -0.8f), 0) << "a button without owner is inert";
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].first, 5);
  EXPECT_EQ(calls[0].second, 33);
  // The INT_BOX button passes its a of 6 as the second argument, not its value of 44.
  EXPECT_EQ(calls[1].first, 1);  // the press code (left), then a
  EXPECT_EQ(calls[1].second, 6);
  EXPECT_EQ(calls[2].first, 3);  // a, then the value pointer
  EXPECT_EQ(calls[2].second, reinterpret_cast<intptr_t>(&cycle));
  // Of the three activated buttons only the cycle button was given Changed, so a single entry is
  // expected.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].first, 0);
  EXPECT_EQ(changes[0].second, 0);
}

TEST_F(ButtonList_, FloatSliderDragClampsAndTheRightButtonCancels) {
  static float v = 0.5f;
  AddButton(kOwner, -0.5f, -0.1f, 0.5f, 0.1f, &v, 0.0f, 1.0f, 0, BUTTON_FLOAT_SLIDER, &Palette[21], Record);
  // The drag is measured from the pixel of the press, so the test keeps it and names each later
  // position as an offset from it.
  int start = PX(0.0f);
  EXPECT_EQ(Event(0.0f, 0.0f, 1, 0, 0, 1), 1);
  EXPECT_EQ(ButtonMouse.dragMode, 1);
  EXPECT_EQ(DragTo(start), 1) << "no movement";
  EXPECT_TRUE(calls.empty());
  DragTo(start + 20);
  // A move of dragRange pixels covers the slider's whole span, here 1.0, so 20 pixels add 20 /
  // dragRange to the value at the press.
  EXPECT_NEAR(v, 0.5f + 20.0f / ButtonMouse.dragRange, 1e-5f);
  DragTo(start + 5000);
  EXPECT_FLOAT_EQ(v, 1.0f);
  // The number of callbacks during the drag is not fixed here, so it is noted and the cancel must
  // add exactly one.
  size_t during = calls.size();
  EXPECT_EQ(DragTo(start, 1, 1), 1);  // right button: cancel
  // Cancelling brings back the value from before the press, not the last one dragged to.
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_EQ(ButtonMouse.dragMode, 0);
  EXPECT_EQ(calls.size(), during + 1) << "one callback for the cancel";
  // With no drag left to cancel the result is 0.
  EXPECT_EQ(CancelDrag(), 0);
  // A drag ends when the left button is up.
  Event(0.0f, 0.0f, 1, 0, 0, 1);
  EXPECT_EQ(DragTo(start + 10, 0), 0);
  EXPECT_EQ(ButtonMouse.dragMode, 0);
}

TEST_F(ButtonList_, SixteenBitSliderTopsOutAt65534AndByteSliderKeepsItsLimits) {
  static uint16_t wide = 100;
  static uint8_t byte = 10;
  AddButton(kOwner, -0.5f, -0.5f, 0.5f, -0.3f, &wide, 0.0f, 1.0f, 0, BUTTON_SHORT_SLIDER, &Palette[21], Record);
  Event(0.0f, -0.4f, 1, 0, 0, 1);
  EXPECT_EQ(ButtonMouse.dragMode, 3);
  // While a drag runs the handler returns its mode, 3 for this kind. The huge offset passes the
  // end of the slider whatever its range in pixels.
  EXPECT_EQ(DragTo(PX(0.0f) + 100000), 3);
  EXPECT_EQ(wide, 65534);
  DragTo(PX(0.0f) - 200000);
  EXPECT_EQ(wide, 0);
  // Left button up: this ends the first drag, so that the next press can start one on the byte
  // slider.
  DragTo(PX(0.0f) - 200000, 0);
  AddButton(kOwner, -0.5f, 0.3f, 0.5f, 0.5f, &byte, 5, 200, 0, BUTTON_BYTE_SLIDER, &Palette[21], Record);
  Event(0.0f, 0.4f, 1, 0, 0, 1);
  EXPECT_EQ(ButtonMouse.dragMode, 2);
  DragTo(PX(0.0f) + 100000);
  EXPECT_EQ(byte, 200);
  DragTo(PX(0.0f) - 100000);
  EXPECT_EQ(byte, 5);
  // The right button cancels, so the x of 0 has no effect and the byte returns to the 10 it held
  // at the press.
  DragTo(0, 1, 1);
  EXPECT_EQ(byte, 10) << "cancel restores the byte";
}

TEST_F(ButtonList_, CopiedSliderValueIsClampedIntoTheOtherSlider) {
  static float a = 8.0f, b = 1.0f;
  AddButton(kOwner, -0.9f, -0.1f, -0.1f, 0.1f, &a, 0.0f, 10.0f, 0, BUTTON_FLOAT_SLIDER, &Palette[21], Record);
  AddButton(kOwner, 0.1f, -0.1f, 0.9f, 0.1f, &b, 0.0f, 2.0f, 0, BUTTON_FLOAT_SLIDER, &Palette[21], Record);
  EXPECT_EQ(Event(-0.5f, 0.0f, 6, 0, 0, 0, 1), 1);  // CTRL + right: copy
  EXPECT_EQ(Event(0.5f, 0.0f, 10, 0, 0, 0, 1), 1);  // SHIFT + right: paste
  // 8.0 was copied from a slider reaching 10, and the target ends at 2, so the paste stops there.
  EXPECT_FLOAT_EQ(b, 2.0f);
  // The one callback comes from the paste and carries its press code, 10; copying reports nothing.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, 10);
  EXPECT_EQ(calls[0].second, 0);
}

TEST_F(ButtonList_, WheelAndArrowsStepTheFirstIndexWithinTheList) {
  static int first = 0;
  // The buttons are handed the index as a number when they are added, so the list is rebuilt
  // before each event, as a screen would on each frame. Otherwise they would go on working with
  // the old position.
  auto add = [] {
    ClearButtons();
    // 10 entries, 4 visible, first index `first`.
    AddButton(nullptr, -0.9f, -0.9f, 0.5f, 0.9f, &first, first, first + 4, 10, BUTTON_SCROLL_AREA, &Palette[8], nullptr);
    AddButton(kOwner, 0.5f, -0.9f, 0.6f, -0.8f, &first, first, first + 4, 10, BUTTON_SCROLL_UP, &Palette[8], nullptr);
    AddButton(kOwner, 0.5f, 0.8f, 0.6f, 0.9f, &first, first, first + 4, 10, BUTTON_SCROLL_DOWN, &Palette[8], nullptr);
  };
  add();
  EXPECT_EQ(Event(0.0f, 0.0f, 0, 0, 1), 1);  // wheel up at 0
  EXPECT_EQ(first, 0);
  // Ten steps down are more than the list allows: with 10 entries and 4 visible the index stops at
  // 10 - 4 = 6.
  for (int i = 0; i < 10; ++i) {
    add();
    Event(0.0f, 0.0f, 0, 0, 2);
  }
  EXPECT_EQ(first, 6);
  add();
  Click(0.55f, 0.85f);  // down arrow at the end
  EXPECT_EQ(first, 6);
  add();
  // The up arrow takes one step back from the end, 6 to 5.
  Click(0.55f, -0.85f);
  EXPECT_EQ(first, 5);
}

TEST_F(ButtonList_, ScrollTrackDragMovesByWholeEntriesAndCancels) {
  static int first = 2;
  // 20 entries, 5 visible, over a track of 0.8 units (240 pixels).
  AddButton(nullptr, 0.5f, -0.4f, 0.6f, 0.4f, &first, 2, 7, 20, BUTTON_SCROLL_TRACK, &Palette[8], nullptr);
  Event(0.55f, 0.0f, 1, 0, 0, 1);
  ASSERT_EQ(ButtonMouse.dragMode, 4);
  int range = ButtonMouse.dragRange;  // 0.8 x (5 x 0.5 / 20) x 600 = 60
  EXPECT_EQ(range, 60);
  MouseState m{};
  m.leftDown = 1;
  m.x = PX(0.55f);
  m.y = PY(0.0f) + range * 2;  // two ranges down: 10 entries
  EXPECT_EQ(HandleButtonMouse(nullptr, &m), 4);
  // The move counts from the index at the press: 2 + 10 = 12.
  EXPECT_EQ(first, 12);
  m.y = PY(0.0f) + range * 100;
  HandleButtonMouse(nullptr, &m);
  // 20 entries less the 5 visible ones leave 15 as the last first index.
  EXPECT_EQ(first, 15) << "at most total - visible";
  m.rightDown = 1;
  // The cancelling event returns 1 instead of the drag mode 4, and the index goes back to the 2 it
  // had at the press.
  EXPECT_EQ(HandleButtonMouse(nullptr, &m), 1);
  EXPECT_EQ(first, 2);
  EXPECT_TRUE(calls.empty());
}

TEST_F(ButtonList_, TypedEntryOpensWithTheShownValueAndChecksTheRange) {
  static float v = 250.0f;
  // This kind shows and reads thousandths of what it stores: 250 appears as 0.25, and a typed 0.5
  // is stored as 500.
  AddButton(kOwner, -0.5f, -0.1f, 0.5f, 0.1f, &v, 0.0f, 1000.0f, "%.2f", BUTTON_MILLI_SLIDER, &Palette[21], Record);
  EXPECT_EQ(Event(0.0f, 0.0f, 2, 0, 0, 0, 1), 1);
  EXPECT_STREQ(LastTextEntry.title, "Enter new value for 0.25");
  EXPECT_EQ(LastTextEntry.maxLength, 16);
  EXPECT_EQ(LastTextEntry.value, BUTTON_MILLI_SLIDER);
  ASSERT_EQ(LastTextEntry.callback, EnterFloatValue);
  // Called directly, as the entry would on confirming. No slider is named in the arguments, so the
  // right press above must come first to select it.
  EnterFloatValue(kOwner, "0.5", BUTTON_MILLI_SLIDER);
  EXPECT_FLOAT_EQ(v, 500.0f);
  EXPECT_EQ(calls.size(), 1u);
  // 2 stands for 2000, above the limit of 1000: the dialog reports it and v stays at 500.
  EnterFloatValue(kOwner, "2", BUTTON_MILLI_SLIDER);
  EXPECT_STREQ(LastDialogMessage(), "New value is too high");
  EnterFloatValue(kOwner, "-1", BUTTON_MILLI_SLIDER);
  EXPECT_STREQ(LastDialogMessage(), "New value is too low");
  EnterFloatValue(kOwner, "fast", BUTTON_MILLI_SLIDER);
  EXPECT_FLOAT_EQ(v, 500.0f) << "text that is no number changes nothing";
  EXPECT_EQ(calls.size(), 1u);

  static uint16_t wide = 0;
  // The 16 bits are spread over the limits 10 to 20, with 65534 as the top: 0 shows as 10.0, and
  // 15, halfway, is stored as 32767.
  AddButton(kOwner, -0.5f, 0.3f, 0.5f, 0.5f, &wide, 10.0f, 20.0f, "%.1f", BUTTON_SHORT_SLIDER, &Palette[21], Record);
  Event(0.0f, 0.4f, 2, 0, 0, 0, 1);
  EXPECT_STREQ(LastTextEntry.title, "Enter new value for 10.0");
  ASSERT_EQ(LastTextEntry.callback, EnterShortValue);
  EnterShortValue(kOwner, "15", BUTTON_SHORT_SLIDER);
  EXPECT_EQ(wide, 32767);
  EnterShortValue(kOwner, "20", BUTTON_SHORT_SLIDER);
  EXPECT_EQ(wide, 65534);
}

TEST_F(ButtonList_, TextFieldsOpenTheirTypedEntry) {
  // 23 characters and the closing zero fill the 24 bytes exactly.
  static char name[24] = "Driver";
  AddButton(kOwner, -0.5f, -0.1f, 0.5f, 0.1f, name, name, 23, "Name", BUTTON_PASSWORD, &Palette[17], nullptr);
  Click(0.0f, 0.0f);
  // Compares addresses: the entry is given the field's own buffer, not a copy.
  EXPECT_EQ(LastTextEntry.buffer, name);
  EXPECT_EQ(LastTextEntry.maxLength, 23);
  EXPECT_EQ(LastTextEntry.mode, 2);
  EXPECT_STREQ(LastTextEntry.title, "Name");
}

}  // namespace
