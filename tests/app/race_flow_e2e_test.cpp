// A person's race, end to end, in the program itself: from the intro through
// the main menu to the race setup screen, two AI drivers added, three laps, GO, the local car
// driven with held keys, the race to its results. Clicks and keys go in as
// window messages, the frame time is fixed, and pictures of the menu, the
// lobby, the race and the results are written under the build folder. The
// way out: the menu's exit question, the credits and the closing screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/button_list.h"
#include "base/program_mode.h"
#include "base/config.h"
#include "input/control_bindings.h"
#include "app/frame_loop.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "base/main_window_handle.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "gfx/engine/display_setup.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "screens/main_menu.h"
#include "screens/race_setup.h"
#include "screens/race_setup_local.h"
#include "support/picture_readback.h"
#include "support/session_rig.h"
#include "vehicle/car.h"
#include "world/world.h"
#include "in_process_program.h"

namespace {

constexpr int kFrameMs = 20;  // game ms per frame

class E2eRaceFlow : public InProcessProgram {
 protected:
  void SetUp() override {
    // The program lives in the build folder; the pictures go next to it.
    buildFolder = std::filesystem::path(DROVENTA_PROGRAM).parent_path();
    // The player's own choices: a window, assisted keyboard steering (the
    // arrows) and a name. The pedals go on letter keys below.
    Prepare("Start Windowed 1\nRun Welcome 0\nSteer KB 2\nPly Name Tester\n", kFrameMs);
  }

  static void Key(int virtualKey, bool down) {
    PostWindowMessage(MainWindow, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(virtualKey), down ? 1 : 0xC0000001);
  }
  static void Press(int virtualKey, int character) {
    Key(virtualKey, true);
    if (character) PostWindowMessage(MainWindow, WM_CHAR, static_cast<WPARAM>(character), 1);
    Key(virtualKey, false);
  }

  // The last button of this frame with the text, or null.
  static const Button* Find(const char* text) {
    for (int i = Buttons.count - 1; i >= 0; --i) {
      const char* t = Buttons.buttons[i].text.Ptr<const char>();
      if (t && text && std::strcmp(t, text) == 0) return &Buttons.buttons[i];
    }
    return nullptr;
  }
  // A left click in the middle of the button, as the mouse would give it:
  // handled at the end of the next frame against that frame's buttons.
  static void Click(const Button* b) {
    float x = (b->x0 + b->x1) * 0.5f, y = (b->y0 + b->y1) * 0.5f;
    if (IsWideScreen()) x /= 3.0f;
    int px = static_cast<int>((x + 1.0f) * ScreenWidth * 0.5f), py = static_cast<int>((y + 1.0f) * ScreenHeight * 0.5f);
    LPARAM at = static_cast<LPARAM>((py << 16) | (px & 0xFFFF));
    PostWindowMessage(MainWindow, WM_MOUSEMOVE, 0, at);
    PostWindowMessage(MainWindow, WM_LBUTTONDOWN, 1, at);
    PostWindowMessage(MainWindow, WM_LBUTTONUP, 0, at);
  }
  // Start-up, and Escape from the intro to the main menu.
  void StartToMainMenu() {
    ASSERT_TRUE(Start());
    Frames(5);
    Press(VK_ESCAPE, 27);
    for (int i = 0; i < 50 && !CurrentMainMenu; ++i) Frame();
    ASSERT_NE(CurrentMainMenu, nullptr);
  }
  // Builds this frame's buttons and clicks the one with the text.
  bool ClickText(const char* text) {
    const Button* b = Find(text);
    EXPECT_NE(b, nullptr) << text;
    if (!b) return false;
    Click(b);
    Frames(2);
    return true;
  }

  // The picture of what the next frame draws, read back before it is shown.
  void Picture(const char* name) {
    static E2eRaceFlow* self;
    self = this;
    pictureName = name;
    FrameHook = [](void*) {
      SavePicturePng(self->buildFolder, self->pictureName, ScreenWidth, ScreenHeight,
                     ReadBackBufferRgb(ScreenWidth, ScreenHeight));
    };
    Frame();
    FrameHook = nullptr;
  }

  // The program started, its pedals on letter keys as the player sets them
  // in the controls; the intro shows the sample track, Escape leads to the
  // main menu (its picture under the name, when one is given) and "Single
  // player" to the race setup, which loads the track.
  void OpenRaceSetup(const char* menuPicture) {
    ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
    ASSERT_NE(MainWindow, nullptr);
    ASSERT_GT(ScreenWidth, 0);
    Bindings.key[CONTROL_ACCELERATE] = 'A';
    Bindings.key[CONTROL_BRAKE] = 'Z';
    Frame();
    if (menuPicture) Picture(menuPicture);
    ASSERT_TRUE(ClickText(TXT_3a_spselect));
    for (int i = 0; i < 50 && !RaceSetupScreenPtr; ++i) Frame();
    ASSERT_NE(RaceSetupScreenPtr, nullptr);
    for (int i = 0; i < 2000 && (!CurrentWorld || CurrentWorld->phase != 0); ++i) Frame();
    ASSERT_NE(CurrentWorld, nullptr);
  }

