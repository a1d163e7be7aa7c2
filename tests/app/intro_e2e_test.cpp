// The intro in the program itself, on fresh sample data, as a returning
// player sees it: the title fades in over the last raced track, then the
// replay that the intro wrote out (no replay is saved yet) plays behind it;
// Space ends the replay and the main menu opens. Pictures of the title and
// of the replay are written under the build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/window.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "screens/intro_screen.h"
#include "screens/main_menu.h"
#include "support/person_rig.h"
#include "ui/screen.h"
#include "in_process_program.h"

namespace {

constexpr int kFrameMs = 20;
int FramesIn(double seconds) { return static_cast<int>(seconds * 1000.0 / kFrameMs); }

class E2eIntro : public InProcessProgram {
 protected:
  void SetUp() override {
    Prepare("Run Welcome 0\n", kFrameMs);
    setenv("DROVENTA_QUIT_AFTER_FRAMES", std::to_string(FramesIn(120)).c_str(), 1);
  }
  void TearDown() override {
    unsetenv("DROVENTA_QUIT_AFTER_FRAMES");
    InProcessProgram::TearDown();
  }
  static const IntroScreen* TheIntro() {
    return CurrentMainMenu ? nullptr : reinterpret_cast<const IntroScreen*>(ActiveScreen);
  }
  PersonRig rig;
};

TEST_F(E2eIntro, TheIntroReplayPlaysAndSpaceOpensTheMainMenu) {
  bool replayed = false, menu = false;
  int32_t halted = -1;
  int status = rig.Run("", [&](PersonRig& r) {
    // The title, fully lit, over the loaded track.
    if (!r.WaitFor([] { return TheIntro() && TheIntro()->state == INTRO_FADE_IN && TheIntro()->stateTime > 9500; },
                   FramesIn(30)))
      return;
    r.Picture("intro_title");
    // The replay behind the title once it has faded out.
    if (!r.WaitFor([] { return CurrentSession && CurrentSession->introMode; }, FramesIn(20))) return;
    replayed = GameState == GAME_REPLAY;
    r.Frames(FramesIn(3));
    r.Picture("intro_replay");
    halted = CurrentSession->replayHalted;
    r.Press(VK_SPACE, " ");
    menu = r.WaitFor([] { return CurrentMainMenu && !CurrentSession; }, FramesIn(2));
  });
  EXPECT_TRUE(replayed) << "the intro replay did not play";
  EXPECT_EQ(halted, 0) << "the replay went out of step with its recording";
  EXPECT_TRUE(menu) << "Space did not open the main menu";
  EXPECT_TRUE(std::filesystem::exists(folder->path() + "/data/spr/temp.spr")) << "the built-in replay written out";
  EXPECT_TRUE(rig.leftRunning);
  EXPECT_EQ(status, 0);
}

}  // namespace
