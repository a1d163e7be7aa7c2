// The multiplayer menu: its rows by program mode, the start words, the
// window switch while connecting, the search for a user, the lobby once a
// game runs, and leaving while connect threads still run.
#include "screens/multiplayer_menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "base/program_mode.h"
#include "net/connect_threads.h"
#include "net/net_start.h"
#include "race/game_state.h"
#include "race/race.h"
#include "screens/join_game.h"
#include "screens/race_setup.h"
#include "screens/start_new_game.h"
#include "support/dialog_test_support.h"
#include "ui/message_dialog.h"
#include "ui/modal_dialogs.h"

using namespace dialog_test;

namespace {

// Fixture that opens the menu under a plain host screen and moves it on one frame at a time. SetUp
// puts the globals the tests vary back to an ordinary start: normal mode, no start word, no
// running game, no leave request, window switching off and the connect slots cleared, so one
// test's settings do not reach the next.
class MultiplayerMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInterface();
    ProgramMode = MODE_NORMAL;
    CommandLineState = CL_NONE;
    LeaveGameRequest = 0;
    InMultiplayer = 0;
    NoRender = 0;
    CfgWindowedLink = 0;
    CfgStartWindowed = 0;
    ClearConnectSlots();
    host.head = Screen{};
    InitScreen(&host.head, nullptr, HostUpdate, HandleDefaultKeys);
  }
  void TearDown() override {
    // The slots go first: a closing menu stays open while connects are pending, so a test that
    // stopped halfway with slots still held would otherwise keep its menu alive through the loop
    // below.
    ClearConnectSlots();
    // Ends one screen per round, the innermost live one first, so that a parent goes after its
    // child. The limit of 8 rounds keeps a screen that will not go from hanging the test run.
    for (int i = 0; i < 8 && host.head.child; ++i) {
      Screen* open = host.head.child;
      while (open->child && open->child->alive) open = open->child;
      open->alive = 0;
      Frame(&host.head);
    }
    CommandLineState = CL_NONE;
    ProgramMode = MODE_NORMAL;
    InMultiplayer = 0;
    LeaveGameRequest = 0;
    EndInterface();
  }
  // Creates the menu and hangs it under the host, but runs no frame. The start word tests rely on
  // this: what they see was done by creation and opening alone. The casts here and in the tests
  // need head to be the first member.
  MultiplayerMenu* Open() {
    Screen* s = CreateMultiplayerMenu(&host.head);
    OpenChildScreen(&host.head, s);
    return reinterpret_cast<MultiplayerMenu*>(s);
  }
  // Compares addresses, not letters: a button is found only if it holds the very TXT_ pointer
  // asked for, and an equal copy of the text does not match. The result points into Buttons, so
  // read it before the next frame fills the list again.
  static const Button* Find(const char* text) {
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].text.Ptr<const char>() == text) return &Buttons.buttons[i];
    return nullptr;
  }
  HostScreen host;
};

// The window switch and the back button must show in all four modes; the four game rows show in
// MODE_NORMAL alone and must be absent, not merely disabled, in the others.
TEST_F(MultiplayerMenus, TheRowsStandAtTheirPlacesOnlyInTheOrdinaryGame) {
  const char* const rows[] = {TXT_3a_dispgame, TXT_3a_joingame, TXT_3a_startnew, TXT_3a_finduser};
  const struct {
    int32_t mode;
    bool rowsShown;
  } cases[] = {{MODE_NORMAL, true}, {MODE_DEDICATED, false}, {MODE_NOGFX, false}, {MODE_INVISIBLE, false}};
  for (const auto& c : cases) {
    ProgramMode = c.mode;
    MultiplayerMenu* menu = Open();
    Frame(&host.head);
    EXPECT_NE(Find(TXT_3a_windocon), nullptr) << c.mode;
    EXPECT_NE(Find(TXT_3a_backbutt), nullptr) << c.mode;
    // The index serves both lists, so rows[] has to keep the order of MULTIPLAYER_ROW_Y:
    // TXT_3a_joingame, at 1, is checked against MULTIPLAYER_ROW_Y[1].
    for (int i = 0; i < 4; ++i) {
      const Button* b = Find(rows[i]);
      if (!c.rowsShown) {
        EXPECT_EQ(b, nullptr) << c.mode << " " << rows[i];
        continue;
      }
      ASSERT_NE(b, nullptr) << rows[i];
      EXPECT_FLOAT_EQ(b->y0, MULTIPLAYER_ROW_Y[i]) << rows[i];
    }
    // The menu must be gone before the next round opens another under the same host with a
    // different mode.
    menu->head.alive = 0;
    Frame(&host.head);
    EXPECT_EQ(host.head.child, nullptr);
  }
}

