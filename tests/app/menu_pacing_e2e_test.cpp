// The pace of the intro and the main menu in the program itself, on the
// real clock: no fixed frame time, so every frame sleeps as the loop decides.
// Only lower bounds are checked (a busy machine makes frames longer, never
// shorter), over 100 frames each.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/frame_loop.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "race/game_state.h"
#include "screens/main_menu.h"
#include "support/temp_folder.h"
#include "ui/message_list.h"
#include "ui/screen.h"

namespace {

constexpr int kFrames = 100;

class E2eMenuPacing : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::make_unique<TempFolder>();
    SetMessageBoxSilent(true);
    unsetenv("DROVENTA_FIXED_FRAME_MS");
    setenv("DROVENTA_INSTANCE_LOCK", (folder->path() + "/instance.lock").c_str(), 1);
    std::string command = std::string(DROVENTA_MKDATA) + " " + folder->path() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    folder->WriteFile("cfg.txt", "Start Windowed 1\n");
    std::memset(&Messages, 0, sizeof Messages);
    ProgramMode = MODE_NORMAL;
    QuitRequested = 0;
    MainWindow = nullptr;
  }
  void TearDown() override {
    if (started) ShutDown();
    unsetenv("DROVENTA_INSTANCE_LOCK");
    SetMessageBoxSilent(false);
    folder.reset();
  }

  // The mean wall time of a frame, in milliseconds, over kFrames frames.
  double MeanFrameMs() {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames && root; ++i) root = RunFrame(root);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    EXPECT_NE(root, nullptr) << "the program ended while its pace was measured";
    return took.count() / kFrames;
  }

  std::unique_ptr<TempFolder> folder;
  Screen* root = nullptr;
  bool started = false;
};

TEST_F(E2eMenuPacing, IntroAndMainMenuKeepTheMenuFrameTime) {
  ASSERT_EQ(StartUp("", 0, &root), 1);
  started = true;
  ASSERT_EQ(FixedFrameMs, 0);
  ASSERT_NE(MainWindow, nullptr);
  // The shipped settings: "Min Frame Time" 10 ms applies in a race only;
  // every menu runs at the menu frame time, 25 ms, at most 40 frames a second.
  ASSERT_EQ(MenuFrameMs, 25);
  const double atLeast = MenuFrameMs - 1.0;

  double intro = MeanFrameMs();
  EXPECT_GE(intro, atLeast) << "the intro's mean frame time";
  EXPECT_EQ(CurrentMainMenu, nullptr) << "still the intro";

  // Escape leads to the main menu, which then stands still.
  PostWindowMessage(MainWindow, WM_KEYDOWN, VK_ESCAPE, 1);
  PostWindowMessage(MainWindow, WM_CHAR, 27, 1);
  PostWindowMessage(MainWindow, WM_KEYUP, VK_ESCAPE, 0xC0000001);
  for (int i = 0; i < 50 && root && !CurrentMainMenu; ++i) root = RunFrame(root);
  ASSERT_NE(CurrentMainMenu, nullptr);
  ASSERT_EQ(GameState, GAME_IDLE);

  double menu = MeanFrameMs();
  EXPECT_GE(menu, atLeast) << "the main menu's mean frame time";
  EXPECT_NE(CurrentMainMenu, nullptr) << "still the main menu";
}

}  // namespace
