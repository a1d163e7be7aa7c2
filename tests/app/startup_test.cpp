/*
 * Tests start-up from its parts to the whole: choosing a display mode, preparing the data folder,
 * and complete runs inside the test process. The first two groups call their functions directly
 * and need no window. The complete runs use a fixture that builds a data folder in a temporary
 * directory with an instance lock of its own. In them StartUp hands back a root screen, the frame
 * functions carry it on, and ShutDown ends each successful start. The lines of deb.log show how
 * far a start came.
 */
#include "app/startup.h"
#include "screens/main_menu.h"
#include "screens/race_setup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "base/game_clock.h"
#include "base/main_window_handle.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "app/startup_data_folder.h"
#include "app/startup_display_mode.h"
#include "base/program_mode.h"
#include "base/config.h"
#include "base/crc32.h"
#include "gfx/device_caps.h"
#include "base/fixed_math.h"
#include "input/game_controllers.h"
#include "input/head_tracking.h"
#include "base/language.h"
#include "sound/sound_output.h"
#include "sound/sound_samples.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/engine_device.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A mode matches when size and format are equal and its refresh is not above the setting's; of
// several matches the last wins. For 800 x 600 a setting of 70 rules out the 75 mode and gives
// index 1, while 75 admits both and gives index 2.
TEST(StartupDisplayMode, ChoosesTheModeOfTheSetting) {
  // A mode lists width, height, format, refresh and an unusable flag, whereas a setting begins
  // with format and refresh, followed by width and height.
  const AdapterModeView modes[] = {
      {640, 480, 1, 60, 0},   // 0
      {800, 600, 1, 60, 0},   // 1
      {800, 600, 1, 75, 0},   // 2
      {1024, 768, 2, 60, 0},  // 3: another format
      {1024, 768, 1, 60, 1},  // 4: unusable
      {1024, 768, 1, 60, 0},  // 5
      {1024, 768, 1, 120, 0}, // 6: refresh above 100
      {1280, 960, 1, 0, 0},   // 7
  };
  // Quick modes are matched by the same rule but have no fallback, so 1600 x 1200 ends as -1.
  const ScreenModeSetting quick[4] = {{1, 0, 640, 480}, {1, 75, 800, 600}, {1, 60, 1024, 768}, {1, 0, 1600, 1200}};
  struct Case {
    const char* what;
    ScreenModeSetting setting;
    int selected;
    ScreenModeSetting after;
  } cases[] = {
      {"exact", {1, 60, 640, 480}, 0, {1, 60, 640, 480}},
      {"a later match replaces an earlier", {1, 75, 800, 600}, 2, {1, 75, 800, 600}},
      {"refresh not above the setting", {1, 70, 800, 600}, 1, {1, 70, 800, 600}},
      {"format must be equal", {2, 60, 1024, 768}, 3, {2, 60, 1024, 768}},
      {"no match: last usable 1024 x 768", {1, 0, 1920, 1080}, 5, {1, 60, 1024, 768}},
      {"refresh 0 matches only refresh 0", {1, 0, 1280, 960}, 7, {1, 0, 1280, 960}},
  };
  for (const Case& c : cases) {
    ScreenModeSetting setting = c.setting;
    int32_t quickIndex[4];
    EXPECT_EQ(ChooseDisplayMode(modes, 8, &setting, quick, quickIndex), c.selected) << c.what;
    // A match leaves the setting as it was, even with a refresh of 70 where the mode has 60. Only
    // the fallback writes the chosen mode back, here turning 1920 x 1080 into 1024 x 768 at 60.
    EXPECT_EQ(std::memcmp(&setting, &c.after, sizeof setting), 0) << c.what;
    EXPECT_EQ(quickIndex[0], -1) << "refresh 60 is above the quick mode's 0";
    EXPECT_EQ(quickIndex[1], 2);
    EXPECT_EQ(quickIndex[2], 5);
    EXPECT_EQ(quickIndex[3], -1);
  }
}

TEST(StartupDisplayMode, WithoutA1024By768ModeTheFirstModeIsTaken) {
  // Neither 1024 x 768 entry qualifies: one has format 0 where the setting asks for 1, the other
  // refreshes at 144, above the limit of 100.
  const AdapterModeView modes[] = {{800, 600, 1, 60, 0}, {1024, 768, 0, 60, 0}, {1024, 768, 1, 144, 0}};
  const ScreenModeSetting quick[4] = {};
  ScreenModeSetting setting = {1, 0, 1600, 1200};
  int32_t quickIndex[4];
  EXPECT_EQ(ChooseDisplayMode(modes, 3, &setting, quick, quickIndex), 0);
  EXPECT_EQ(setting.width, 800);
  EXPECT_EQ(setting.refresh, 60);
  EXPECT_EQ(ChooseDisplayMode(modes, 0, &setting, quick, quickIndex), -1);
  EXPECT_EQ(setting.width, 800);  // nothing to take from an empty list
}