  // One frame of driving: the arrows towards a point of the driving path
  // ahead of the car, the throttle key towards a steady speed.
  void DriveFrame() {
    const Car* car = CurrentSession ? CurrentSession->localCar : nullptr;
    const World* w = CurrentWorld;
    bool left = false, right = false, throttle = false, brake = false, shiftUp = false, reset = false;
    if (car && w && w->drivingPath && w->drivingPath->nodeCount > 0) {
      if (w->lightState != 4) {
        brake = true;
      } else {
        const double angle = AngleToPathAhead(*car, *w->drivingPath);  // + to the right
        // A tap rate of the arrow by how far the point lies to the side,
        // as a person taps the keys.
        steerDebt += std::fabs(angle) * 3.0;
        const bool tap = steerDebt >= 1.0;
        if (tap) steerDebt -= 1.0;
        if (steerDebt > 1.0) steerDebt = 1.0;
        right = tap && angle > 0.0;
        left = tap && angle < 0.0;
        throttle = car->speed < targetSpeed;
        brake = car->speed > targetSpeed + 1.5f;
        shiftUp = car->gear == 1 && (frames & 1) == 0;  // out of neutral; the car shifts on by itself
        // Stuck against something: the reset key, as a person would.
        stuckFrames = car->speed < 1.0f ? stuckFrames + 1 : 0;
        if (stuckFrames > 150) {
          reset = true;
          stuckFrames = 0;
          ++resets;
        }
      }
    }
    auto hold = [](int vk, bool want, bool& held) {
      if (want != held) Key(vk, want);
      held = want;
    };
    hold(VK_LEFT, left, leftHeld);
    hold(VK_RIGHT, right, rightHeld);
    hold('A', throttle, throttleHeld);
    hold('Z', brake, brakeHeld);
    hold('D', shiftUp, shiftHeld);
    hold(VK_SPACE, reset, resetHeld);
    ++frames;
    Frame();
  }