// The four rows share one callback and differ only in the id stored in value.raw. Other tests pass
// that id to MultiplayerMenuAction as its third argument in place of a click.
TEST_F(MultiplayerMenus, TheRowsCarryTheirActions) {
  ProgramMode = MODE_NORMAL;
  Open();
  Frame(&host.head);
  const struct {
    const char* text;
    intptr_t id;
  } cases[] = {{TXT_3a_dispgame, MPM_GAME_LIST}, {TXT_3a_joingame, MPM_JOIN},
               {TXT_3a_startnew, MPM_START_NEW}, {TXT_3a_finduser, MPM_FIND_USER}};
  for (const auto& c : cases) {
    const Button* b = Find(c.text);
    ASSERT_NE(b, nullptr) << c.text;
    EXPECT_EQ(b->value.raw, c.id) << c.text;
    EXPECT_EQ(b->callback, MultiplayerMenuAction) << c.text;
  }
}

TEST_F(MultiplayerMenus, StartNewGameOpensTheStartScreenAsChild) {
  MultiplayerMenu* menu = Open();
  Frame(&host.head);
  MultiplayerMenuAction(&menu->head, 0, MPM_START_NEW);
  ASSERT_NE(menu->head.child, nullptr);
  // The child exists as soon as the action returns, but Buttons still holds the menu's rows until
  // another frame draws.
  Frame(&host.head);
  EXPECT_NE(Find(TXT_3a_tit_strt), nullptr);
  EXPECT_EQ(Find(TXT_3a_startnew), nullptr) << "the menu is not drawn under its child";
}

// No frame runs before the checks, so opening the menu must itself create the start screen and
// bring it to START_OPENING. The start word is used up on the way, so it cannot act again when the
// menu is next opened.
TEST_F(MultiplayerMenus, TheStartWordHostOpensTheStartScreenAtOnceAndPressesGo) {
  std::strcpy(CfgGameName, "Word Host");
  CfgMPRules = 0xFFFF;
  CfgCarsPerGuest = 1;
  CommandLineState = CL_HOST;
  MultiplayerMenu* menu = Open();
  ASSERT_NE(menu->head.child, nullptr);
  EXPECT_EQ(reinterpret_cast<StartGameScreen*>(menu->head.child)->state, START_OPENING);
  EXPECT_EQ(CommandLineState, CL_NONE);
  // The screen is left before it opens the network.
  menu->head.child->alive = 0;
  Frame(&host.head);
}

TEST_F(MultiplayerMenus, TheStartWordJoinOpensTheJoinScreenAtOnceAndPressesGo) {
  CfgAddressName = 1;  // "join" names the game on the internet
  CommandLineState = CL_JOIN;
  MultiplayerMenu* menu = Open();
  ASSERT_NE(menu->head.child, nullptr);
  ASSERT_EQ(menu->head.child, &CurrentJoinScreen->head);
  // The state tells the two ways in apart: the start word goes straight to JST_FIND_HOST, while
  // the join row, in the next test, stops at JST_EDIT.
  EXPECT_EQ(CurrentJoinScreen->state, JST_FIND_HOST);
  EXPECT_EQ(CommandLineState, CL_NONE);
}

