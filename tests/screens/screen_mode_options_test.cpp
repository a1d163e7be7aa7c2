// The screen options page driven as the options menu runs it: the mode
// list built from the device's mode table under the "Screen Options"
// switches, its scrolling and refresh-rate boxes, the choice of a mode, the
// SHIFT + function-key assignment and the settings saved on closing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/config.h"
#include "support/dialog_test_support.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "app/startup_display_mode.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/adapters.h"
#include "gfx/engine/engine_device.h"
#include "screens/option_pages.h"
#include "support/temp_folder.h"
#include "world/world.h"

using namespace dialog_test;

namespace {

// Builds one entry of the device's mode table. The aspect and the 16-bit flag are derived from the
// size and format, so an entry cannot contradict itself. A refresh of 0 is the plain mode without
// a rate of its own; the rate is kept in one byte and must stay below 256.
DisplayModeRecord Mode(int width, int height, D3DFORMAT format, int refresh = 0) {
  DisplayModeRecord m{};
  m.width = width;
  m.height = height;
  m.format = format;
  m.depthFormat = D3DFMT_D16;
  m.aspect = AspectOf(width, height);
  m.is16Bit = format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 || format == D3DFMT_A1R5G5B5;
  m.refresh = static_cast<unsigned char>(refresh);
  return m;
}

// n 16-bit 4:3 modes of different sizes.
std::vector<DisplayModeRecord> SquareModes(int n) {
  std::vector<DisplayModeRecord> modes;
  // The width grows by 8, so the height stays a whole number at exactly 4:3: 640 x 480, 648 x 486,
  // 656 x 492.
  for (int i = 0; i < n; i++) modes.push_back(Mode(640 + 8 * i, (640 + 8 * i) * 3 / 4, D3DFMT_R5G6B5));
  return modes;
}

// Each test fills the mode table, opens the page under a plain host screen and clicks copies of
// the buttons drawn by the last frame. A click changes the configuration at once, but the button
// list shows it only after Update. The adapters, the configuration and the window state are
// globals, so SetUp puts them into a known state and TearDown empties the adapter table again.
class ScreenModePage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must exist before the configuration is read, since the page writes cfg.txt into
    // it on closing.
    folder_ = std::make_unique<TempFolder>();
    ResetInterface();
    ReadConfig();
    ReadCardConfig();
    // Overrides what the configuration files gave, so the tests start from known switches.
    CfgScreenOptions = SHOW_ALL;
    CfgStartWindowed = 0;
    DisplayModeIndex = 0;
    // -1 means that the function key has no mode.
    for (int32_t& k : QuickModeIndex) k = -1;
    WideScreen = 0;
    CtrlHeld = 0;
    ClearDisplayModeStack();
    InitScreen(&host_.head, nullptr, HostUpdate, HandleDefaultKeys);
    SetActiveScreen(&host_.head);
  }

  void TearDown() override {
    if (host_.head.child) {
      // Closing only marks the page; the frame after it runs the closing work, which still needs
      // the adapters, the interface and the folder released below.
      CloseScreen(host_.head.child);
      Frame(&host_.head);
    }
    CtrlHeld = 0;
    WideScreen = 0;
    CurrentWorld = nullptr;
    FreeAdapters();
    EndInterface();
    // Removed last, because closing the page may still write the configuration into it.
    folder_.reset();
  }

  static void SetModes(const std::vector<DisplayModeRecord>& modes) {
    // Drops the table of an earlier call, as some tests set the modes more than once.
    FreeAdapters();
    Adapters[0] = AdapterRecord{};
    // With one adapter and one device, a mode's position in this vector is also its
    // DisplayModeIndex, which the tests rely on.
    Adapters[0].devices[0].modes = modes;
    Adapters[0].deviceCount = 1;
    AdapterCount = 1;
  }

  void Open() {
    Screen* page = CreateScreenModeOptions(&host_.head);
    // A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_NE(page, nullptr);
    OpenChildScreen(&host_.head, page);
    // The first frame builds the button list; before it there is nothing to find.
    Frame(&host_.head);
  }

  void Update() { Frame(&host_.head); }

  // The mode buttons of the list, top to bottom.
  static std::vector<Button> ModeButtons() {
    // Returns copies, which stay usable after the list is rebuilt, though their colours and
    // positions are then those of the older frame.
    std::vector<Button> found;
    // The list's lines are told from other click buttons by their left edge at exactly -0.65 and a
    // top at or below -0.35; the small margin absorbs rounding.
    for (const Button& b : ButtonsOfKind(BUTTON_CLICK))
      if (b.x0 == -0.65f && b.y0 >= -0.351f) found.push_back(b);
    return found;
  }

  static std::vector<std::string> ModeTexts() {
    std::vector<std::string> texts;
    for (const Button& b : ModeButtons()) texts.push_back(b.text.Ptr<const char>());
    return texts;
  }

  // The first clickable or label button showing the text.
  static const Button* Find(const char* text) {
    // Compares the characters, not the pointers, because the page formats many of its texts. The
    // pointer returned is into the live list and goes stale with the next Update.
    for (int i = 0; i < Buttons.count; i++) {
      const Button& b = Buttons.buttons[i];
      if ((b.kind == BUTTON_CLICK || b.kind == BUTTON_LABEL || b.kind == BUTTON_CENTRED_TEXT ||
           b.kind == BUTTON_TITLE) &&
          b.text.raw &&
          std::strcmp(b.text.Ptr<const char>(), text) == 0)
        return &b;
    }
    return nullptr;
  }

  // The toggle button of the row at y, in the button list itself (valid
  // until the list is next rebuilt).
  static const Button* ToggleAt(float y) {
    for (int i = 0; i < Buttons.count; i++) {
      const Button& b = Buttons.buttons[i];
      // The row's height is matched within 1e-4, as it comes from float sums.
      if (b.kind == BUTTON_TOGGLE && b.y0 > y - 1e-4f && b.y0 < y + 1e-4f) return &b;
    }
    return nullptr;
  }

  // Bit 1 adds sizes such as 1280 x 1024 and bit 2 adds the 32-bit modes; 640 x 480 and the
  // triple-width 3072 x 768 in 16 bits are listed without either.
  static constexpr int SHOW_ALL = 1 | 2;
  Screen* Page() { return host_.head.child; }

  std::unique_ptr<TempFolder> folder_;
  HostScreen host_;
};

