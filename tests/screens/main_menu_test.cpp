// The main menu as the root screen: what it sets up on creation, its rows
// and their actions, the replay lists and a refused replay, the exit
// question, the host re-initialisation countdown, and the credits and
// closing screens that follow it.
#include "screens/main_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "base/program_mode.h"
#include "base/config.h"
#include "support/dialog_test_support.h"
#include "ui/file_picker.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"
#include "app/startup.h"
#include "net/host_settings.h"
#include "net/multiplayer_state.h"
#include "race/game_state.h"
#include "race/race.h"
#include "screens/credits_screen.h"
#include "screens/menu_pictures.h"
#include "screens/multiplayer_menu.h"
#include "screens/start_new_game.h"
#include "screens/race_setup.h"
#include "support/temp_folder.h"

using namespace dialog_test;

namespace {

// Every test here starts with a fresh menu in its own temporary folder. root holds whatever the
// last update returned, so it moves on to the credits and the closing screen and turns null when
// nothing is left, while menu keeps the typed pointer taken at creation. A test clicks a button or
// sends a key, then runs Frame so that the update acts on it. Button pointers lead into the shared
// list that Frame empties, so a button has to be looked up again after each frame. The closing
// screen test at the end works without this fixture.
class MainMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInterface();
    ClearMessages();
    ProgramMode = MODE_NORMAL;
    CommandLineState = CL_NONE;
    LeaveGameRequest = 0;
    GameClockMs = 1000;
    NoRender = 0;
    // The blank name and country and the odd values below are set before the menu is created, so
    // that the first test can see creation replace them: AllowedCars goes from 3 to 0xFFFF and
    // HostFlags from 2 to 0.
    std::memset(PlayerChoice.playerName, 0, sizeof PlayerChoice.playerName);
    CfgCountry[0] = 0;
    CfgRunWelcome = 1;
    AllowedCars = 3;
    HostFlags = 2;
    CfgEditorOptions = 0;
    root = CreateMainMenu(nullptr);
    ASSERT_NE(root, nullptr);
    menu = CurrentMainMenu;
  }
  void TearDown() override {
    // A test that ran the program to its end has already left root null, and then there is nothing
    // to close.
    if (root) {
      // Close whatever is open, deepest first, then the menu and what
      // follows it.
      for (int i = 0; i < 8 && root; ++i) {
        Screen* open = root;
        while (open->child) open = open->child;
        // Only the deepest screen is ended in each round. The update may return a following
        // screen, such as the credits after the menu, and the next round ends that one.
        open->alive = 0;
        root = root->update(root);
        ClearButtons();
      }
    }
    CurrentMainMenu = nullptr;
    LeaveGameRequest = 0;
    CommandLineState = CL_NONE;
    ProgramMode = MODE_NORMAL;
    ClearMessages();
    EndInterface();
  }
  // The list is emptied first, or buttons of the frame before would still be found. The game clock
  // is left alone, which the countdown test relies on.
  void Frame() {
    ClearButtons();
    if (root) root = root->update(root);
  }
  // Texts are compared by address, so only the same TXT_ pointer matches, not an equal string. The
  // first match wins.
  const Button* Find(const char* text) {
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].text.Ptr<const char>() == text) return &Buttons.buttons[i];
    return nullptr;
  }
  TempFolder folder;
  Screen* root = nullptr;
  MainMenu* menu = nullptr;
};

TEST_F(MainMenus, CreationNamesTheUnnamedAllowsEveryCarAndEndsTheWelcome) {
  EXPECT_STREQ(PlayerChoice.playerName, "Unnamed");
  EXPECT_STREQ(CfgCountry, "Unknown");
  EXPECT_EQ(CfgRunWelcome, 0);
  EXPECT_EQ(AllowedCars, 0xFFFF);
  EXPECT_EQ(HostFlags, 0);
  EXPECT_EQ(ActiveScreen, root);
  EXPECT_TRUE(IsMainMenuOnTop());
}