TEST_F(MultiplayerMenus, JoinSpecificGameOpensTheJoinScreenAndFindUserItsSearch) {
  const struct {
    intptr_t id;
    int findUser;
  } cases[] = {{MPM_JOIN, 0}, {MPM_FIND_USER, 1}};
  for (const auto& c : cases) {
    MultiplayerMenu* menu = Open();
    Frame(&host.head);
    // The search is started through the callback of the text entry, because MPM_FIND_USER by
    // itself only asks for the name. The id in that table row is therefore not passed on.
    if (c.findUser) FindUserEntered(&menu->head, "racer42", 0);
    else MultiplayerMenuAction(&menu->head, 0, c.id);
    ASSERT_NE(CurrentJoinScreen, nullptr);
    EXPECT_EQ(menu->head.child, &CurrentJoinScreen->head);
    EXPECT_EQ(CurrentJoinScreen->findUser, c.findUser);
    EXPECT_EQ(CurrentJoinScreen->state, c.findUser ? JST_FIND_USER : JST_EDIT);
    // The join screen ends first, in a frame of its own, which must also clear CurrentJoinScreen;
    // otherwise the next round could pass on the old pointer.
    CurrentJoinScreen->head.alive = 0;
    Frame(&host.head);
    EXPECT_EQ(CurrentJoinScreen, nullptr);
    menu->head.alive = 0;
    Frame(&host.head);
  }
}

TEST_F(MultiplayerMenus, WindowWhileConnectingSwitchesAFullScreenAndBackAfterTheChild) {
  const struct {
    int link, windowed;
    int windowedWithChild, windowedAfter;
  } cases[] = {
      {1, 0, 1, 0},  // full screen: a window while connecting, full screen again after
      {1, 1, 1, 1},  // already a window: nothing changes
      {0, 0, 0, 0},  // the switch off: nothing changes
  };
  for (const auto& c : cases) {
    CfgWindowedLink = c.link;
    CfgStartWindowed = c.windowed;
    MultiplayerMenu* menu = Open();
    Frame(&host.head);
    MultiplayerMenuAction(&menu->head, 0, MPM_START_NEW);
    EXPECT_EQ(CfgStartWindowed, c.windowedWithChild) << c.link << c.windowed;
    // The flag records that the menu itself made the switch, so only its own change is undone.
    // With link 1 and windowed 0, CfgStartWindowed goes 0 to 1 and the flag to 1, then both return
    // to 0. With windowed already 1 the flag stays 0, and the player's window setting survives the
    // child.
    EXPECT_EQ(menu->windowedForConnect, c.link && !c.windowed ? 1 : 0);
    menu->head.child->alive = 0;
    Frame(&host.head);  // the child closes
    Frame(&host.head);  // the menu, without a child
    EXPECT_EQ(CfgStartWindowed, c.windowedAfter) << c.link << c.windowed;
    EXPECT_EQ(menu->windowedForConnect, 0);
    menu->head.alive = 0;
    Frame(&host.head);
  }
}

TEST_F(MultiplayerMenus, FindUserAsksForTheNameAndRefusesAnEmptyOne) {
  std::strcpy(CfgFindUser, "someone");
  MultiplayerMenu* menu = Open();
  Frame(&host.head);
  MultiplayerMenuAction(&menu->head, 0, MPM_FIND_USER);
  EXPECT_STREQ(LastTextEntry.title, TXT_3a_userfind);
  EXPECT_EQ(LastTextEntry.maxLength, 24);
  EXPECT_EQ(LastTextEntry.callback, FindUserEntered);
  EXPECT_EQ(LastTextEntry.mode, 0);
  // The entry is closed before its callback runs, as OK does.
  menu->head.child->alive = 0;
  Frame(&host.head);
  // The entry was ended through alive and not through its OK button, so the modal flag is cleared
  // by hand before the callback runs.
  ModalDialogOpen = 0;
  FindUserEntered(&menu->head, "", 0);
  // A refused name puts a message dialog under the menu, not the join screen.
  ASSERT_NE(menu->head.child, nullptr);
  EXPECT_STREQ(LastDialogMessage(), TXT_3a_validnam);
  EXPECT_STREQ(CfgFindUser, "someone") << "the refused name changes nothing";
}