TEST_F(ScreenModePage, TheSwitchesChooseWhichModesAreListed) {
  // One size of each kind: 4:3, 5:4 and three 4:3 screens side by side, with 32-bit twins of the
  // first and last.
  SetModes({Mode(640, 480, D3DFMT_R5G6B5), Mode(640, 480, D3DFMT_X8R8G8B8), Mode(1280, 1024, D3DFMT_R5G6B5),
            Mode(3072, 768, D3DFMT_X1R5G5B5), Mode(3072, 768, D3DFMT_A8R8G8B8)});
  struct Case {
    int options;
    std::vector<std::string> lines;
  } cases[] = {
      {0, {"640 x 480 (16 bit)", "3072 x 768 (16 bit)"}},
      {1, {"640 x 480 (16 bit)", "1280 x 1024 (16 bit)", "3072 x 768 (16 bit)"}},
      {2, {"640 x 480 (16 bit)", "640 x 480 (32 bit)", "3072 x 768 (16 bit)", "3072 x 768 (32 bit)"}},
      {3,
       {"640 x 480 (16 bit)", "640 x 480 (32 bit)", "1280 x 1024 (16 bit)", "3072 x 768 (16 bit)",
        "3072 x 768 (32 bit)"}},
  };
  for (const Case& c : cases) {
    CfgScreenOptions = c.options;
    Open();
    EXPECT_EQ(ModeTexts(), c.lines) << "options " << c.options;
    // The page is closed and opened again so that the list is built from this case's switches.
    CloseScreen(Page());
    Update();
  }
  // A format the list does not know shows depth 0; CTRL adds the format names.
  SetModes({Mode(800, 600, D3DFMT_A1R5G5B5), Mode(800, 600, D3DFMT_R8G8B8), Mode(800, 600, D3DFMT_A4R4G4B4)});
  CfgScreenOptions = 0;
  Open();
  EXPECT_EQ(ModeTexts(), (std::vector<std::string>{"800 x 600 (16 bit)", "800 x 600 (24 bit)", "800 x 600 (0 bit)"}));
  CtrlHeld = 1;
  Update();
  EXPECT_EQ(ModeTexts(), (std::vector<std::string>{"800 x 600 (16 bit - A555)", "800 x 600 (24 bit - 888)",
                                                   "800 x 600 (0 bit - )"}));
}

