// The control-row builders: their layout, colours and the behaviour of each
// row driven by clicks and typed keys through a host screen.
#include "ui/control_rows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/modal_dialogs.h"
#include "support/dialog_test_support.h"
#include "gfx/glyph_font.h"
#include "screens/help_screen.h"

using namespace dialog_test;

namespace {

// The row callbacks are plain functions, so what they record lives at namespace scope and SetUp
// clears it before each test.
int changes = 0;
std::vector<intptr_t> clicked;
void Changed(Screen*, int32_t, intptr_t) { changes++; }
void Clicked(Screen*, int32_t first, intptr_t value) {
  // The rows that use this callback must pass 0 as their first argument; only the value tells one
  // button from another.
  EXPECT_EQ(first, 0);
  clicked.push_back(value);
}

// A row takes an array of pointers to text pointers, so each text needs a named variable whose
// address can be taken. Passing "A" itself would be one level short.
const char* kOff = "off";
const char* kOn = "on";
const char* kA = "A";
const char* kB = "B";
const char* kC = "C";
const char* kD = "D";

// A host screen that adds the rows of the test each frame.
HostScreen host;
// A plain function pointer accepts only lambdas without captures, which is why the values the rows
// edit are static locals in the tests.
void (*rows)(Screen*) = nullptr;
Screen* RowsUpdate(Screen* s) {
  // The child runs first, so one that has closed is gone before the check below and the rows
  // return in that same frame. While a child stays open, the host adds no rows that a click could
  // hit.
  UpdateChildScreen(s);
  if (!s->child && rows) rows(s);
  return s;
}

class ControlRows : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInterface();
    changes = 0;
    clicked.clear();
    rows = nullptr;
    CurrentRowLayout = &RowLayouts[0];
    InitScreen(&host.head, nullptr, RowsUpdate, HandleDefaultKeys);
    SetActiveScreen(&host.head);
  }
  void TearDown() override {
    // The layout pointer is global and BeginRows moves it, so it goes back to layout 0 for
    // whatever runs next.
    CurrentRowLayout = &RowLayouts[0];
    EndInterface();
  }
};

// Indices 0 to 7 select their own layout. Anything outside, here 8 and -1, falls back to layout 0
// and its 0.6 wide value column.
TEST_F(ControlRows, BeginRowsSelectsTheLayoutAndAddsTheTitle) {
  struct Case {
    int index;
    int used;
    float width;
  } cases[] = {{0, 0, 0.6f}, {2, 2, 0.5f}, {5, 5, 0.4f}, {7, 7, 0.4f}, {8, 0, 0.6f}, {-1, 0, 0.6f}};
  for (const Case& c : cases) {
    // Without this the titles of earlier cases would add up and the count of one below would fail.
    ClearButtons();
    BeginRows("Options", c.index, 0.1f);
    EXPECT_EQ(CurrentRowLayout, &RowLayouts[c.used]) << c.index;
    EXPECT_NEAR(CurrentValueColumnWidth(), c.width, 1e-6f) << c.index;
    ASSERT_EQ(Buttons.count, 1);
    const Button& t = Buttons.buttons[0];
    EXPECT_EQ(t.kind, BUTTON_TITLE);
    EXPECT_EQ(t.owner, nullptr);
    EXPECT_FLOAT_EQ(t.x0, -0.95f);
    EXPECT_FLOAT_EQ(t.x1, 0.1f);
    EXPECT_FLOAT_EQ(t.y1, -0.75f);
    EXPECT_TRUE(SameColour(t.colour, 200, 200, 200));
  }
}

TEST_F(ControlRows, CornerAndPageButtonsSitInTheirPlacesAndPassTheirValue) {
  // Only the first byte of each symbol is written. The whole-string comparison below therefore
  // also needs the byte after it to be zero.
  SymbolText[0][0] = '\x9c';  // as the font load writes them
  SymbolText[1][0] = '\x9d';
  rows = [](Screen* s) {
    AddOkButton(s, 5, Clicked);
    AddGoButton(s, 6, Clicked);
    AddPageButtons(s, Clicked);
  };
  Frame(&host.head);
  struct Case {
    float x0, y0;
    const char* text;
    int r, g, b;
    intptr_t value;
  } cases[] = {{-0.95f, 0.8f, "OK", 230, 110, 90, 5},
               {0.7f, 0.8f, "GO", 100, 220, 60, 6},
               {-0.2f, 0.8f, "\x9c", 200, 200, 200, 0},
               {0.05f, 0.8f, "\x9d", 200, 200, 200, 1}};
  // All four clicks use the buttons of the one frame above, so a click that hits a button must
  // leave the list usable.
  for (const Case& c : cases) {
    const Button* b = ButtonAt(c.x0, c.y0);
    ASSERT_NE(b, nullptr) << c.text;
    EXPECT_EQ(b->kind, BUTTON_CLICK);
    EXPECT_STREQ(b->text.Ptr<const char>(), c.text);
    EXPECT_TRUE(SameColour(b->colour, c.r, c.g, c.b)) << c.text;
    clicked.clear();
    ClickButton(*b);
    ASSERT_EQ(clicked.size(), 1u) << c.text;
    EXPECT_EQ(clicked[0], c.value);
  }
  ClearButtons();
  // Added straight to the emptied list without a frame, so the button is certain to be at index 0.
  AddBackButton(&host.head, 0, Clicked);
  EXPECT_STREQ(Buttons.buttons[0].text.Ptr<const char>(), "back");
}

