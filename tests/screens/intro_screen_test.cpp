// The intro screen on the sample data: the replay it picks, the built-in
// replay written when none is saved, the title's fade, the keys that cut it
// short, the intro that is not wanted, and the screen it hands over to.
#include "screens/intro_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "base/config.h"
#include "base/game_clock.h"
#include "base/program_mode.h"
#include "base/string_helpers.h"
#include "net/host_settings.h"
#include "platform/files.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race_settings.h"
#include "screens/first_start.h"
#include "screens/intro_replay_data.h"
#include "screens/main_menu.h"
#include "support/dialog_test_support.h"
#include "support/session_rig.h"
#include "world/world.h"

namespace {

constexpr int kWeatherAt = 130;  // the light scheme byte of a replay's header

class Intro : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_test::ResetInterface();
    SelectedTrack[0] = 0;
    CopyBounded(PlayerChoice.mapName, "HV1", sizeof PlayerChoice.mapName);
    PlayerChoice.defaultLighting = 0;
    CommandLineState = CL_NONE;
    ProgramMode = MODE_NORMAL;
    CfgEditorOptions = 0;
    CfgRunWelcome = 0;
    InSimRequested = 0;
    NoRender = 1;
  }
  void TearDown() override {
    CloseScreens();
    CurrentMainMenu = nullptr;
    rig.world = nullptr;
    delete CurrentWorld;
    CurrentWorld = nullptr;
    CommandLineState = CL_NONE;
    ProgramMode = MODE_NORMAL;
    dialog_test::EndInterface();
  }

  // Closes the screens one after the other, as the closing sequence runs
  // (the menu hands over to the credits and the closing screen), until
  // none is left.
  void CloseScreens() {
    for (int i = 0; i < 20 && root; ++i) {
      if (CurrentSession) CurrentSession->running = 0;
      if (root->child) root->child->alive = 0;
      else root->alive = 0;
      Frame();
    }
  }

  void Frame(int ms = 20) {
    ElapsedMs = FrameMs = ms;
    GameClockMs += ms;
    ClearButtons();
    if (root) root = root->update(root);
  }
  IntroScreen* TheIntro() const {
    return root && root == &intro->head && root->update == introUpdate ? intro : nullptr;
  }
  void Create() {
    root = CreateIntroScreen(nullptr);
    ASSERT_NE(root, nullptr);
    intro = reinterpret_cast<IntroScreen*>(root);
    introUpdate = root->update;
  }
  // Frames until the intro is in the state (or gone); true when it is.
  bool RunTo(int32_t state, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames && TheIntro() && intro->state != state; ++i) Frame();
    return TheIntro() && intro->state == state;
  }
  // A saved replay: the built-in one with its light scheme byte set, and
  // its last-write time `age` seconds before now.
  static void SaveReplay(const char* name, int weather, int age) {
    std::string bytes(reinterpret_cast<const char*>(IntroReplayData), IntroReplaySize);
    bytes[kWeatherAt] = static_cast<char>(weather);
    const std::string path = std::string("data/spr/") + name + ".spr";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(age);
    std::filesystem::last_write_time(path, when);
  }

  SessionRig rig;  // the sample data folder and the race's globals
  Screen* root = nullptr;
  IntroScreen* intro = nullptr;
  ScreenUpdateFn introUpdate = nullptr;
};

TEST(IntroScore, TrackThenLightScheme) {
  EXPECT_EQ(ScoreIntroReplay("SO1", 0, "HV1", 0), 1);
  EXPECT_EQ(ScoreIntroReplay("hv1", 1, "HV1", 0), 2);
  EXPECT_EQ(ScoreIntroReplay("HV1", 2, "hv1", 2), 3);
}

TEST_F(Intro, WithoutSavedReplaysTheBuiltInOneIsWrittenAndPlayed) {
  ASSERT_FALSE(std::filesystem::exists("data/spr/temp.spr"));
  CopyBounded(PlayerChoice.mapName, "", sizeof PlayerChoice.mapName);
  Create();
  ASSERT_TRUE(RunTo(INTRO_LOADING));
  EXPECT_STREQ(intro->replayName, "temp");
  EXPECT_EQ(std::filesystem::file_size("data/spr/temp.spr"), IntroReplaySize);
  EXPECT_STREQ(SelectedTrack, "HV1") << "the replay's track";
  EXPECT_STREQ(PlayerChoice.mapName, "HV1") << "kept as the last raced track";
  ASSERT_NE(CurrentWorld, nullptr);
  ASSERT_TRUE(RunTo(INTRO_REPLAY));
  ASSERT_NE(CurrentSession, nullptr);
  EXPECT_EQ(CurrentSession->introMode, 1);
  EXPECT_EQ(GameState, GAME_REPLAY);
  // At most 37 s of it, then the main menu.
  int frames = 0;
  while (TheIntro() && frames < 2000) {
    Frame();
    ++frames;
  }
  EXPECT_NEAR(frames, 37000 / 20, 3);
  EXPECT_NE(CurrentMainMenu, nullptr);
  EXPECT_EQ(CurrentSession, nullptr);
  EXPECT_NE(CurrentWorld, nullptr) << "the track stays for the menus";
}

