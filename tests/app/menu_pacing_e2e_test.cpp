// The pace of the intro and the main menu in the program itself, on the
// real clock: no fixed frame time, so every frame sleeps as the loop decides.
// Only lower bounds are checked (a busy machine makes frames longer, never
// shorter), over 100 frames each.
#include <gtest/gtest.h>

#include <chrono>

#include "base/game_clock.h"
#include "base/main_window_handle.h"
#include "platform/window.h"
#include "race/game_state.h"
#include "screens/main_menu.h"
#include "in_process_program.h"

namespace {

constexpr int kFrames = 100;

class E2eMenuPacing : public InProcessProgram {
 protected:
  void SetUp() override { Prepare("Start Windowed 1\nRun Welcome 0\n", 0); }

  // The mean wall time of a frame, in milliseconds, over kFrames frames.
  double MeanFrameMs() {
    auto start = std::chrono::steady_clock::now();
    Frames(kFrames);
    std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    EXPECT_NE(root, nullptr) << "the program ended while its pace was measured";
    return took.count() / kFrames;
  }
};

TEST_F(E2eMenuPacing, IntroAndMainMenuKeepTheMenuFrameTime) {
  ASSERT_TRUE(Start());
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
  for (int i = 0; i < 50 && root && !CurrentMainMenu; ++i) Frame();
  ASSERT_NE(CurrentMainMenu, nullptr);
  ASSERT_EQ(GameState, GAME_IDLE);

  double menu = MeanFrameMs();
  EXPECT_GE(menu, atLeast) << "the main menu's mean frame time";
  EXPECT_NE(CurrentMainMenu, nullptr) << "still the main menu";
}

}  // namespace