TEST_F(MultiplayerMenus, FindUserKeepsTheTypedName) {
  MultiplayerMenu* menu = Open();
  Frame(&host.head);
  FindUserEntered(&menu->head, "racer42", 0);
  EXPECT_STREQ(CfgFindUser, "racer42");
}

TEST_F(MultiplayerMenus, ARunningGameOpensTheLobbyAsChild) {
  MultiplayerMenu* menu = Open();
  Frame(&host.head);
  // These two globals are all the menu gets to see of a running game; the next frame must react to
  // them by opening the lobby, recognised below by its update function.
  InMultiplayer = 1;
  CurrentRace = new Race;
  Frame(&host.head);
  ASSERT_NE(menu->head.child, nullptr);
  EXPECT_EQ(menu->head.child->update, UpdateRaceSetup);
  RaceSetupScreenPtr->noSaveOnClose = 1;
  CloseScreen(menu->head.child);
  // Ending the lobby also clears InMultiplayer. The frame after it can then draw the menu's own
  // rows and not open a lobby again.
  Frame(&host.head);
  EXPECT_EQ(menu->head.child, nullptr);
  EXPECT_EQ(InMultiplayer, 0);
  Frame(&host.head);
  EXPECT_NE(Find(TXT_3a_startnew), nullptr) << "the menu again once the game is over";
}

TEST_F(MultiplayerMenus, ALeaveRequestClosesTheMenu) {
  MultiplayerMenu* menu = Open();
  Frame(&host.head);
  LeaveGameRequest = 1;
  // Leaving takes two frames: the first only marks the menu as closing, which is why it can still
  // be read here, and the second removes it from the host.
  Frame(&host.head);
  EXPECT_EQ(menu->closing, 1);
  Frame(&host.head);
  EXPECT_EQ(host.head.child, nullptr);
}

TEST_F(MultiplayerMenus, LeavingWaitsForTheConnectThreadsThenReleasesTheSockets) {
  // Takes one use of the sockets, so that their release shows as the count falling from 1 to 0.
  ASSERT_EQ(WinsockAcquire(WSU_GAME), 1);
  MultiplayerMenu* menu = Open();
  Frame(&host.head);
  ConnectSlots[2].state.store(CS_BUSY);
  // A cancelled connect counts as pending just like a busy one, until its slot is CS_FREE. Slots 2
  // and 5 thus give "Closing 2 connects"; freeing 5 leaves one, and the title turns singular.
  ConnectSlots[5].state.store(CS_CANCELLED);
  MultiplayerMenuAction(&menu->head, 0, MPM_BACK);
  const struct {
    int freedSlot;  // -1 none
    const char* title;
  } steps[] = {{-1, "Closing 2 connects"}, {5, "Closing 1 connect"}};
  for (const auto& step : steps) {
    if (step.freedSlot >= 0) ConnectSlots[step.freedSlot].state.store(CS_FREE);
    Frame(&host.head);
    ASSERT_EQ(host.head.child, &menu->head) << step.title;
    EXPECT_NE(Buttons.count, 0);
    EXPECT_STREQ(Buttons.buttons[0].text.Ptr<const char>(), step.title);
    EXPECT_EQ(Buttons.count, 1) << "nothing but the title while closing";
    EXPECT_EQ(WinsockUsers[WSU_GAME], 1);
  }
  // Only with the last slot free may the menu go and give up its use of the sockets.
  ConnectSlots[2].state.store(CS_FREE);
  Frame(&host.head);
  Frame(&host.head);
  EXPECT_EQ(host.head.child, nullptr);
  EXPECT_EQ(WinsockUsers[WSU_GAME], 0);
}

}  // namespace