  std::filesystem::path buildFolder;
  const char* pictureName = "";
  float targetSpeed = 10.0f;  // m/s
  int frames = 0;
  double steerDebt = 0.0;
  int stuckFrames = 0, resets = 0;
  bool leftHeld = false, rightHeld = false, throttleHeld = false, brakeHeld = false, shiftHeld = false, resetHeld = false;
};

TEST_F(E2eRaceFlow, ThreeLapsAgainstTwoAiDriversFromTheLobbyToTheResults) {
  ASSERT_NO_FATAL_FAILURE(OpenRaceSetup("flow_main_menu"));
  EXPECT_STREQ(LoadedTrackName, "HV1");
  Frame();
  for (int i = 0; i < Messages.count; ++i) EXPECT_STRNE(Messages.visible[i].text, "Unknown track");
  ASSERT_NE(CurrentRace, nullptr);
  // Joins travel through the frame bundles: a few frames bring them back.
  for (int i = 0; i < 20 && CurrentRace->playerCount < 1; ++i) Frame();
  ASSERT_EQ(CurrentRace->playerCount, 1) << "the player joins on opening";

  // Two AI drivers, three laps.
  ASSERT_TRUE(ClickText(TXT_3a_addaidrv));
  for (int i = 0; i < 20 && CurrentRace->playerCount < 2; ++i) Frame();
  ASSERT_TRUE(ClickText(TXT_3a_addaidrv));
  for (int i = 0; i < 20 && CurrentRace->playerCount < 3; ++i) Frame();
  ASSERT_EQ(CurrentRace->playerCount, 3);
  for (int i = 0; i < 10 && RaceLaps != 3; ++i) {
    const Button* arrows = nullptr;
    for (int b = 0; b < Buttons.count; ++b)
      if (Buttons.buttons[b].callback == StepRaceSetting && Buttons.buttons[b].value.raw == (RaceLaps < 3 ? 3 : 2))
        arrows = &Buttons.buttons[b];
    ASSERT_NE(arrows, nullptr);
    Click(arrows);
    Frames(2);
  }
  ASSERT_EQ(RaceLaps, 3);
  Picture("flow_lobby");

  // GO: the session starts in the lobby's update.
  ASSERT_TRUE(ClickText(TXT_3a_capitlgo));
  for (int i = 0; i < 50 && !CurrentSession; ++i) Frame();
  ASSERT_NE(CurrentSession, nullptr);
  ASSERT_EQ(GameState, GAME_RACE);
  Race* race = CurrentRace;
  ASSERT_EQ(race->laps, 3);
  ASSERT_NE(CurrentSession->localCar, nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_NE(race->slots[i].car, nullptr) << i;

  // Driven with the keys: the AI drivers finish their three laps and the
  // keyboard car laps as well (it may not finish in the time given: a
  // person's race ends for them once the others are in and they stop).
  const int kMaxFrames = 8 * 60 * 1000 / kFrameMs;  // eight minutes of race time
  const Car* local = CurrentSession->localCar;
  for (int f = 0; f < kMaxFrames && CurrentSession && race->resultCount < 3; ++f) {
    DriveFrame();
    if (f == 1500) Picture("flow_race");  // half a minute in, under way
    if (race->resultCount >= 2 && local->lapsDone >= 1) break;
  }
  ASSERT_NE(CurrentSession, nullptr);
  EXPECT_GE(race->resultCount, 2) << "both AI drivers finish";
  EXPECT_GE(local->lapsDone, 1) << "the keyboard car laps";
  // Let go of the keys; the results stand.
  const int held[] = {VK_LEFT, VK_RIGHT, 'A', 'Z', 'D', VK_SPACE};
  for (int vk : held) Key(vk, false);
  Frames(100);
  EXPECT_NE(CurrentSession, nullptr) << "the race view stays with its results";
  Picture("flow_results");
}

// A short race against an AI driver from the lobby, then the in-race
// menu's "Replay" plays the drive again on the same cars, to its end,
// without the replay falling out of step.
TEST_F(E2eRaceFlow, ARaceAgainstAnAiDriverPlaysAgainFromTheInRaceMenu) {
  ASSERT_NO_FATAL_FAILURE(OpenRaceSetup(nullptr));
  ASSERT_NE(CurrentRace, nullptr);
  for (int i = 0; i < 20 && CurrentRace->playerCount < 1; ++i) Frame();
  Frame();
  ASSERT_TRUE(ClickText(TXT_3a_addaidrv));
  for (int i = 0; i < 20 && CurrentRace->playerCount < 2; ++i) Frame();
  ASSERT_EQ(CurrentRace->playerCount, 2);
  ASSERT_TRUE(ClickText(TXT_3a_capitlgo));
  for (int i = 0; i < 50 && !CurrentSession; ++i) Frame();
  ASSERT_NE(CurrentSession, nullptr);
  ASSERT_EQ(GameState, GAME_RACE);

  // Twenty seconds of driving, the wheel turned this way and that.
  for (int f = 0; f < 1000 && CurrentSession; ++f) {
    DriveFrame();
    if (f == 800) Picture("replay_race");
  }
  ASSERT_NE(CurrentSession, nullptr);
  const int32_t driven = CurrentRace->raceClock;
  ASSERT_GT(driven, 1500);
  const int held[] = {VK_LEFT, VK_RIGHT, 'A', 'Z', 'D', VK_SPACE};
  for (int vk : held) Key(vk, false);
  leftHeld = rightHeld = throttleHeld = brakeHeld = shiftHeld = resetHeld = false;

  // Escape opens the in-race menu; "Replay" plays the drive from its start.
  Press(VK_ESCAPE, 27);
  Frames(2);
  ASSERT_NE(root->child, nullptr) << "the in-race menu";
  ASSERT_TRUE(ClickText(TXT_3a_row_rply));
  ASSERT_NE(CurrentSession, nullptr);
  EXPECT_EQ(GameState, GAME_REPLAY);
  EXPECT_EQ(CurrentSession->replayPlaying, 1);
  EXPECT_LT(CurrentRace->raceClock, 100);

  std::memset(&Messages, 0, sizeof Messages);
  int32_t reached = 0;
  for (int f = 0; f < 1200 && CurrentSession && !CurrentSession->replayHalted; ++f) {
    Frame();
    if (!CurrentRace) break;
    if (CurrentRace->raceClock > reached) reached = CurrentRace->raceClock;
    if (f == 800) Picture("replay_playing");
    if (reached >= driven - 20 && CurrentRace->raceClock < 100) break;  // it has started again
  }
  ASSERT_NE(CurrentSession, nullptr);
  EXPECT_EQ(CurrentSession->replayHalted, 0) << "halted at race clock " << CurrentRace->raceClock;
  EXPECT_GE(reached, driven - 20) << "the replay plays the whole drive";
  for (int i = 0; i < Messages.count; ++i) EXPECT_STRNE(Messages.visible[i].text, TXT_3a_replyoos);
}

// Another track and its other weather, picked in the track selection with
// the mouse: the lobby names them, and from the grid of the race the
// gantry's lamps are seen lighting up.
TEST_F(E2eRaceFlow, ATrackAndItsWeatherFromTheTrackSelectionToTheGrid) {
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  Frame();
  ASSERT_TRUE(ClickText(TXT_3a_spselect));
  for (int i = 0; i < 2000 && (!RaceSetupScreenPtr || !CurrentWorld || CurrentWorld->phase != 0); ++i) Frame();
  ASSERT_NE(CurrentWorld, nullptr);
  for (int i = 0; i < 20 && (!CurrentRace || CurrentRace->playerCount < 1); ++i) Frame();

  ASSERT_TRUE(ClickText(TXT_3a_trackbtn));
  ASSERT_TRUE(ClickText("Greenmoor"));
  for (int i = 0; i < 4000 && (std::strcmp(LoadedTrackName, "Greenmoor") != 0 || CurrentWorld->phase != 0); ++i)
    Frame();
  ASSERT_STREQ(CurrentWorld->trackName, "Greenmoor");
  Frame();
  ASSERT_TRUE(ClickText("Overcast"));
  for (int i = 0; i < 4000 && (CurrentWorld->scheme != 1 || CurrentWorld->phase != 0); ++i) Frame();
  ASSERT_EQ(CurrentWorld->scheme, 1);
  Frame();
  Picture("flow_track_selection");
  Press(VK_ESCAPE, 27);  // back to the lobby
  Frames(3);
  EXPECT_NE(Find("Greenmoor (Overcast)"), nullptr) << "the lobby's track line";
  // Another track starts an empty grid: the player joins it again.
  ASSERT_TRUE(ClickText(TXT_3a_joinrace));
  for (int i = 0; i < 20 && CurrentRace->playerCount < 1; ++i) Frame();
  ASSERT_EQ(CurrentRace->playerCount, 1) << "the player on the grid of the new track";
  ASSERT_TRUE(ClickText(TXT_3a_addaidrv));
  for (int i = 0; i < 20 && CurrentRace->playerCount < 2; ++i) Frame();
  Picture("flow_lobby_greenmoor");

  ASSERT_TRUE(ClickText(TXT_3a_capitlgo));
  for (int i = 0; i < 50 && !CurrentSession; ++i) Frame();
  ASSERT_NE(CurrentSession, nullptr);
  Key('Z', true);  // the brake held on the grid
  for (int i = 0; i < 2000 && CurrentWorld->lightState < 3; ++i) Frame();
  ASSERT_EQ(CurrentWorld->lightState, 3);
  static int redLamps;
  redLamps = 0;
  FrameHook = [](void*) {
    const std::vector<uint8_t> rgb = ReadBackBufferRgb(ScreenWidth, ScreenHeight);
    for (int y = ScreenHeight / 20; y < ScreenHeight * 2 / 5; ++y)
      for (int x = ScreenWidth / 5; x < ScreenWidth * 4 / 5; ++x) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * ScreenWidth + x) * 3];
        if (p[0] > 170 && p[1] < 110 && p[2] < 110) ++redLamps;
      }
  };
  Frame();
  FrameHook = nullptr;
  Picture("flow_greenmoor_grid");
  EXPECT_GT(redLamps, 60) << "three red lamps in sight from the grid";
  Key('Z', false);
}