TEST_F(MainMenus, SixLightBlueRowsOneRowApartAndTheExitButton) {
  Frame();
  const char* const texts[] = {TXT_3a_spselect, TXT_3a_mpselect, TXT_3a_hlselect,
                               TXT_3a_opselect, TXT_3a_sprepsel, TXT_3a_mprepsel};
  const intptr_t ids[] = {MENU_SINGLE_PLAYER, MENU_MULTIPLAYER, MENU_HOT_LAPPING,
                          MENU_OPTIONS,       MENU_SP_REPLAYS,  MENU_MP_REPLAYS};
  for (int i = 0; i < 6; ++i) {
    const Button* b = Find(texts[i]);
    ASSERT_NE(b, nullptr) << texts[i];
    // Row i sits at -0.04 + 0.1 * i, so the last one, i = 5, is at 0.46.
    EXPECT_NEAR(b->y0, -0.04f + 0.1f * i, 1e-5f) << texts[i];
    EXPECT_EQ(b->value.raw, ids[i]);
    EXPECT_EQ(b->callback, MainMenuAction);
    EXPECT_TRUE(SameColour(b->colour, 120, 150, 220));
  }
  ASSERT_NE(Find(TXT_3a_exit_btn), nullptr);
}

TEST_F(MainMenus, SinglePlayerAndHotLappingOpenTheRaceSetupAsChild) {
  Frame();
  ClickButton(*Find(TXT_3a_hlselect));
  ASSERT_NE(RaceSetupScreenPtr, nullptr);
  EXPECT_EQ(root->child, &RaceSetupScreenPtr->head);
  EXPECT_EQ(HotLapMode, 1);
  EXPECT_EQ(MaxRacePlayers, 12);
  EXPECT_FALSE(IsMainMenuOnTop());
  // Closing the race setup brings the menu back.
  RaceSetupScreenPtr->noSaveOnClose = 1;
  CloseScreen(root->child);
  Frame();
  EXPECT_EQ(root->child, nullptr);
  EXPECT_EQ(ActiveScreen, root);
  EXPECT_EQ(HotLapMode, 0);
  ASSERT_NE(Find(TXT_3a_spselect), nullptr) << "the rows are drawn again";
}

TEST_F(MainMenus, AReplayPickedFromTheListIsQueuedAndARefusalLeavesTheMenuIdle) {
  // The list needs only the file's name; its one-byte content is what gets the replay refused once
  // it is opened.
  folder.WriteFile("data/spr/monday.spr", "x");
  Frame();
  ClickButton(*Find(TXT_3a_sprepsel));
  ASSERT_NE(root->child, nullptr);
  FilePicker* picker = reinterpret_cast<FilePicker*>(root->child);
  EXPECT_STREQ(picker->title, TXT_3a_tit_sprs);
  EXPECT_STREQ(picker->pattern, "data\\spr\\*.spr");
  EXPECT_EQ(picker->maxNameLength, 32);
  Frame();
  const Button* row = nullptr;
  for (int i = 0; i < Buttons.count; ++i)
    if (Buttons.buttons[i].callback == PickFile) row = &Buttons.buttons[i];
  ASSERT_NE(row, nullptr);
  ClickButton(*row);
  EXPECT_EQ(menu->replayState, 1);
  EXPECT_EQ(menu->replayKind, 0);
  // The queued name has neither folder nor extension; the message checked below shows both put
  // back, as data\spr\monday.spr.
  EXPECT_STREQ(menu->replayName, "monday");
  // The next update opens it; the refusal is a message box on the menu.
  Frame();
  Frame();
  EXPECT_EQ(menu->replayState, 0);
  ASSERT_NE(root->child, nullptr);
  EXPECT_EQ(std::string(LastDialogMessage()), std::string(TXT_3a_filenohc) + " data\\spr\\monday.spr");
  EXPECT_EQ(menu->replayRunning, 0);
}

TEST_F(MainMenus, QueuingNeedsTheMenuOnTopAndIdle) {
  // A name of 128 characters is turned down although the menu is idle, and it leaves the menu
  // idle, so the next call can succeed.
  EXPECT_EQ(QueueMenuReplay(std::string(128, 'n').c_str(), 0), 0);
  EXPECT_EQ(QueueMenuReplay("first", 1), 1);
  EXPECT_EQ(QueueMenuReplay("second", 0), 0) << "one at a time";
  // The refused second call must not overwrite the name or the kind already queued.
  EXPECT_STREQ(menu->replayName, "first");
  EXPECT_EQ(menu->replayKind, 1);
}

