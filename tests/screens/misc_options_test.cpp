// The misc options page under a plain parent screen on a recording device:
// the settings behind its rows, the steps of the frame rate, sleep, time-out
// and texture size arrows, the device reset of vertical sync, the cars'
// path-update flags and the settings saved on closing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/config.h"
#include "support/dialog_test_support.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "gfx/engine/engine_device.h"
#include "platform/d3d_object.h"
#include "race/game_state.h"
#include "race/player_info.h"
#include "race/race.h"
#include "screens/option_pages.h"
#include "support/temp_folder.h"
#include "vehicle/car.h"

using namespace dialog_test;

namespace {

// The page runs as the child of a bare host screen, so every frame goes through the host and a
// closed page shows as a null child. Rows are found by position: RowY turns a row number into a
// height, and Label, Value, Box and Arrow search the button list of the last frame there. A
// typical test writes a global setting, runs a frame so that the buttons are built from it,
// clicks, and reads the setting back. Only the texture size and vertical sync tests need
// StartDevice, which has to come before Open.
class MiscOptionsPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder comes first because ReadConfig below reads cfg.txt from it, and a file left by
    // another test must not reach the settings.
    folder_ = std::make_unique<TempFolder>();
    ResetInterface();
    NoRender = 0;
    GameState = GAME_IDLE;
    ReadConfig();
  }
  void TearDown() override {
    // The page is closed while the device and the folder still exist, since its closing frame
    // writes cfg.txt.
    if (host_.head.child) {
      CloseScreen(host_.head.child);
      Frame(&host_.head);
    }
    ShutdownDevice();
    // The backend and the adapter list are global, so what StartDevice chose is undone for the
    // tests that follow.
    SetRecordingAdapters({});
    SetD3DBackend(D3D_BACKEND_GL);
    NoRender = 0;
    EndInterface();
    folder_.reset();
  }

  // A recording device whose textures are at most maxTexture pixels wide.
  void StartDevice(int maxTexture = 4096) {
    SetD3DBackend(D3D_BACKEND_RECORDING);
    D3DAdapterInfo adapter = DefaultRecordingAdapter();
    // The limit is put into the adapter before the engine starts, so the device is created with it
    // already in force.
    adapter.caps.MaxTextureWidth = adapter.caps.MaxTextureHeight = maxTexture;
    SetRecordingAdapters({adapter});
    ASSERT_EQ(EngineInit(1, -1, 0, 0), 0);
    ASSERT_EQ(CreateEngineDevice(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10)), 1, 0), 0);
  }

  // The page as the host's child, after its first frame.
  void Open() {
    InitScreen(&host_.head, nullptr, HostUpdate, HandleDefaultKeys);
    ASSERT_NE(OpenChildScreen(&host_.head, CreateMiscOptions(&host_.head)), nullptr);
    Frame(&host_.head);
  }

  // Rows count from 1 and lie 0.06 apart: row 1 is at -0.65, row 4 at -0.47 and row 18 at 0.37.
  static float RowY(int row) { return -0.65f + (row - 1) * 0.06f; }
  static const Button* Label(int row) { return ButtonAt(-0.65f, RowY(row)); }
  // On a stepped row the button at this place is an arrow, of kind BUTTON_CLICK; the number itself
  // is found with Box.
  static const Button* Value(int row) { return ButtonAt(-0.2f, RowY(row)); }

  // The value box of a stepped row and its arrows (0 left, 1 right).
  static const Button* Box(int row) {
    for (int i = 0; i < Buttons.count; i++) {
      const Button& b = Buttons.buttons[i];
      // The tolerance of 1e-4 absorbs float rounding and is far below the row spacing, so a
      // neighbouring row cannot match.
      if (b.kind == BUTTON_INT_BOX && b.y0 > RowY(row) - 1e-4f && b.y0 < RowY(row) + 1e-4f) return &b;
    }
    return nullptr;
  }
  static const Button* Arrow(int row, int right) {
    for (int i = 0; i < Buttons.count; i++) {
      const Button& b = Buttons.buttons[i];
      // Both arrows of a row share kind and height; only the value they carry, 0 or 1, tells them
      // apart.
      if (b.kind == BUTTON_CLICK && b.y0 > RowY(row) - 1e-4f && b.y0 < RowY(row) + 1e-4f && b.value.Int() == right)
        return &b;
    }
    return nullptr;
  }
  // Clicks one arrow and draws the page again, so Box shows the new value afterwards. The row must
  // be on the page in the last frame: row 4, for example, needs CfgGameLimitFps on.
  void Step(int row, int right) {
    const Button* arrow = Arrow(row, right);
    ASSERT_NE(arrow, nullptr) << "row " << row;
    ClickButton(*arrow);
    Frame(&host_.head);
  }

  std::unique_ptr<TempFolder> folder_;
  // The braces make the child null from the start, so TearDown skips the closing when a test never
  // opened the page.
  HostScreen host_{};
};