// A line counts only once its newline is there; text behind the last newline is not returned.
std::vector<std::string> LogLines(const TempFolder& dir) {
  std::vector<std::string> lines;
  std::string text = dir.ReadFile("deb.log"), line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return lines;
}

// Null means success, and any other result is the text of a fatal message. Two folders exist
// beforehand, each with a file in it, so creating the others must not disturb them.
TEST(StartupDataFolder, MissingFoldersAreCreatedAndExistingOnesLeftAlone) {
  TempFolder dir;
  dir.WriteFile("data/drv/keep.txt", "driver");
  dir.WriteFile("data/pic/x.raw", "");
  EXPECT_EQ(PrepareDataFolder(), nullptr);
  for (const char* folder : DataFolders) EXPECT_TRUE(fs::is_directory(dir.path() + "/data/" + folder)) << folder;
  EXPECT_EQ(dir.ReadFile("data/drv/keep.txt"), "driver");
  // No file.fl may remain, either in the data folder itself or in a folder that was there before.
  EXPECT_FALSE(fs::exists(dir.path() + "/data/file.fl"));
  EXPECT_FALSE(fs::exists(dir.path() + "/data/drv/file.fl"));
}

// The data folder itself is not created: without it the call fails, while missing folders inside
// it are made. In the last row the file's path makes data exist, so the failure moves on to
// creating settings.
TEST(StartupDataFolder, FatalTextsOfAFolderThatCannotBeWrittenOrCreated) {
  struct Case {
    const char* what;
    const char* file;  // a file standing where a folder must be
    const char* text;
  } cases[] = {
      {"no data folder", nullptr, "Could not write to data folder - is Droventa correctly installed on a hard drive?"},
      {"data is a file", "data", "Could not write to data folder - is Droventa correctly installed on a hard drive?"},
      {"a data folder is a file", "data/settings",
       "Could not create a data folder - is Droventa correctly installed on a hard drive?"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    if (c.file) dir.WriteFile(c.file, "not a folder");
    const char* failure = PrepareDataFolder();
    ASSERT_NE(failure, nullptr) << c.what;
    EXPECT_STREQ(failure, c.text) << c.what;
  }
}

TEST(StartupDataFolder, OlderLayoutFilesReplaceTheirDataCopies) {
  TempFolder dir;
  dir.WriteFile("data/misc/help.txt", "old help");
  dir.WriteFile("help.txt", "new help");
  // The literal is split because "a" is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  dir.WriteFile("Fran\xE7" "ais.txt", "langue");
  dir.WriteFile("abc.abc", "font");
  // The move is called here without PrepareDataFolder, so the test makes the target folders
  // itself.
  fs::create_directories(dir.path() + "/data/language");
  fs::create_directories(dir.path() + "/data/abc");
  MoveOlderLayoutFiles();
  EXPECT_EQ(dir.ReadFile("data/misc/help.txt"), "new help");
  EXPECT_FALSE(fs::exists(dir.path() + "/help.txt"));
  EXPECT_EQ(dir.ReadFile("data/language/Fran\xE7" "ais.txt"), "langue");
  EXPECT_EQ(dir.ReadFile("data/abc/abc.abc"), "font");
}

// Start-up run inside the test process: each test of this program runs in
// its own process under CTest.
class StartupInProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fatal errors show a message box; in silent mode no test waits for a click, and the count and
    // last text can still be read.
    SetMessageBoxSilent(true);
    lockPath = dir.path() + "/instance.lock";
    // With a lock file of its own a test does not mistake another running copy for a second
    // instance.
    setenv("DROVENTA_INSTANCE_LOCK", lockPath.c_str(), 1);
    std::string command = std::string(DROVENTA_MKDATA) + " " + dir.path() + " > /dev/null";
    // A complete start needs the game's data, so a failed build ends the test here instead of
    // causing misleading errors later.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::memset(&Messages, 0, sizeof Messages);
    ProgramMode = MODE_NORMAL;
    CfgStartWindowed = 0;
    QuitRequested = 0;
    MainWindow = nullptr;
  }
  // The environment and the silent flag belong to the whole process, so both are put back.
  void TearDown() override {
    unsetenv("DROVENTA_INSTANCE_LOCK");
    SetMessageBoxSilent(false);
  }
  TempFolder dir;
  std::string lockPath;
};