TEST_F(ScreenModePage, SwitchingThe32BitModesOffRemovesThemAndStartsTheListAtTheTop) {
  std::vector<DisplayModeRecord> modes = SquareModes(20);
  // Five 32-bit lines after the twenty 16-bit ones. Their widths start at 2000, so no size occurs
  // twice.
  for (int i = 0; i < 5; i++) modes.push_back(Mode(2000 + 8 * i, (2000 + 8 * i) * 3 / 4, D3DFMT_X8R8G8B8));
  SetModes(modes);
  Open();
  ASSERT_EQ(ModeButtons().size(), 17u);
  std::vector<Button> down = ButtonsOfKind(BUTTON_SCROLL_DOWN);
  ASSERT_EQ(down.size(), 1u);
  ClickButton(down[0]);
  ClickButton(down[0]);
  Update();
  // Two clicks make the third mode the first line, 640 + 2 * 8 = 656. The last of the 17 visible
  // lines is then mode 18, 640 + 18 * 8 = 784.
  EXPECT_EQ(ModeTexts().front(), "656 x 492 (16 bit)") << "scrolled by two lines";
  EXPECT_EQ(ModeTexts().back(), "784 x 588 (16 bit)");

  // The row at -0.59 holds the switch for the 32-bit modes, bit 2 of the options.
  const Button* toggle = ToggleAt(-0.59f);
  ASSERT_NE(toggle, nullptr);
  ClickButton(*toggle);
  EXPECT_EQ(CfgScreenOptions & 2, 0);
  Update();
  std::vector<std::string> texts = ModeTexts();
  ASSERT_EQ(texts.size(), 17u);
  // Without the reset the list would still begin at 656 x 492, because twenty lines leave room for
  // a scroll of two.
  EXPECT_EQ(texts.front(), "640 x 480 (16 bit)") << "the list starts again at its top";
  for (const std::string& t : texts) EXPECT_EQ(t.find("32 bit"), std::string::npos) << t;
  EXPECT_EQ(ButtonsOfKind(BUTTON_SCROLL_DOWN).size(), 1u) << "20 lines still scroll";
}

TEST_F(ScreenModePage, SeventeenLinesFitAndAnEighteenthBringsTheScrollBar) {
  struct Case {
    int lines;
    bool rates;  // every size also at 60 Hz
    bool scrollBar;
    // Expected edges. Without rates the lines give up 0.03 of their width to the scroll bar, from
    // -0.35 to -0.38; with rates the lines keep their width and the rate boxes shrink from 0.35 to
    // 0.32 instead.
    float modeX1, barX0, ratesX1;
  } cases[] = {
      {17, false, false, -0.35f, 0, 0},
      {18, false, true, -0.38f, -0.38f, 0},
      {17, true, false, -0.35f, 0, 0.35f},
      {18, true, true, -0.35f, 0.32f, 0.32f},
  };
  for (const Case& c : cases) {
    std::vector<DisplayModeRecord> modes;
    for (const DisplayModeRecord& m : SquareModes(c.lines)) {
      modes.push_back(m);
      // The 60 Hz entry follows its plain mode directly and shares its line, so 18 sizes make 36
      // table entries but still 18 lines.
      if (c.rates) modes.push_back(Mode(m.width, m.height, m.format, 60));
    }
    SetModes(modes);
    Open();
    std::vector<Button> buttons = ModeButtons();
    // 17 in every case: an eighteenth line is reached by scrolling and has no button yet.
    ASSERT_EQ(buttons.size(), 17u) << c.lines;
    for (const Button& b : buttons) EXPECT_FLOAT_EQ(b.x1, c.modeX1) << c.lines << " rates " << c.rates;
    std::vector<Button> bar = ButtonsOfKind(BUTTON_SCROLL_TRACK);
    ASSERT_EQ(bar.size(), c.scrollBar ? 1u : 0u) << c.lines << " rates " << c.rates;
    if (c.scrollBar) {
      EXPECT_FLOAT_EQ(bar[0].x0, c.barX0);
      EXPECT_NEAR(bar[0].x1 - bar[0].x0, 0.03f, 1e-6f);
      // The track leaves 0.04 free at both ends of the list, so it runs from -0.31 to 0.63.
      EXPECT_FLOAT_EQ(bar[0].y0, -0.35f + 0.04f);
      EXPECT_NEAR(bar[0].y1, -0.35f + 17 * 0.06f - 0.04f, 1e-5f) << "over the 17 drawn lines";
    }
    std::vector<Button> boxes = ButtonsOfKind(BUTTON_INT_BOX);
    // One box for each visible line, as the plain entry with refresh 0 gets none.
    EXPECT_EQ(boxes.size(), c.rates ? 17u : 0u);
    for (const Button& b : boxes) {
      EXPECT_FLOAT_EQ(b.x0, -0.35f);
      EXPECT_NEAR(b.x1, c.ratesX1, 1e-5f);
    }
    CloseScreen(Page());
    Update();
  }
}