TEST_F(MiscOptionsPage, EachRowShowsItsSettingWithItsControl) {
  Open();
  struct Case {
    int row;
    const char* label;
    int32_t kind;
    void* setting;  // null for a stepped row
    int count;      // cycle or choice count, or toggle mask
  } cases[] = {{1, TXT_3a_flsvsync, BUTTON_CYCLE, &CfgVerticalSync, 2},
               {2, TXT_3a_scrnlock, BUTTON_CYCLE, &CfgScreenLock, 2},
               {3, TXT_3a_limitfps, BUTTON_CYCLE, &CfgGameLimitFps, 2},
               {4, TXT_3a_maxfrmrt, BUTTON_CLICK, nullptr, 0},
               {5, TXT_3a_minsleep, BUTTON_CLICK, nullptr, 0},
               {6, TXT_3a_conntimo, BUTTON_CLICK, nullptr, 0},
               {7, TXT_3a_screnclr, BUTTON_CHOICE, &CfgScreenClear, 0},
               {8, TXT_3a_logmesgs, BUTTON_CYCLE, &CfgLogMessages, 2},
               {9, TXT_3a_maxtexrs, BUTTON_CLICK, nullptr, 0},
               {10, TXT_3a_useplset, BUTTON_CYCLE, &CfgAIUsePlySetup, 2},
               {11, TXT_3a_useplcol, BUTTON_CYCLE, &CfgAIUsePlyColours, 2},
               {12, TXT_3a_sndlgval, BUTTON_FLOAT_SLIDER, &CfgSoundLag, 0},
               {13, TXT_3a_anlgsval, BUTTON_FLOAT_SLIDER, &CfgSteerSmooth, 0},
               {14, TXT_3a_multispd, BUTTON_CYCLE, &CfgMPSpeedup, 2},
               {15, TXT_3a_multidst, BUTTON_FLOAT_SLIDER, &CfgMPDrawDist, 0},
               {16, TXT_3a_dynamlod, BUTTON_TOGGLE, &CfgScreenOptions, 16384},
               {17, TXT_3a_updtpath, BUTTON_CHOICE, &CfgUpdatePath, 0},
               {18, TXT_3a_intrexit, BUTTON_TOGGLE, &CfgEditorOptions, 4}};
  ASSERT_EQ(CfgGameLimitFps, 1) << "the default shows the frame rate row";
  for (const Case& c : cases) {
    const Button* label = Label(c.row);
    ASSERT_NE(label, nullptr) << "row " << c.row;
    EXPECT_STREQ(label->text.Ptr<const char>(), c.label);
    const Button* value = Value(c.row);
    ASSERT_NE(value, nullptr) << "row " << c.row;
    EXPECT_EQ(value->kind, c.kind) << "row " << c.row;
    if (c.setting) {
      // The button carries the address of its setting, so comparing pointers proves which variable
      // a click changes.
      EXPECT_EQ(value->value.Ptr<void>(), c.setting) << "row " << c.row;
    }
    if (c.kind == BUTTON_CYCLE || c.kind == BUTTON_TOGGLE) {
      // The same field holds the number of states for a cycle and the bit mask for a toggle.
      EXPECT_EQ(value->a.Int(), c.count) << "row " << c.row;
    }
    if (!c.setting) {
      ASSERT_NE(Box(c.row), nullptr) << "row " << c.row;
      EXPECT_NE(Arrow(c.row, 1), nullptr);
    }
  }
  struct Limits {
    int row;
    float minimum, maximum;
  } sliders[] = {{12, 0.1f, 0.9f}, {13, 0.0f, 0.9f}, {15, 60.0f, 240.0f}};
  for (const Limits& s : sliders) {
    // A slider has no text: its text field holds the minimum as a float and the a field the
    // maximum.
    EXPECT_FLOAT_EQ(Value(s.row)->text.Float(), s.minimum) << "row " << s.row;
    EXPECT_FLOAT_EQ(Value(s.row)->a.Float(), s.maximum) << "row " << s.row;
  }
  // The inverted texts: [yes] and [show] while the bits are clear.
  const char* const* const* lod = Value(16)->text.Ptr<const char* const* const>();
  // A toggle's text is an array with the addresses of two text variables, entry 0 for a clear bit
  // and entry 1 for a set one. The addresses are compared, not the strings.
  EXPECT_EQ(lod[0], &TXT_3a_smlysbrk);
  EXPECT_EQ(lod[1], &TXT_3a_smlnobrk);
  const char* const* const* intro = Value(18)->text.Ptr<const char* const* const>();
  EXPECT_EQ(intro[0], &TXT_3a_brk_show);
  EXPECT_EQ(intro[1], &TXT_3a_brk_skip);

  // The toggles switch only their own bit.
  CfgScreenOptions = 6656;
  ClickButton(*Value(16));
  EXPECT_EQ(CfgScreenOptions, 6656 | 16384);
  CfgEditorOptions = 1;
  ClickButton(*Value(18));
  EXPECT_EQ(CfgEditorOptions, 1 | 4);

  // Without the frame limit the frame rate row is gone and the rest stay.
  ClickButton(*Value(3));
  EXPECT_EQ(CfgGameLimitFps, 0);
  // The list still holds the old row until a frame builds it again.
  Frame(&host_.head);
  EXPECT_EQ(Label(4), nullptr);
  EXPECT_EQ(Box(4), nullptr);
  // Row 5 is still found at its own height, so the rows below do not move up into the gap.
  ASSERT_NE(Label(5), nullptr);
  EXPECT_STREQ(Label(5)->text.Ptr<const char>(), TXT_3a_minsleep);
}

