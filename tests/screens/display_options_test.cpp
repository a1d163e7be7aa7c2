// The display options page driven through its buttons: the rows and their
// places, the settings each row edits, the mirror and clocks targets cleared
// after a mode change, and the settings saved when the page closes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../gfx/recording_engine.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "base/language_texts.h"
#include "gfx/special_textures.h"
#include "option_page_rig.h"
#include "screens/option_pages.h"
#include "world/light_scheme.h"
#include "world/world.h"

namespace {

using option_page_rig::Label;
using option_page_rig::OptionPageRig;

// Operates the page by clicks, drags and keys and reads the results from the settings, the button
// list and the saved configuration. The first fixture sets known values, opens the page and finds
// its rows by label; the second puts the page on a recording device and reads the Clear calls that
// a click causes. Both copy the global settings in member initialisers, which run before SetUp
// overwrites them, and put them back in TearDown. Rows are 0.06 apart from -0.65 down, so row 14
// starts at -0.65 + 13 * 0.06 = 0.13.
float RowY(int row) { return -0.65f + (row - 1) * 0.06f; }

class DisplayOptionsPage : public OptionPageRig {
 protected:
  void SetUp() override {
    OptionPageRig::SetUp();
    CfgShowFps = 0, CfgDigitalSpeedo = 0, CfgMirrorMode = 0, CfgClocksMode = 0, CfgShowPedals = 0;
    // The screen options begin with two bits set, 0x100 and 0x001, so that a toggle which
    // overwrites the word instead of flipping its own bit shows up.
    CfgSmallMap = 0, CfgAllowDrop = 0, CfgShiftIndicator = 0, CfgScreenOptions = 0x101;
    CfgTextSize = 0.7f;
    SetColour(&CfgClockNeedle, 200, 16, 16);
    Open(CreateDisplayOptions);
  }
  void TearDown() override {
    OptionPageRig::TearDown();
    CfgShowFps = s_[0], CfgDigitalSpeedo = s_[1], CfgMirrorMode = s_[2], CfgClocksMode = s_[3];
    CfgShowPedals = s_[4], CfgSmallMap = s_[5], CfgAllowDrop = s_[6], CfgShiftIndicator = s_[7];
    CfgScreenOptions = s_[8];
    CfgTextSize = textSize_;
    CfgClockNeedle = needle_;
  }
  // TearDown puts these back by index, so the order here and the order there have to match.
  const int32_t s_[9] = {CfgShowFps,  CfgDigitalSpeedo, CfgMirrorMode,     CfgClocksMode,   CfgShowPedals,
                         CfgSmallMap, CfgAllowDrop,     CfgShiftIndicator, CfgScreenOptions};
  const float textSize_ = CfgTextSize;
  const Colour needle_ = CfgClockNeedle;
};

TEST_F(DisplayOptionsPage, EveryRowSitsInItsPlaceWithItsControl) {
  struct Row {
    const char* label;
    int row;
    int32_t kind;  // of the first value button
    size_t buttons;
  } rows[] = {
      {TXT_3a_fps_disp, 1, BUTTON_CHOICE, 3},     {TXT_3a_digispdo, 2, BUTTON_CYCLE, 1},
      {TXT_3a_mirrmode, 3, BUTTON_CHOICE, 3},     {TXT_3a_clokmode, 4, BUTTON_CHOICE, 3},
      {TXT_3a_showpeds, 5, BUTTON_CYCLE, 1},      {TXT_3a_smallmap, 6, BUTTON_CYCLE, 1},
      {TXT_3a_pos_list, 7, BUTTON_TOGGLE, 1},     {TXT_3a_dropshad, 8, BUTTON_CHOICE, 3},
      {TXT_3a_msgtsize, 9, BUTTON_FLOAT_SLIDER, 1}, {TXT_3a_dispresu, 10, BUTTON_TOGGLE, 1},
      {TXT_3a_timedisp, 11, BUTTON_TOGGLE, 1},    {TXT_3a_shiftind, 12, BUTTON_CYCLE, 1},
      // a colour row: the swatch and the red slider start in its row
      {TXT_3a_clndlcol, 14, BUTTON_SWATCH, 2},    {TXT_3a_cltxtcol, 17, BUTTON_SWATCH, 2},
      {TXT_3a_cttxtcol, 20, BUTTON_SWATCH, 2},
  };
  ASSERT_EQ(Buttons.buttons[0].kind, BUTTON_TITLE);
  EXPECT_EQ(Buttons.buttons[0].text.Ptr<const char>(), TXT_3a_tit_disp);
  EXPECT_EQ(CurrentRowLayout, &RowLayouts[4]);
  for (const Row& r : rows) {
    const Button* label = Label(r.label);
    ASSERT_NE(label, nullptr) << r.label;
    EXPECT_NEAR(label->y0, RowY(r.row), 1e-5f) << r.label;
    std::vector<Button> row = RowButtons(r.label);
    ASSERT_EQ(row.size(), r.buttons) << r.label;
    EXPECT_EQ(row[0].kind, r.kind) << r.label;
  }
  // A colour row is two rows high, the three byte sliders stacked in it.
  struct Colours {
    const char* label;
    int row;
    Colour* colour;
  } colours[] = {{TXT_3a_clndlcol, 14, &CfgClockNeedle}, {TXT_3a_cltxtcol, 17, &CfgClockText},
                 {TXT_3a_cttxtcol, 20, &CfgSplitText}};
  for (const Colours& c : colours) {
    // Top to bottom the sliders are red, green and blue; in row 14 they start at 0.13, 0.17 and
    // 0.21.
    const uint8_t* bytes[3] = {&c.colour->r, &c.colour->g, &c.colour->b};
    int sliders = 0;
    for (int i = 0; i < Buttons.count; i++) {
      const Button& b = Buttons.buttons[i];
      // The swatch ends where the second row after its own begins: from row 14, at RowY(16) =
      // 0.25.
      if (b.kind == BUTTON_SWATCH && b.colour == c.colour) {
        EXPECT_NEAR(b.y1, RowY(c.row + 2), 1e-5f) << c.label;
      }
      if (b.kind != BUTTON_BYTE_SLIDER || b.owner != page) continue;
      for (int k = 0; k < 3; k++) {
        // A slider is matched by the address of the byte it edits, so the sliders of the other two
        // colours are passed over and the count must come to three.
        if (b.value.Ptr<uint8_t>() != bytes[k]) continue;
        sliders++;
        EXPECT_NEAR(b.y0, RowY(c.row) + 0.04f * k, 1e-5f) << c.label << k;
        EXPECT_EQ(b.text.Int(), 0);
        EXPECT_EQ(b.a.Int(), 255);
      }
    }
    EXPECT_EQ(sliders, 3) << c.label;
  }
}

TEST_F(DisplayOptionsPage, EachRowEditsItsOwnSetting) {
  struct Click {
    const char* label;
    size_t button;
    const int32_t* setting;
    int32_t after;
  } clicks[] = {
      {TXT_3a_fps_disp, 2, &CfgShowFps, 2},         {TXT_3a_digispdo, 0, &CfgDigitalSpeedo, 1},
      {TXT_3a_mirrmode, 2, &CfgMirrorMode, 2},      {TXT_3a_clokmode, 1, &CfgClocksMode, 1},
      {TXT_3a_showpeds, 0, &CfgShowPedals, 1},      {TXT_3a_smallmap, 0, &CfgSmallMap, 1},
      {TXT_3a_dropshad, 1, &CfgAllowDrop, 1},       {TXT_3a_shiftind, 0, &CfgShiftIndicator, 1},
      {TXT_3a_shiftind, 0, &CfgShiftIndicator, 2},  {TXT_3a_shiftind, 0, &CfgShiftIndicator, 0},
      {TXT_3a_pos_list, 0, &CfgScreenOptions, 0x101 | 4096},
      {TXT_3a_dispresu, 0, &CfgScreenOptions, 0x101 | 4096 | 2048},
      {TXT_3a_timedisp, 0, &CfgScreenOptions, 0x101 | 4096 | 2048 | 8192},
      {TXT_3a_pos_list, 0, &CfgScreenOptions, 0x101 | 2048 | 8192},
  };
  // The clicks build on one another in table order. The shift indicator goes 0, 1, 2 and back to
  // 0; the three toggles add 4096, 2048 and 8192 to the starting 0x101, and the second click on
  // the first toggle takes out 4096 alone.
  for (const Click& c : clicks) {
    ClickRow(c.label, c.button);
    EXPECT_EQ(*c.setting, c.after) << c.label;
  }
  // The toggles show the text of their own bit only.
  std::vector<Button> times = RowButtons(TXT_3a_timedisp);
  ASSERT_EQ(times.size(), 1u);
  // A toggle keeps its bit mask in a. Its text is a table of pointers to the language text
  // variables, hence the comparison with a variable's address.
  EXPECT_EQ(times[0].a.Int(), 8192);
  EXPECT_EQ(times[0].text.Ptr<const char* const*>()[1], &TXT_3a_absolbrk);
}

TEST_F(DisplayOptionsPage, SlidersStayWithinTheirLimitsAndClosingSavesEverything) {
  // The distance is far beyond the screen, so the value must stop at the end of the slider's
  // range, 1.0 or 0.5.
  DragRow(TXT_3a_msgtsize, 5000);
  EXPECT_FLOAT_EQ(CfgTextSize, 1.0f);
  DragRow(TXT_3a_msgtsize, -5000);
  EXPECT_FLOAT_EQ(CfgTextSize, 0.5f);
  // Dragging the green slider of the needle colour changes only its byte.
  const Button* green = nullptr;
  for (int i = 0; i < Buttons.count; i++)
    if (Buttons.buttons[i].value.Ptr<uint8_t>() == &CfgClockNeedle.g) green = &Buttons.buttons[i];
  ASSERT_NE(green, nullptr);
  MouseState m = dialog_test::MouseAt((green->x0 + green->x1) * 0.5f, (green->y0 + green->y1) * 0.5f);
  m.press = m.leftDown = 1;
  page->input(page, INPUT_MOUSE, &m);
  // press marks just the first event; the move then comes with leftDown still set, so it continues
  // the drag instead of starting a new one.
  m.press = 0;
  m.x -= 5000;
  page->input(page, INPUT_MOUSE, &m);
  m.leftDown = 0;
  page->input(page, INPUT_MOUSE, &m);
  Frame();
  ClickRow(TXT_3a_fps_disp, 1);
  Close();
  EXPECT_EQ(Saved("Show FPS"), "1");
  EXPECT_EQ(Saved("Text Size"), "0.50");
  EXPECT_EQ(Saved("Clock Needle"), "200 0 16");
}

TEST_F(DisplayOptionsPage, NoRowsWhileAChildIsOpenOrTheFrameIsNotDrawn) {
  ASSERT_NE(Label(TXT_3a_fps_disp), nullptr);
  NoRender = 1;
  Frame();
  EXPECT_EQ(Buttons.count, 0);
  NoRender = 0;
  dialog_test::Key('T');  // the chat entry opens as the page's child
  ASSERT_NE(page->child, nullptr);
  Frame();
  EXPECT_EQ(Label(TXT_3a_fps_disp), nullptr);
  EXPECT_EQ(host.head.child, page) << "the page lives on under its child";
  dialog_test::Key(27);
  // The key asks the child to close; it takes these frames until the child is gone and the page
  // lists its rows again.
  Frame();
  Frame();
  EXPECT_EQ(page->child, nullptr);
  EXPECT_NE(Label(TXT_3a_fps_disp), nullptr);
}

// The page with a recording device and its render targets: what each mode
// change clears the targets to.
class DisplayOptionsTargets : public RecordingEngine {
 protected:
  void SetUp() override {
    RecordingEngine::SetUp();
    Start();
    // The render targets have to exist before the page is opened, since a mode change clears them.
    ASSERT_TRUE(CreateSpecialTextures());
    dialog_test::ResetInterface();
    NoRender = 0;
    CfgMirrorMode = 0;
    CfgClocksMode = 0;
    InitScreen(&host.head, nullptr, dialog_test::HostUpdate, HandleDefaultKeys);
    page = CreateDisplayOptions(&host.head);
    OpenChildScreen(&host.head, page);
    dialog_test::Frame(&host.head);
  }
  void TearDown() override {
    if (host.head.child) {
      dialog_test::Key(27);
      dialog_test::Frame(&host.head);
    }
    CurrentWorld = nullptr;
    CfgMirrorMode = mirror_;
    CfgClocksMode = clocks_;
    dialog_test::EndInterface();
    RecordingEngine::TearDown();
  }
  // The colours of the target clears since the last click.
  std::vector<uint32_t> Clears() const {
    std::vector<uint32_t> colours;
    // Calls are picked by name, and arg[2] of a recorded Clear is its colour.
    for (const D3DCall& c : device->calls)
      if (std::strcmp(c.name, "Clear") == 0) colours.push_back(c.arg[2]);
    return colours;
  }
  void Click(const char* label, size_t n) {
    // Forgetting the earlier calls first makes Clears() report this click and its frame alone.
    device->calls.clear();
    std::vector<Button> row = option_page_rig::RowButtons(page, label);
    ASSERT_LT(n, row.size());
    dialog_test::ClickButton(row[n]);
    dialog_test::Frame(&host.head);
  }
  dialog_test::HostScreen host;
  Screen* page = nullptr;
  const int32_t mirror_ = CfgMirrorMode, clocks_ = CfgClocksMode;
};

TEST_F(DisplayOptionsTargets, AMirrorChangeClearsToTheFogColourOfALoadedWorldElseBlack) {
  Click(TXT_3a_mirrmode, 1);
  EXPECT_EQ(CfgMirrorMode, 1);
  // Comparing whole vectors also checks that there was one clear and no more.
  EXPECT_EQ(Clears(), std::vector<uint32_t>{0xFF000000u}) << "no world: opaque black";

  auto world = std::make_unique<World>();
  world->schemeCount = 1;
  world->schemes = new LightScheme[1]();
  // 10, 20 and 30 are 0A, 14 and 1E in hex; the clear has alpha FF although the fourth byte of the
  // fog colour is 0.
  world->schemes[0].fogColour = {10, 20, 30, 0};
  CurrentWorld = world.get();
  Click(TXT_3a_mirrmode, 2);
  EXPECT_EQ(Clears(), std::vector<uint32_t>{0xFF0A141Eu});
  world->phase = 3;  // still loading: no world to take the colour from
  Click(TXT_3a_mirrmode, 0);
  EXPECT_EQ(Clears(), std::vector<uint32_t>{0xFF000000u});
  Click(TXT_3a_mirrmode, 0);
  EXPECT_TRUE(Clears().empty()) << "the chosen mode again is no change";
  // The local unique_ptr frees the world when the test ends, so the global must let go of it
  // first.
  CurrentWorld = nullptr;
}

TEST_F(DisplayOptionsTargets, AClocksChangeClearsTheClocksToBlackAndOtherRowsClearNothing) {
  // The mirror material is still in place here, yet a clocks change must cause a single clear.
  Click(TXT_3a_clokmode, 2);
  EXPECT_EQ(CfgClocksMode, 2);
  EXPECT_EQ(Clears(), std::vector<uint32_t>{0xFF000000u});
  MirrorMaterial = nullptr;  // only the clocks target is left to clear
  Click(TXT_3a_clokmode, 0);
  EXPECT_EQ(Clears(), std::vector<uint32_t>{0xFF000000u});
  Click(TXT_3a_fps_disp, 2);
  Click(TXT_3a_dropshad, 2);
  EXPECT_TRUE(Clears().empty());
}

}  // namespace