TEST_F(ScreenModePage, RefreshRatesOfOneSizeShareALineAndEachBoxChoosesItsMode) {
  // The places in the table matter here: 800 x 600 has its plain entry at 1, 60 Hz at 2 and 75 Hz
  // at 4, with the hidden 32-bit mode at 3.
  SetModes({Mode(640, 480, D3DFMT_R5G6B5), Mode(800, 600, D3DFMT_R5G6B5, 0), Mode(800, 600, D3DFMT_R5G6B5, 60),
            Mode(800, 600, D3DFMT_X8R8G8B8, 0), Mode(800, 600, D3DFMT_R5G6B5, 75)});
  CfgScreenOptions = 0;  // the 32-bit entry is hidden and does not break the run
  DisplayModeIndex = 0;
  Open();
  EXPECT_EQ(ModeTexts(), (std::vector<std::string>{"640 x 480 (16 bit)", "800 x 600 (16 bit)"}));
  std::vector<Button> boxes = ButtonsOfKind(BUTTON_INT_BOX);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].value.Int(), 60);
  EXPECT_STREQ(boxes[0].text.Ptr<const char>(), "%d Hz");
  EXPECT_EQ(boxes[1].value.Int(), 75);
  for (int i = 0; i < 2; i++) {
    // The single width of 0.70 is divided between the two boxes, 0.35 each.
    EXPECT_NEAR(boxes[i].x0, -0.35f + 0.35f * i, 1e-5f);
    EXPECT_NEAR(boxes[i].x1 - boxes[i].x0, 0.35f, 1e-5f);
    // The second line: -0.35 + 0.06.
    EXPECT_FLOAT_EQ(boxes[i].y0, -0.29f);
    EXPECT_TRUE(SameColour(boxes[i].colour, 200, 200, 200));
  }
  EXPECT_TRUE(SameColour(ModeButtons()[0].colour, 255, 255, 160)) << "the mode in use";

  ClickButton(boxes[1]);
  // The index counts the whole table, hidden entries included, so the second box gives 4 and not 2
  // or 3.
  EXPECT_EQ(DisplayModeIndex, 4);
  EXPECT_EQ(CfgScreenInfo[1], 75);
  Update();
  // The copies taken earlier still hold the old colours, so the boxes are read again after the
  // frame.
  boxes = ButtonsOfKind(BUTTON_INT_BOX);
  EXPECT_TRUE(SameColour(boxes[1].colour, 255, 255, 160));
  // Once a rate is in use, neither the other line nor its button keeps the highlight.
  EXPECT_TRUE(SameColour(ModeButtons()[0].colour, 200, 200, 200));
  ClickButton(ModeButtons()[1]);
  EXPECT_EQ(DisplayModeIndex, 1) << "the line's button takes its first entry";
}