TEST_F(E2eRaceFlow, TheMainMenuAsksBeforeTheCreditsAndTheClosingScreenEndTheProgram) {
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  Screen* menu = root;
  ASSERT_EQ(menu, &CurrentMainMenu->head) << "the menu is the root once the intro has gone";

  // Q asks; "no" leaves everything as it was.
  Press('Q', 'q');
  Frames(2);
  ASSERT_NE(menu->child, nullptr);
  ASSERT_TRUE(ClickText(TXT_3a_small_no));
  EXPECT_EQ(menu->child, nullptr);
  EXPECT_EQ(root, menu);
  ASSERT_NE(CurrentWorld, nullptr) << "the track stays loaded under the menu";

  // "yes": the world goes and the credits take the root place.
  Press('Q', 'q');
  Frames(2);
  ASSERT_TRUE(ClickText(TXT_3a_smallyes));
  EXPECT_EQ(CurrentMainMenu, nullptr);
  EXPECT_EQ(CurrentWorld, nullptr);
  ASSERT_NE(root, nullptr);
  Screen* credits = root;
  Frame();
  Picture("flow_credits");
  // A mouse movement alone leaves the credits; a key closes them.
  PostWindowMessage(MainWindow, WM_MOUSEMOVE, 0, (100 << 16) | 100);
  Frames(2);
  EXPECT_EQ(root, credits);
  Press(VK_SPACE, ' ');
  Frames(2);
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root, credits) << "the closing screen follows";
  Picture("flow_closing");
  Press(VK_SPACE, ' ');
  Frames(2);
  EXPECT_EQ(root, nullptr) << "the program ends";
}

}  // namespace