TEST_F(StartupInProcess, SecondCopyIsWarnedAndStartsNormally) {
  int other = open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
  // A flock belongs to the open file description, so this lock conflicts with one taken through a
  // second open of the file, even within the same process. That lets the test play the other copy.
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  Screen* root = nullptr;
  ASSERT_EQ(StartUp("/host=Test Host/dedicated=invisible", 0, &root), 1);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(AnotherInstanceFound, 1);
  ASSERT_GE(Messages.count, 1);
  EXPECT_STREQ(Messages.visible[Messages.count - 1].text, "Warning : another instance of Droventa is running");
  EXPECT_EQ(LogLines(dir).back(), "end of initialisation");
  ShutDown();
  // Closing the descriptor also releases the lock.
  close(other);
}

TEST_F(StartupInProcess, InvisibleHostHasNoWindowGraphicsOrSound) {
  Screen* root = nullptr;
  ASSERT_EQ(StartUp("/host=Test Host/dedicated=invisible", 0, &root), 1);
  EXPECT_EQ(ProgramMode, MODE_INVISIBLE);
  EXPECT_EQ(MainWindow, nullptr);
  EXPECT_EQ(CfgStartWindowed, 1);
  EXPECT_EQ(ScreenWidth, 0);
  EXPECT_EQ(ScreenHeight, 0);
  EXPECT_EQ(AnotherInstanceFound, 0);
  EXPECT_EQ(ActiveScreen, root);
  // The whole log is compared, so a step that is added, dropped or moved shows up here, including
  // any window, graphics or sound step.
  std::vector<std::string> expected = {"read config", "get command line", "load bans",  "load font",
                                       "create english file", "initialisations", "human system", "tables",
                                       "init controllers", "default light map", "start intro",
                                       "HV1",  // a host's intro loads the last raced track at once
                                       "end of initialisation"};
  EXPECT_EQ(LogLines(dir), expected);
  // The host console's eight empty lines; the intro's track is the sample
  // track, which loads without a message.
  ASSERT_EQ(Messages.count, 8);
  // Written after the start, so their removal can only be the work of ShutDown. The third file
  // shows that other replays are kept.
  dir.WriteFile("data/spr/temp_spr.spr", "replay");
  dir.WriteFile("data/mpr/temp_mpr.mpr", "replay");
  dir.WriteFile("data/spr/kept.spr", "replay");
  ShutDown();
  EXPECT_FALSE(fs::exists(dir.path() + "/data/spr/temp_spr.spr"));
  EXPECT_FALSE(fs::exists(dir.path() + "/data/mpr/temp_mpr.mpr"));
  EXPECT_TRUE(fs::exists(dir.path() + "/data/spr/kept.spr"));
  // CfgStartWindowed was 1 after this start, and the saved configuration carries that value.
  EXPECT_NE(dir.ReadFile("cfg.txt").find("Start Windowed 1"), std::string::npos);
}

TEST_F(StartupInProcess, WindowedSizeIsCappedByTheDesktop) {
  // Start-up reads "cfg.txt" with every default first, so the settings go
  // into the file.
  // The offscreen display has the one mode of its desktop; a "Screen Info"
  // that no mode has is rewritten to the chosen mode.
  dir.WriteFile("cfg.txt", "Start Windowed 1\nScreen Info 1 60 1280 960\n");
  Screen* root = nullptr;
  ASSERT_EQ(StartUp("", 0, &root), 1);
  ASSERT_NE(MainWindow, nullptr);
  ASSERT_GT(CfgScreenInfo[2], 0);
  // Elements 2 and 3 are read after StartUp because it may have rewritten them to the chosen mode.
  // A 1024 x 768 mode on a desktop of that size gives 896 x 672.
  EXPECT_EQ(ScreenWidth, std::min(CfgScreenInfo[2], DesktopWidth - 128));
  EXPECT_EQ(ScreenHeight, std::min(CfgScreenInfo[3], DesktopHeight - 96));
  RECT client;
  GetClientRect(MainWindow, &client);
  // The client area has to match the screen size; borders and title bar come on top of it.
  EXPECT_EQ(client.right, ScreenWidth);
  EXPECT_EQ(client.bottom, ScreenHeight);
  ShutDown();
}