TEST_F(MiscOptionsPage, FrameRateArrowsWalkTheTableAndThenSingleMilliseconds) {
  // Faster means a shorter frame time. From 100 the steps are coarse (83 is next), while from 20
  // down to 10 they are single milliseconds. 100 and 10 are the ends and stay put. 35 is not in
  // the table and is treated as 100, so faster gives 83 and slower stays at 100.
  struct Case {
    int start;
    int right;  // 1 faster, 0 slower
    int result;
  } cases[] = {{20, 1, 19}, {19, 1, 18}, {11, 1, 10}, {10, 1, 10},  {20, 0, 22}, {22, 1, 20},
               {100, 1, 83}, {100, 0, 100}, {83, 0, 100}, {30, 1, 28}, {30, 0, 33}, {19, 0, 20},
               {10, 0, 11},  {21, 1, 20}, {35, 1, 83},  {35, 0, 100}};
  Open();
  for (const Case& c : cases) {
    CfgMinFrameTime = c.start;
    Frame(&host_.head);
    Step(4, c.right);
    EXPECT_EQ(CfgMinFrameTime, c.result) << c.start << (c.right ? " faster" : " slower");
  }
  CfgMinFrameTime = 20;
  // Here the setting is not written between clicks, so each step starts from the result of the one
  // before: ten clicks lead from 20 to 10.
  for (int ms = 19; ms >= 10; ms--) {
    Step(4, 1);
    EXPECT_EQ(CfgMinFrameTime, ms);
  }
}

TEST_F(MiscOptionsPage, FrameRateBoxShowsRoundedFramesPerSecond) {
  // The rate is 1000 / ms rounded to nearest: 67 ms is 14.9 and shows 15, 28 ms is 35.7 and shows
  // 36, 22 ms is 45.45 and shows 45. Cutting off the fraction would fail the first two.
  struct Case {
    int ms;
    int fps;
  } cases[] = {{100, 10}, {83, 12}, {67, 15}, {55, 18}, {33, 30}, {28, 36}, {22, 45}, {20, 50}, {15, 67}, {10, 100}};
  Open();
  for (const Case& c : cases) {
    CfgMinFrameTime = c.ms;
    Frame(&host_.head);
    const Button* box = Box(4);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value.Int(), c.fps) << c.ms << " ms";
    EXPECT_STREQ(box->text.Ptr<const char>(), "%d fps");
  }
}