TEST_F(ScreenModePage, ChoosingTheModeInUseSwitchesOnlyFromAWindow) {
  SetModes(SquareModes(3));
  struct Case {
    // Every case starts with mode 1 in use, so clicked 1 is the mode in use and clicked 2 is
    // another one.
    int windowed;
    int clicked;
    bool loading;
    int index;  // DisplayModeIndex afterwards
    int windowedAfter;
    bool settingWritten;
  } cases[] = {
      {0, 1, false, 1, 0, false},  // the mode in use in full screen: nothing
      {1, 1, false, 1, 0, true},   // the same mode from a window: full screen
      {0, 2, false, 2, 0, true},
      {0, 2, true, 1, 0, false},   // nothing while the world loads
      {1, 1, true, 1, 1, false},
  };
  World world;
  for (const Case& c : cases) {
    CfgStartWindowed = c.windowed;
    DisplayModeIndex = 1;
    // Element 2 is the saved width. It is cleared first, so any other value afterwards shows that
    // the choice was written.
    CfgScreenInfo[2] = 0;
    // Phase 5 counts as loading and phase 0 does not; while loading, a click changes neither the
    // mode nor the window setting.
    world.phase = c.loading ? 5 : 0;
    CurrentWorld = &world;
    Open();
    ClickButton(ModeButtons()[static_cast<size_t>(c.clicked)]);
    EXPECT_EQ(DisplayModeIndex, c.index) << "case " << c.windowed << c.clicked << c.loading;
    EXPECT_EQ(CfgStartWindowed, c.windowedAfter) << "case " << c.windowed << c.clicked << c.loading;
    EXPECT_EQ(CfgScreenInfo[2] != 0, c.settingWritten) << "case " << c.windowed << c.clicked << c.loading;
    CloseScreen(Page());
    Update();
  }
  // The world is a local of this test, so the global must let go of it before the test returns.
  CurrentWorld = nullptr;
}

TEST_F(ScreenModePage, AssigningAModeKeyAsksFirstAndIsSavedOnClosing) {
  SetModes({Mode(640, 480, D3DFMT_R5G6B5, 60), Mode(640, 480, D3DFMT_R5G6B5, 75), Mode(800, 600, D3DFMT_X8R8G8B8, 0),
            Mode(800, 600, D3DFMT_X8R8G8B8, 85)});
  // The mode in use is the 85 Hz one, which F9 already has; F10 starts with a different mode, so
  // assigning it has something to change.
  DisplayModeIndex = 3;
  QuickModeIndex[0] = 3;
  QuickModeIndex[1] = 0;
  Open();
  EXPECT_STREQ(Find("F9")->text.Ptr<const char>(), "F9");
  EXPECT_TRUE(SameColour(Find("F9")->colour, 255, 255, 160));
  EXPECT_TRUE(SameColour(Find("F10")->colour, 200, 200, 200));
  EXPECT_NE(Find("800 x 600 (32 bit 85 Hz)"), nullptr) << "F9's mode with its rate";
  EXPECT_NE(Find("640 x 480 (16 bit 60 Hz)"), nullptr) << "F10's mode";
  // The label is found by its place beside the key, since an empty text cannot be searched for.
  const Button* f11Label = ButtonAt(0.62f, -0.35f);
  ASSERT_NE(f11Label, nullptr);
  EXPECT_STREQ(f11Label->text.Ptr<const char>(), "") << "no mode for F11";

  // F9 holds the mode in use already: a message and no question.
  ClickButton(*Find("F9"));
  EXPECT_STREQ(LastDialogMessage(), "SHIFT + F9 is already assigned to selected mode");
  // Enter closes the message, so the next click reaches the page again.
  Key(13);
  Update();

  // F10: asked, then answered no, then yes.
  ClickButton(*Find("F10"));
  Update();
  EXPECT_NE(Find("Assign SHIFT + F10 to mode 800 x 600 (32 bit 85 Hz)?"), nullptr);
  Key('N');
  // Answering no leaves F10 on mode 0.
  EXPECT_EQ(QuickModeIndex[1], 0);
  Update();
  // The earlier Update rebuilt the page's buttons; without it this lookup would work on the list
  // drawn under the question.
  ClickButton(*Find("F10"));
  Key('Y');
  EXPECT_EQ(QuickModeIndex[1], 3);
  EXPECT_EQ(CfgInfoF10[0], 1) << "a 32-bit mode, as start-up reads it";
  // The saved values are the depth flag, the rate, the width and the height, in the order cfg.txt
  // holds them.
  EXPECT_EQ(CfgInfoF10[1], 85);
  EXPECT_EQ(CfgInfoF10[2], 800);
  EXPECT_EQ(CfgInfoF10[3], 600);
  Update();
  EXPECT_TRUE(SameColour(Find("F10")->colour, 255, 255, 160));

  // Start-up binds the saved key to the same mode again.
  AdapterModeView views[4];
  // The array holds exactly the four modes, and the count returned confirms that none was left
  // out.
  ASSERT_EQ(GetAdapterModes(views, 4), 4);
  ScreenModeSetting info = ModeSettingFromQuad(CfgScreenInfo);
  ScreenModeSetting quick[4] = {ModeSettingFromQuad(CfgInfoF9), ModeSettingFromQuad(CfgInfoF10),
                                ModeSettingFromQuad(CfgInfoF11), ModeSettingFromQuad(CfgInfoF12)};
  int32_t bound[4];
  ChooseDisplayMode(views, 4, &info, quick, bound);
  // The key is found again by its depth, rate and size, not by a stored index, so a mode table in
  // another order could still be matched.
  EXPECT_EQ(bound[1], 3);

  // Esc closes the page, and the closing frame writes the file.
  Key(27);
  Update();
  EXPECT_EQ(host_.head.child, nullptr);
  EXPECT_NE(folder_->ReadFile("cfg.txt").find("INFO_F10 1 85 800 600\n"), std::string::npos);
}