// Layout 0 has a value column 0.6 wide, so each of the three choices gets 0.2. Value 1 makes the
// middle one the chosen one, drawn in the brighter yellow.
TEST_F(ControlRows, AChoiceRowOfThreeDividesTheValueColumnAndSkipsTheChosenChange) {
  static int value = 1;
  static const char* const* texts[] = {&kA, &kB, &kC};
  rows = [](Screen* s) { AddChoiceRow(s, "Mode", 0.0f, &value, 3, texts, Changed, nullptr); };
  Frame(&host.head);
  std::vector<Button> parts = ButtonsOfKind(BUTTON_CHOICE);
  ASSERT_EQ(parts.size(), 3u);
  for (int i = 0; i < 3; i++) {
    EXPECT_NEAR(parts[i].x1 - parts[i].x0, 0.2f, 1e-5f);
    EXPECT_TRUE(SameColour(parts[i].colour, i == 1 ? 255 : 200, i == 1 ? 255 : 200, i == 1 ? 160 : 200)) << i;
  }
  // Compared exactly, unlike the widths: adding up three rounded widths could miss the edge by a
  // last digit, so the final choice has to take the column end itself.
  EXPECT_EQ(parts[2].x1, RowLayouts[0].valueX1) << "the last choice ends exactly at the column end";
  // Choosing what is already chosen must not report a change; the click on the third choice then
  // gives exactly one.
  ClickButton(parts[1]);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(changes, 0);
  ClickButton(parts[2]);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(changes, 1);
}

TEST_F(ControlRows, CycleAndToggleRowsStepTheirValues) {
  static int cycle = 3;
  // Bits 1 and 8 are set around the toggled bit 4, so a toggle that wrote the whole value instead
  // of flipping its mask would show: 9 becomes 13 and then 9 again.
  static int flags = 1 | 8;
  static const char* const* four[] = {&kA, &kB, &kC, &kD};
  static const char* const* offOn[] = {&kOff, &kOn};
  rows = [](Screen* s) {
    AddCycleRow(s, "Gear", 0.0f, &cycle, 4, four, Changed, nullptr, 1);
    AddToggleRow(s, "Clutch", 0.2f, &flags, offOn, 4, Changed, nullptr);
  };
  Frame(&host.head);
  const Button* label = ButtonAt(RowLayouts[0].labelX0, 0.0f);
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(SameColour(label->colour, 250, 140, 120)) << "highlighted label";
  const Button* step = ButtonAt(RowLayouts[0].valueX0, 0.0f);
  ASSERT_NE(step, nullptr);
  // The cycle has four texts and starts at 3, the last index, so the first click must wrap to 0
  // and the second reach 1.
  ClickButton(*step);
  EXPECT_EQ(cycle, 0) << "4 steps to 0";
  ClickButton(*step);
  EXPECT_EQ(cycle, 1);
  EXPECT_EQ(changes, 2);

  const Button* toggle = ButtonAt(RowLayouts[0].valueX0, 0.2f);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->kind, BUTTON_TOGGLE);
  ClickButton(*toggle);
  EXPECT_EQ(flags, 1 | 4 | 8) << "only bit 2 flips";
  ClickButton(*toggle);
  EXPECT_EQ(flags, 1 | 8);
  // The count runs on from the cycle row: two steps there and two toggles here.
  EXPECT_EQ(changes, 4);
}