TEST_F(MiscOptionsPage, ATimeReadFromTheSettingsFileThatIsNotInTheTableCountsAsTheFirst) {
  folder_->WriteFile("cfg.txt", "Min Frame Time 35\n");
  Open();
  for (int right : {1, 0}) {
    // The step of the round before has changed the setting, so 35 is read from the file again. The
    // reading in SetUp came before the file was written.
    ReadConfig();
    ASSERT_EQ(CfgMinFrameTime, 35);
    Frame(&host_.head);
    Step(4, right);
    EXPECT_EQ(CfgMinFrameTime, right ? 83 : 100);
  }
}

TEST_F(MiscOptionsPage, SleepAndTimeoutArrowsStopAtTheirLimits) {
  // Both settings move by one, sleep between 0 and 20 ms and the time-out between 2 and 6 s. A
  // start on a limit checks that the arrow leaves it there.
  struct Case {
    int row;
    int32_t* setting;
    int start;
    int right;
    int result;
    const char* format;
  } cases[] = {{5, &CfgMinSleep, 0, 0, 0, "%d ms"},          {5, &CfgMinSleep, 0, 1, 1, "%d ms"},
               {5, &CfgMinSleep, 20, 1, 20, "%d ms"},        {5, &CfgMinSleep, 20, 0, 19, "%d ms"},
               {6, &CfgConnectionTimeout, 2, 0, 2, "%d s"},  {6, &CfgConnectionTimeout, 4, 1, 5, "%d s"},
               {6, &CfgConnectionTimeout, 6, 1, 6, "%d s"},  {6, &CfgConnectionTimeout, 6, 0, 5, "%d s"}};
  Open();
  for (const Case& c : cases) {
    *c.setting = c.start;
    Frame(&host_.head);
    Step(c.row, c.right);
    EXPECT_EQ(*c.setting, c.result) << "row " << c.row << " from " << c.start;
    EXPECT_EQ(Box(c.row)->value.Int(), c.result);
    EXPECT_STREQ(Box(c.row)->text.Ptr<const char>(), c.format);
  }
}

TEST_F(MiscOptionsPage, TextureSizeDoublesAndHalvesWithinItsLimitsAndReloadsTheGraphics) {
  StartDevice();
  Open();
  // A reload is expected only when the size really changes; at 4096 going up and at 64 going down,
  // both value and NoRender stay as they were.
  struct Case {
    int start;
    int right;
    int result;
    int reloaded;
  } cases[] = {{1024, 1, 2048, 1}, {2048, 1, 4096, 1}, {4096, 1, 4096, 0},
               {128, 0, 64, 1},    {64, 0, 64, 0},     {4096, 0, 2048, 1}};
  for (const Case& c : cases) {
    CfgMaxTexRes = c.start;
    // A change sets NoRender to 1. Unless it is cleared, the next frame draws no arrows and the
    // check below would see the old value.
    NoRender = 0;
    Frame(&host_.head);
    const Button* arrow = Arrow(9, c.right);
    ASSERT_NE(arrow, nullptr);
    // The click is made without the extra frame of Step, so NoRender is read straight after it.
    ClickButton(*arrow);
    EXPECT_EQ(CfgMaxTexRes, c.result) << c.start << (c.right ? " up" : " down");
    EXPECT_EQ(NoRender, c.reloaded) << c.start << ": the graphics are built again after a change";
    EXPECT_EQ(host_.head.child->child, nullptr) << "no message";
  }
  NoRender = 0;
  Frame(&host_.head);
  // The last case halved 4096, so the box shows 2048.
  EXPECT_EQ(Box(9)->value.Int(), 2048);
  EXPECT_STREQ(Box(9)->text.Ptr<const char>(), "%d pixels");
}

TEST_F(MiscOptionsPage, ADeviceWithSmallerTexturesRefusesTheLargerSizeWithAMessage) {
  StartDevice(1024);
  Open();
  CfgMaxTexRes = 512;
  Frame(&host_.head);
  // From 512 the step to 1024 just reaches the device's limit and is accepted; the next would be
  // 2048 and is refused.
  Step(9, 1);
  EXPECT_EQ(CfgMaxTexRes, 1024);
  // The accepted step asked for a reload, so the flag is cleared to show that the refused one does
  // not.
  NoRender = 0;
  Frame(&host_.head);
  Step(9, 1);
  EXPECT_EQ(CfgMaxTexRes, 1024) << "lowered again to what the device can use";
  EXPECT_EQ(NoRender, 0) << "nothing is reloaded";
  Screen* page = host_.head.child;
  ASSERT_NE(page->child, nullptr);
  EXPECT_STREQ(LastDialogMessage(), "Your 3d card cannot use higher resolution textures");
  EXPECT_EQ(Box(9), nullptr) << "the page does not draw under its message";
}