TEST_F(ScreenModePage, TheMouseClipRowFollowsTheWindowMode) {
  SetModes(SquareModes(2));
  struct Case {
    int windowed;
    // The windowed label has two spaces after "mouse"; the lookup compares exact text, so they
    // must stay.
    const char* label;
    int bit;
  } cases[] = {{1, "Clip mouse  to window CTRL+C :", 256}, {0, "Clip mouse to screen CTRL+C :", 512}};
  for (const Case& c : cases) {
    CfgStartWindowed = c.windowed;
    // Restored for each case, because the clicks below leave extra bits set.
    CfgScreenOptions = SHOW_ALL;
    Open();
    ASSERT_NE(Find(c.label), nullptr) << c.windowed;
    const Button* toggle = ToggleAt(-0.47f);
    ASSERT_NE(toggle, nullptr);
    // The toggle carries the bit it flips: 256 for the window and 512 for the full screen, so the
    // two settings are remembered separately.
    EXPECT_EQ(toggle->a.Int(), c.bit);
    ClickButton(*toggle);
    EXPECT_EQ(CfgScreenOptions, SHOW_ALL | c.bit);
    const Button* wide = ToggleAt(-0.53f);
    ASSERT_NE(wide, nullptr);
    ClickButton(*wide);
    // The wide-screen switch is bit 4. In the window case the sum is 3 + 256 + 4 = 263, which
    // shows that no toggle disturbs the others.
    EXPECT_EQ(CfgScreenOptions, SHOW_ALL | c.bit | 4);
    CloseScreen(Page());
    Update();
  }
}

TEST_F(ScreenModePage, TheToggleKeyButtonAndTheOuterScreenLabels) {
  SetModes(SquareModes(2));
  Open();
  EXPECT_NE(Find("Screen"), nullptr);
  EXPECT_NE(Find("window / full"), nullptr);
  EXPECT_EQ(Find("left screen"), nullptr);
  ClickButton(*Find("F4"));
  EXPECT_STREQ(LastDialogMessage(), "SHIFT + F4 toggles between full screen and window");
  Key(13);
  struct Case {
    int stackTop;
    bool labels;
  } cases[] = {{0, true}, {2, false}};
  for (const Case& c : cases) {
    WideScreen = 1;
    // Depth 1 makes element 1 the top of the stack. With 0 there the outer labels are drawn, with
    // 2 they are not, though the wide screen stays on.
    DisplayModeStack[1] = c.stackTop;
    DisplayModeDepth = 1;
    Update();
    const Button* left = Find("left screen");
    const Button* right = Find("right screen");
    ASSERT_EQ(left != nullptr, c.labels);
    ASSERT_EQ(right != nullptr, c.labels);
    if (c.labels) {
      // The labels lie far outside the middle screen, at the outer edges of the left and right
      // ones.
      EXPECT_FLOAT_EQ(left->x0, -2.9f);
      EXPECT_FLOAT_EQ(right->x1, 2.9f);
    }
  }
  ClearDisplayModeStack();
}

}  // namespace