TEST_F(ControlRows, ATextRowEntryOverwritesTheWholeBuffer) {
  static char name[16];
  // The buffer is filled with junk so that bytes the entry fails to overwrite stay visible. The
  // copy of 3 takes the terminator along, leaving "ab", a zero and then Z bytes.
  std::memset(name, 'Z', sizeof name);
  std::memcpy(name, "ab", 3);
  name[8] = 'Q';  // left over after the terminator
  rows = [](Screen* s) { AddTextRow(s, "Name", 0.0f, name, 16, nullptr); };
  Frame(&host.head);
  const Button* field = ButtonAt(RowLayouts[0].valueX0, 0.0f);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->kind, BUTTON_TEXT_FIELD);
  EXPECT_TRUE(SameColour(field->colour, 255, 200, 80));
  ClickButton(*field);
  ASSERT_NE(host.head.child, nullptr);
  EXPECT_EQ(ActiveScreen, host.head.child);
  EXPECT_STREQ(TextEntryTitle(), "Name");
  // The entry starts with "ab" and 19 letters are typed. A buffer of 16 holds 15 characters, so c
  // to o fit, p to u are dropped and Enter accepts.
  Keys("cdefghijklmnopqrstu\r");
  EXPECT_EQ(ActiveScreen, &host.head);
  EXPECT_STREQ(name, "abcdefghijklmno") << "15 characters and the terminator";
  Frame(&host.head);
  ClickButton(*ButtonAt(RowLayouts[0].valueX0, 0.0f));
  // Fourteen backspaces cut the 15 characters to "a", then x is added. Bytes 2 to 15 still held
  // letters of the longer name, so finding zeros there proves that the whole buffer was rewritten.
  Keys("\b\b\b\b\b\b\b\b\b\b\b\b\b\bx\r");
  for (int i = 2; i < 16; i++) EXPECT_EQ(name[i], 0) << i;
  EXPECT_STREQ(name, "ax");
}

TEST_F(ControlRows, APasswordRowOpensAHiddenEntryAndCancelKeepsTheBuffer) {
  static char secret[12] = "hunter";
  rows = [](Screen* s) { AddPasswordRow(s, "Password", 0.0f, secret, 12, nullptr); };
  Frame(&host.head);
  ClickButton(*ButtonAt(RowLayouts[0].valueX0, 0.0f));
  // The entry puts its lines into the button list when a frame runs, so one is needed before
  // looking for the hidden line.
  Frame(&host.head);
  EXPECT_EQ(ButtonsOfKind(BUTTON_CENTRED_HIDDEN).size(), 1u);
  Keys("xyz\x1b");
  EXPECT_STREQ(secret, "hunter");
}

TEST_F(ControlRows, CopyEnteredTextStopsAtTheEntryWidth) {
  static char wide[120];
  std::memset(wide, 'Z', sizeof wide);
  char text[96];
  std::memset(text, 0, sizeof text);
  std::memcpy(text, "lap", 3);
  // CopyEnteredText is not given the target, so AskValue has to come first to set it to this
  // buffer.
  AskValue(&host.head, 120, wide, "Wide", 0);
  // The target claims 120 bytes but the source array has 96. The copy must stop at the smaller
  // size or it would read past the end of text.
  CopyEnteredText(&host.head, text, 120);
  EXPECT_STREQ(wide, "lap");
  for (int i = 3; i < 96; i++) EXPECT_EQ(wide[i], 0) << i;
  for (int i = 96; i < 120; i++) EXPECT_EQ(wide[i], 'Z') << "beyond the entry's text nothing is read " << i;
  // Closes the entry that AskValue opened, so none is left open when TearDown runs.
  Key(27);
}

TEST_F(ControlRows, SliderRowsShowTheValueThroughTheirLabelAndUseTheValueColumn) {
  static float grip = 0.5f;
  static float angle = 0.25f;
  rows = [](Screen* s) {
    // BeginRows runs inside the frame and replaces the layout 0 set by SetUp, so the checks below
    // measure against layout 3.
    BeginRows("Car", 3, 0.0f);
    AddSliderRow(s, "Grip %.2f", 0.0f, &grip, 0.0f, 1.0f, nullptr, Changed);
    AddAngleSliderRow(s, "Lock %.0f", 0.1f, &angle, 0.0f, 1.0f, nullptr, Changed);
  };
  Frame(&host.head);
  const RowLayout& l = RowLayouts[3];
  const Button* label = ButtonAt(l.labelX0, 0.0f);
  const Button* slider = ButtonAt(l.valueX0, 0.0f);
  const Button* angleLabel = ButtonAt(l.labelX0, 0.1f);
  const Button* angleSlider = ButtonAt(l.valueX0, 0.1f);
  ASSERT_TRUE(label && slider && angleLabel && angleSlider);
  EXPECT_EQ(label->kind, BUTTON_FLOAT_LABEL);
  // The label carries the number itself next to its format text, so the caption can show the
  // current value.
  EXPECT_FLOAT_EQ(label->value.Float(), 0.5f);
  EXPECT_EQ(slider->kind, BUTTON_FLOAT_SLIDER);
  EXPECT_FLOAT_EQ(slider->x1, l.valueX1);
  EXPECT_FLOAT_EQ(slider->y1, 0.08f);
  EXPECT_TRUE(SameColour(slider->colour, 120, 150, 220));
  EXPECT_EQ(angleLabel->kind, BUTTON_DEGREE_LABEL);
  EXPECT_EQ(angleSlider->kind, BUTTON_ANGLE_SLIDER);
}