TEST_F(Intro, TheNewestReplayOfTheTrackWithItsLightSchemeWins) {
  SaveReplay("older_same_light", 0, 300);
  SaveReplay("newer_other_light", 1, 100);
  SaveReplay("oldest_same_light", 0, 900);
  Create();
  ASSERT_TRUE(RunTo(INTRO_LOADING));
  EXPECT_STREQ(intro->replayName, "older_same_light");
  EXPECT_EQ(intro->bestScore, 3);
  EXPECT_FALSE(std::filesystem::exists("data/spr/temp.spr"));
  // Without a match of the light scheme, the newest of the track.
  PlayerChoice.defaultLighting = 2;
  SelectedTrack[0] = 0;
  CloseScreens();
  ASSERT_EQ(root, nullptr);
  Create();
  ASSERT_TRUE(RunTo(INTRO_LOADING));
  EXPECT_STREQ(intro->replayName, "newer_other_light");
  EXPECT_EQ(intro->bestScore, 2);
}

TEST_F(Intro, TheTitleFadesInAndOut) {
  Create();
  ASSERT_TRUE(RunTo(INTRO_FADE_IN));
  struct Case {
    int32_t state, time;
    int grey;
  } cases[] = {
      {INTRO_FADE_IN, 0, 0},     {INTRO_FADE_IN, 4500, 127}, {INTRO_FADE_IN, 9000, 255},
      {INTRO_FADE_IN, 13000, 255}, {INTRO_FADE_OUT, 0, 255},  {INTRO_FADE_OUT, 1500, 127},
      {INTRO_FADE_OUT, 3000, 0},
  };
  const int32_t state = intro->state, time = intro->stateTime;
  for (const Case& c : cases) {
    intro->state = c.state;
    intro->stateTime = c.time;
    EXPECT_NEAR(IntroTitleGrey(intro), c.grey, 1) << c.state << " " << c.time;
  }
  intro->stateTime = 2250;  // a quarter: smoothstep 0.15625
  intro->state = INTRO_FADE_IN;
  EXPECT_NEAR(IntroTitleGrey(intro), 39, 1);
  intro->state = state;
  intro->stateTime = time;
  // The fade-in lasts 14 s, the fade-out 3 s.
  int frames = 0;
  while (TheIntro() && intro->state == INTRO_FADE_IN) Frame(), ++frames;
  EXPECT_NEAR(frames * 20, INTRO_FADE_IN_MS, 40);
  frames = 0;
  while (TheIntro() && intro->state == INTRO_FADE_OUT) Frame(), ++frames;
  EXPECT_NEAR(frames * 20, INTRO_FADE_OUT_MS, 40);
  EXPECT_EQ(intro->state, INTRO_REPLAY);
}

TEST_F(Intro, SpaceDuringTheFadeInOpensTheMainMenuWithoutTheReplay) {
  Create();
  ASSERT_TRUE(RunTo(INTRO_FADE_IN));
  for (int i = 0; i < 10; ++i) Frame();
  dialog_test::Key(' ');
  for (int i = 0; i < 5 && TheIntro(); ++i) Frame();
  EXPECT_EQ(TheIntro(), nullptr);
  EXPECT_NE(CurrentMainMenu, nullptr);
  EXPECT_EQ(CurrentSession, nullptr) << "no replay was played";
}

TEST_F(Intro, AnIntroNotWantedLoadsTheLastTrackWithoutASearch) {
  SaveReplay("a_saved_one", 0, 10);
  struct Case {
    const char* what;
    int32_t commandLine, editor, insim;
  } cases[] = {
      {"the start word host", CL_HOST, 0, 0},
      {"intro and exit screen skipped", CL_NONE, 4, 0},
      {"InSim from the command line", CL_NONE, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CommandLineState = c.commandLine;
    CfgEditorOptions = c.editor;
    InSimRequested = c.insim;
    SelectedTrack[0] = 0;
    Create();
    EXPECT_EQ(intro->skip, 1);
    EXPECT_EQ(intro->state, INTRO_LOADING) << "straight to the track";
    EXPECT_EQ(intro->replayFiles.count, 0);
    int frames = 0;
    while (TheIntro() && frames < 5000) Frame(), ++frames;
    EXPECT_EQ(TheIntro(), nullptr);
    EXPECT_EQ(CurrentSession, nullptr);
    ASSERT_NE(CurrentMainMenu, nullptr);
    EXPECT_NE(CurrentWorld, nullptr);
    EXPECT_STREQ(SelectedTrack, "HV1");
    CommandLineState = CL_NONE;
    CfgEditorOptions = 0;
    InSimRequested = 0;
    CloseScreens();
    ASSERT_EQ(root, nullptr);
  }
}

TEST_F(Intro, ADedicatedHostShowsTheTitleWithoutAReplay) {
  ProgramMode = MODE_DEDICATED;
  Create();
  ASSERT_TRUE(RunTo(INTRO_FADE_OUT));
  EXPECT_EQ(IntroTitleGrey(intro), 255);
  Frame();
  EXPECT_EQ(intro->state, INTRO_CLOSING);
  Frame();  // the screen closes
  Frame();  // and hands over
  EXPECT_EQ(TheIntro(), nullptr);
  EXPECT_EQ(CurrentSession, nullptr);
}

TEST_F(Intro, RunWelcomeHandsOverToTheFirstStart) {
  CfgRunWelcome = 1;
  CommandLineState = CL_HOST;  // no replay: the track, then the next screen
  Create();
  int frames = 0;
  while (TheIntro() && frames < 5000) Frame(), ++frames;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(CurrentMainMenu, nullptr);
  EXPECT_EQ(ActiveScreen, root->child) << "the player page of the first start";
}

}  // namespace