TEST_F(MainMenus, QAsksBeforeTheProgramEndsAndNoLeavesEverything) {
  Frame();
  Key('q');
  ASSERT_NE(root->child, nullptr);
  EXPECT_EQ(ModalDialogOpen, 1);
  Frame();
  ClickButton(*Find(TXT_3a_small_no));
  Frame();
  EXPECT_EQ(root->child, nullptr);
  EXPECT_EQ(CurrentMainMenu, menu);
  // Escape (27) asks the same question as q, this time answered with yes.
  Key(27);
  Frame();
  ClickButton(*Find(TXT_3a_smallyes));
  Frame();
  EXPECT_EQ(CurrentMainMenu, nullptr);
  ASSERT_NE(root, nullptr) << "the credits take the root place";
  Screen* credits = root;
  // Only x is set and the rest of the mouse state is zero, so the credits see a movement with no
  // button pressed.
  MouseState move{};
  move.x = 10;
  credits->input(credits, INPUT_MOUSE, &move);
  Frame();
  EXPECT_EQ(root, credits) << "a movement alone does not close the credits";
  Key(' ');
  Frame();
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root, credits) << "the closing screen follows";
  Key(' ');
  Frame();
  EXPECT_EQ(root, nullptr);
}

TEST_F(MainMenus, SkippingTheExitScreenEndsTheProgramAfterTheCredits) {
  // Bit 4 is the one that row 18 of the misc options page toggles. With it set, closing the
  // credits leaves no screen at all.
  CfgEditorOptions = 4;
  MainMenuAction(root, 0, MENU_EXIT);
  Frame();
  ASSERT_NE(root, nullptr);
  Key(13);
  Frame();
  EXPECT_EQ(root, nullptr);
}

TEST_F(MainMenus, HostReinitialisationWaitsThreeSecondsOfGameClock) {
  std::strcpy(CfgGameName, "Reinit Host");
  CfgMPRules = 0xFFFF;
  CfgCarsPerGuest = 1;
  // A request of 2 becomes 3 in the first frame, at clock 1000. At 3999 it is still 3, and at 4000
  // the wait is over and it returns to 0.
  LeaveGameRequest = 2;
  Frame();
  EXPECT_EQ(LeaveGameRequest, 3);
  ASSERT_GT(Messages.count, 0);
  EXPECT_STREQ(Messages.visible[Messages.count - 1].text, TXT_3a_hostrest);
  GameClockMs += 2999;
  Frame();
  EXPECT_EQ(LeaveGameRequest, 3);
  EXPECT_EQ(root->child, nullptr);
  GameClockMs += 1;
  Frame();
  EXPECT_EQ(LeaveGameRequest, 0);
  // The host's start screen opens again through the multiplayer menu, and
  // its GO has taken the start word up.
  ASSERT_NE(root->child, nullptr);
  EXPECT_EQ(root->child->update, UpdateMultiplayerMenu);
  ASSERT_NE(root->child->child, nullptr);
  const StartGameScreen* start = reinterpret_cast<const StartGameScreen*>(root->child->child);
  EXPECT_EQ(start->state, START_OPENING);
  EXPECT_EQ(CommandLineState, CL_NONE);
}

TEST_F(MainMenus, WithoutGraphicsALeaveRequestEndsTheProgramWithoutCredits) {
  ProgramMode = MODE_NOGFX;
  Frame();
  EXPECT_EQ(Buttons.count, 0) << "nothing is drawn without graphics";
  LeaveGameRequest = 1;
  Frame();
  // Frame does nothing on a null root, so a second frame does no harm if the first already ended
  // the menu.
  Frame();
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(CurrentMainMenu, nullptr);
}

TEST(ClosingScreen, TakesFourDifferentPicturesForAnySeed) {
  for (int seed : {0, 1, 255, 4096, 65535, 12345}) {
    RandomSeed = seed;
    Screen* s = CreateClosingScreen(nullptr);
    ASSERT_NE(s, nullptr);
    const ClosingScreen* c = reinterpret_cast<const ClosingScreen*>(s);
    // A set drops duplicates, so a size of four proves that the four indexes differ.
    std::set<int> taken(c->indexes, c->indexes + 4);
    EXPECT_EQ(taken.size(), 4u) << seed;
    for (int i : c->indexes) EXPECT_TRUE(i >= 0 && i < MENU_PICTURE_COUNT);
    s->alive = 0;
    EXPECT_EQ(s->update(s), nullptr);
  }
  // No TearDown runs for this test, so the active screen is cleared by hand for the tests that
  // follow.
  ActiveScreen = nullptr;
}

}  // namespace