TEST_F(ControlRows, ColourSlidersStackRedGreenBlueBesideTheSwatch) {
  static Colour paint = {10, 20, 30, 0};
  ClearButtons();
  AddColourRow(&host.head, "Paint", 0.0f, &paint, 0, 255, "paint", Changed);
  std::vector<Button> bytes = ButtonsOfKind(BUTTON_BYTE_SLIDER);
  std::vector<Button> swatch = ButtonsOfKind(BUTTON_SWATCH);
  ASSERT_EQ(bytes.size(), 3u);
  ASSERT_EQ(swatch.size(), 1u);
  // The swatch points at the edited colour instead of a copy, so it follows the sliders as they
  // move.
  EXPECT_EQ(swatch[0].colour, &paint);
  EXPECT_FLOAT_EQ(swatch[0].x1, (RowLayouts[0].valueX0 + RowLayouts[0].valueX1) * 0.5f);
  uint8_t* channels[3] = {&paint.r, &paint.g, &paint.b};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(bytes[i].value.Ptr<uint8_t>(), channels[i]);
    // The row is 0.2 high and shared by three sliders, about 0.0667 each, in the order red, green,
    // blue from the top.
    EXPECT_NEAR(bytes[i].y1 - bytes[i].y0, 0.2f / 3.0f, 1e-5f);
    EXPECT_EQ(bytes[i].a.Int(), 255);
  }
  EXPECT_FLOAT_EQ(bytes[2].y1, 0.2f) << "two rows high";
  EXPECT_EQ(ButtonsOfKind(BUTTON_HELP).size(), 1u);
}

TEST_F(ControlRows, TheHelpButtonOpensTheHelpOfItsKeyAsAChild) {
  static int value = 0;
  static const char* const* offOn[] = {&kOff, &kOn};
  rows = [](Screen* s) {
    // Both rows edit bits of the same integer, so a help click that also reached a toggle would
    // show up in value at the end.
    AddToggleRow(s, "Auto clutch", 0.0f, &value, offOn, 1, nullptr, "autoclutch");
    AddToggleRow(s, "Shifter", 0.1f, &value, offOn, 2, nullptr, "shifter");
  };
  Frame(&host.head);
  std::vector<Button> help = ButtonsOfKind(BUTTON_HELP);
  ASSERT_EQ(help.size(), 2u);
  EXPECT_FLOAT_EQ(help[1].x0, RowLayouts[0].helpX0);
  ClickButton(help[1]);
  ASSERT_NE(host.head.child, nullptr);
  EXPECT_EQ(ActiveScreen, host.head.child);
  EXPECT_STREQ(HelpScreenTitle(), "Shifter");
  EXPECT_STREQ(HelpScreenSection(), "shifter");
  Key(27);
  // The key ends the help screen, but the host drops its child only when its next frame runs.
  Frame(&host.head);
  EXPECT_EQ(host.head.child, nullptr);
  EXPECT_EQ(value, 0);
}

// With 10 rows visible of 16 the first index can be at most 6. Starting at 4, three clicks give 5,
// 6 and 6 again.
TEST_F(ControlRows, TheScrollBarCarriesTheFirstIndexAndScrolls) {
  static int first = 4;
  rows = [](Screen* s) { AddScrollBar(s, 0.2f, 0.9f, -0.5f, 0.95f, 0.5f, &first, 10, 16); };
  Frame(&host.head);
  struct Case {
    int32_t kind;
    float y0, y1;
  } cases[] = {{BUTTON_SCROLL_UP, -0.5f, -0.46f},
               {BUTTON_SCROLL_TRACK, -0.46f, 0.46f},
               {BUTTON_SCROLL_DOWN, 0.46f, 0.5f},
               {BUTTON_SCROLL_AREA, -0.5f, 0.5f}};
  for (const Case& c : cases) {
    std::vector<Button> b = ButtonsOfKind(c.kind);
    ASSERT_EQ(b.size(), 1u) << c.kind;
    EXPECT_NEAR(b[0].y0, c.y0, 1e-6f);
    EXPECT_NEAR(b[0].y1, c.y1, 1e-6f);
    EXPECT_EQ(b[0].text.Int(), 4);
    // The end of the visible range, first index plus visible rows: 4 + 10.
    EXPECT_EQ(b[0].a.Int(), 14);
    EXPECT_EQ(b[0].b.Int(), 16);
  }
  ClickButton(ButtonsOfKind(BUTTON_SCROLL_DOWN)[0]);
  ClickButton(ButtonsOfKind(BUTTON_SCROLL_DOWN)[0]);
  ClickButton(ButtonsOfKind(BUTTON_SCROLL_DOWN)[0]);
  EXPECT_EQ(first, 6) << "at most total - visible";
}

}  // namespace