TEST_F(MiscOptionsPage, VerticalSyncResetsTheDeviceWithTheNewInterval) {
  StartDevice();
  // The interval checked below is the full-screen one, so the engine is marked as not windowed
  // before the clicks.
  EngineWindowed = 0;
  Open();
  IDirect3DDevice8* device = EngineDevice;
  // Resets are counted from here, so any made while the device was started do not matter.
  const int resets = device->resetCalls;
  ClickButton(*Value(1));
  EXPECT_EQ(CfgVerticalSync, 1);
  EXPECT_EQ(EngineVerticalSync, 1);
  EXPECT_EQ(device->resetCalls, resets + 1);
  EXPECT_EQ(PresentParams.FullScreen_PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_ONE));
  NoRender = 0;  // the frame of the reset draws nothing
  Frame(&host_.head);
  ClickButton(*Value(1));
  EXPECT_EQ(EngineVerticalSync, 0);
  // One more reset than after the first click: each switch costs exactly one.
  EXPECT_EQ(device->resetCalls, resets + 2);
  EXPECT_EQ(PresentParams.FullScreen_PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
}

TEST_F(MiscOptionsPage, UpdatePathChoiceSetsTheFlagOfEveryCarAgain) {
  auto race = std::make_unique<Race>();
  auto local = std::make_unique<Car>();
  auto ai = std::make_unique<Car>();
  race->playerCount = 3;
  race->slots[0].info.kind = PK_LOCAL;
  race->slots[0].car = local.get();
  race->slots[1].info.kind = PK_AI_LOCAL;
  race->slots[1].car = ai.get();
  // The slot counts as a player but its car is null, so setting the flags has to pass over it.
  race->slots[2].info.kind = PK_REMOTE;  // no car yet
  CurrentRace = race.get();
  Open();
  // Choice 0 sets the flag on neither car, 1 on the local player's only and 2 on the AI's as well.
  // Going from 2 back to 1 checks that a flag is also cleared.
  struct Case {
    int choice;
    int local, ai;
  } cases[] = {{1, 1, 0}, {0, 0, 0}, {2, 1, 1}, {1, 1, 0}};
  for (const Case& c : cases) {
    // The buttons are copied because the list is built anew each frame. The three parts of the
    // choice share one setting, and their order in the list is the choice number.
    std::vector<Button> parts;
    for (const Button& b : ButtonsOfKind(BUTTON_CHOICE))
      if (b.value.Ptr<int32_t>() == &CfgUpdatePath) parts.push_back(b);
    ASSERT_EQ(parts.size(), 3u);
    ClickButton(parts[c.choice]);
    EXPECT_EQ(CfgUpdatePath, c.choice);
    EXPECT_EQ(local->laysRubber, c.local) << "choice " << c.choice;
    EXPECT_EQ(ai->laysRubber, c.ai) << "choice " << c.choice;
    Frame(&host_.head);
  }
  // The cars belong to the unique_ptrs above and are destroyed before the race, which was declared
  // first, so the slots let go of them here.
  for (PlayerSlot& slot : race->slots) slot.car = nullptr;
  // TearDown still runs a frame of the page after these locals are gone, and it must not find a
  // destroyed race.
  CurrentRace = nullptr;
}

TEST_F(MiscOptionsPage, EscapeClosesThePageAndSavesTheSettings) {
  Open();
  CfgMinFrameTime = 20;
  Step(4, 1);
  Step(5, 1);
  Key(27);
  // Escape hands the active screen back to the host at once, but the page is removed and saved
  // only in the host's next frame.
  EXPECT_EQ(ActiveScreen, &host_.head);
  EXPECT_EQ(folder_->ReadFile("cfg.txt"), "") << "nothing is written before the page goes";
  Frame(&host_.head);
  EXPECT_EQ(host_.head.child, nullptr);
  std::string cfg = folder_->ReadFile("cfg.txt");
  // The line end is part of the search, so a longer number such as 190 would not pass for 19.
  EXPECT_NE(cfg.find("Min Frame Time 19\n"), std::string::npos);
  EXPECT_NE(cfg.find("Min Sleep 1\n"), std::string::npos);
}

}  // namespace