TEST_F(StartupInProcess, MouseIsClippedWhenTheModeAsksForIt) {
  dir.WriteFile("cfg.txt", "Start Windowed 1\nScreen Options 256\n");
  Screen* root = nullptr;
  ASSERT_EQ(StartUp("", 0, &root), 1);
  RECT clip, window;
  ASSERT_TRUE(GetCursorClip(&clip));
  GetWindowRect(MainWindow, &window);
  EXPECT_EQ(clip.left, window.left);
  EXPECT_EQ(clip.bottom, window.bottom);
  ShutDown();
  // The call fails once no clip is set, which shows that ShutDown has released the mouse.
  EXPECT_FALSE(GetCursorClip(&clip));
}

TEST_F(StartupInProcess, HeadTrackerIsTriedOnlyOnce) {
  Screen* root = nullptr;
  ASSERT_EQ(StartUp("", 0, &root), 1);
  int32_t afterStart = HeadTrackerState;
  EXPECT_NE(afterStart, 2);
  HeadTrackerState = 2;  // as if the library had been unloaded
  // StartUp left a value other than 2, so another attempt would be expected to move the state
  // again; an unchanged 2 means that none was made.
  StartControllers();
  EXPECT_EQ(HeadTrackerState, 2);
  ShutDown();
}

TEST_F(StartupInProcess, QOnTheIntroScreenIsIgnored) {
  Screen* root = nullptr;
  ASSERT_EQ(StartUp("", 0, &root), 1);
  ASSERT_EQ(ActiveScreen, root);
  // Only Esc and Space cut the intro short; the program does not end on Q.
  PostWindowMessage(MainWindow, WM_KEYDOWN, 'Q', 1);
  PostWindowMessage(MainWindow, WM_CHAR, 'q', 1);
  // RunFrame returns the root for the next frame, so its result has to be carried along; null
  // would end the loop. Ten frames give the posted messages time to be handled.
  for (int i = 0; i < 10 && root; ++i) root = RunFrame(root);
  EXPECT_EQ(QuitRequested, 0);
  EXPECT_EQ(ActiveScreen, root) << "still the intro";
  EXPECT_EQ(CurrentMainMenu, nullptr);
  ShutDown();
}

TEST_F(StartupInProcess, EscOnTheIntroScreenLeadsToTheMainMenu) {
  dir.WriteFile("cfg.txt", "Run Welcome 0\n");  // a player who has been through the first start
  Screen* root = nullptr;
  ASSERT_EQ(StartUp("", 0, &root), 1);
  PostWindowMessage(MainWindow, WM_KEYDOWN, VK_ESCAPE, 1);
  PostWindowMessage(MainWindow, WM_CHAR, 27, 1);
  // Stops at the first frame that has a main menu. The limit of 50 lets the test fail instead of
  // running on if the intro never ends.
  for (int i = 0; i < 50 && root && !CurrentMainMenu; ++i) root = RunFrame(root);
  ASSERT_NE(CurrentMainMenu, nullptr);
  // The menu replaces the intro as the root screen and is not opened as its child.
  EXPECT_EQ(root, &CurrentMainMenu->head);
  EXPECT_EQ(ActiveScreen, &CurrentMainMenu->head);
  ShutDown();
}

TEST_F(StartupInProcess, ClosingTheWindowEndsTheLoop) {
  Screen* root = nullptr;
  ASSERT_EQ(StartUp("", 0, &root), 1);
  PostWindowMessage(MainWindow, WM_CLOSE, 0, 0);
  RunFrameLoop(root, 50);
  EXPECT_EQ(QuitRequested, 1);
  // Starts with non-zero values, so the 0 read below cannot be a leftover.
  RECT client = {1, 1, 1, 1};
  GetClientRect(MainWindow, &client);
  EXPECT_EQ(client.right, 0);  // destroyed
  EXPECT_EQ(ActiveScreen, root);
  ShutDown();
}

TEST_F(StartupInProcess, RefusedCommandLineIsFatalBeforeAnyWindow) {
  Screen* root = nullptr;
  // The counter is not reset by the fixture, so the test compares with the value from before the
  // start.
  int boxes = MessageBoxCount();
  EXPECT_EQ(StartUp("dedicated=invisible", 0, &root), 0);
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(MessageBoxCount(), boxes + 1);
  EXPECT_STREQ(LastMessageBoxText(), "Invalid command line");
  // The refusal is the last line of the log: "load bans", the next step of a normal start, is
  // never reached.
  EXPECT_EQ(LogLines(dir), (std::vector<std::string>{"read config", "get command line", "Invalid command line"}));
  EXPECT_EQ(MainWindow, nullptr);
}

}  // namespace
