// The in-race menu over a running single-player race: Esc opens it as the
// owner's child, its rows follow the race (qualifying, a full race, a
// guest without a player), "End race" ends the race in the frame stream
// and "Resume" closes it with nothing done.
#include "screens/in_race_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dialog_test_support.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "net/multiplayer_state.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "race/session_keys.h"
#include "support/session_rig.h"
#include "vehicle/car.h"

using namespace dialog_test;

namespace {

// Opens the in-race menu over a session started by SessionRig and checks its rows and what a click
// on them does to the race. SetUp builds the race and its world, makes the owner the active screen
// and starts the session under it; Esc then goes through the session's key handler and the menu
// appears as the owner's child. Frame runs the interface, which fills the global Buttons and acts
// on a click, while rig.Frame moves the race on, so a test of a row that changes the running race
// needs both in that order. The multiplayer flags and the qualifying minutes are globals that
// TearDown puts back.
class InRaceMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.MakeRace(3);
    ASSERT_TRUE(rig.LoadWorld());
    ResetInterface();
    InitScreen(&owner.head, nullptr, HostUpdate, HandleDefaultKeys);
    SetActiveScreen(&owner.head);
    session = rig.Start(&owner.head);
    ASSERT_NE(session, nullptr);
    rig.HoldStill();
    // Ten race frames run first, so the tests meet a session that is already under way.
    for (int i = 0; i < 10; ++i) rig.Frame();
    QualifyMinutes = 0;
    NoRender = 0;
  }
  void TearDown() override {
    // Clearing alive only marks the menu as closed; the frame after it takes it off the owner.
    if (owner.head.child) {
      owner.head.child->alive = 0;
      Frame(&owner.head);
    }
    InMultiplayer = 0;
    ServerSide = 1;
    QualifyMinutes = 0;
    EndInterface();
  }
  void Esc() {
    int32_t key = 27;
    HandleSessionKey(session, INPUT_KEY, &key);
  }
  // The row texts of the menu's last frame, top to bottom.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    // Only buttons with the menu's own callback count, so whatever else the frame drew is left
    // out.
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].callback == InRaceMenu::OnButton) rows.push_back(Buttons.buttons[i].text.Ptr<const char>());
    return rows;
  }
  // The text is compared by address, not by its characters, so the argument has to be the TXT_
  // text itself; an equal literal would not be found. The result is null without such a row, and
  // it points into the list of the last frame.
  const Button* Row(const char* text) {
    for (int i = 0; i < Buttons.count; ++i)
      if (Buttons.buttons[i].callback == InRaceMenu::OnButton && Buttons.buttons[i].text.Ptr<const char>() == text)
        return &Buttons.buttons[i];
    return nullptr;
  }
  SessionRig rig;
  HostScreen owner;
  GameSession* session = nullptr;
};

TEST_F(InRaceMenus, EscOpensTheRowsOfASinglePlayerRace) {
  Esc();
  ASSERT_NE(owner.head.child, nullptr);
  EXPECT_EQ(ActiveScreen, owner.head.child);
  Frame(&owner.head);
  // Comparing whole vectors checks the order and the number of rows too, so an extra row also
  // fails.
  EXPECT_EQ(Rows(), (std::vector<std::string>{TXT_3a_opselect, TXT_3a_row_pits, TXT_3a_row_spec, TXT_3a_row_rply,
                                               TXT_3a_row_strt, TXT_3a_row_endr, TXT_3a_row_resm}));
  EXPECT_NEAR(Row(TXT_3a_row_spec)->y0, -0.41f, 1e-5f);
  // With qualifying minutes set there is a qualify row.
  QualifyMinutes = 5;
  // The menu is still open, and the new row shows after one more frame: the rows follow the
  // settings of the moment, not those at the opening.
  Frame(&owner.head);
  EXPECT_NE(Row(TXT_3a_row_qual), nullptr);
}

TEST_F(InRaceMenus, AGuestWithoutAPlayerSeesTheVotesAndMayNotVote) {
  InMultiplayer = 1;
  ServerSide = 0;
  // The only local player becomes a remote one of connection 5, which leaves this guest without a
  // player of its own.
  CurrentRace->slots[0].info.kind = PK_REMOTE;
  CurrentRace->slots[0].info.connection = 5;
  MaxRacePlayers = 1;  // full: no "Join", the next row keeps its place
  Esc();
  Frame(&owner.head);
  EXPECT_EQ(Rows(), (std::vector<std::string>{TXT_3a_opselect, TXT_3a_row_garg, TXT_3a_row_vtst, TXT_3a_row_vten,
                                               TXT_3a_row_leav, TXT_3a_row_resm}));
  EXPECT_NEAR(Row(TXT_3a_row_vtst)->y0, -0.29f, 1e-5f);
  // The list is emptied before the click, so the last message afterwards can only come from the
  // vote.
  ClearMessages();
  ClickButton(*Row(TXT_3a_row_vten));
  Frame(&owner.head);
  EXPECT_EQ(owner.head.child, nullptr);
  ASSERT_GT(Messages.count, 0);
  EXPECT_STREQ(Messages.visible[Messages.count - 1].text, TXT_3a_novotelp);
  // TearDown leaves this global alone, so the test sets it back itself.
  MaxRacePlayers = 12;
}

TEST_F(InRaceMenus, EndRaceEndsTheRaceAndResumeDoesNothing) {
  Esc();
  Frame(&owner.head);
  ClickButton(*Row(TXT_3a_row_resm));
  Frame(&owner.head);
  EXPECT_EQ(owner.head.child, nullptr);
  for (int i = 0; i < 5; ++i) rig.Frame();
  EXPECT_EQ(session->running, 1);

  Esc();
  Frame(&owner.head);
  ClickButton(*Row(TXT_3a_row_endr));
  Frame(&owner.head);
  EXPECT_EQ(owner.head.child, nullptr);
  // The session may go in any of these frames, so the loop looks at CurrentSession before each
  // one. The checks below read the globals, since the fixture's pointer no longer has a session
  // behind it.
  for (int i = 0; i < 5 && CurrentSession; ++i) rig.Frame();
  EXPECT_EQ(GameState, GAME_IDLE);
  EXPECT_EQ(CurrentSession, nullptr) << "the single player's end is immediate";
}

TEST_F(InRaceMenus, StartRaceRestartsTheRaceAfterItsCountdown) {
  rig.DriveAlongPath();
  // 400 frames take the race clock past 500, so a clock that starts again is clearly lower after
  // the 80 frames below.
  for (int i = 0; i < 400; ++i) rig.Frame();
  const int32_t before = rig.RaceClock();
  ASSERT_GT(before, 500);
  Esc();
  Frame(&owner.head);
  ClickButton(*Row(TXT_3a_row_strt));
  Frame(&owner.head);
  for (int i = 0; i < 80; ++i) rig.Frame();
  EXPECT_LT(rig.RaceClock(), before) << "the race clock starts again";
  EXPECT_NE(CurrentSession, nullptr);
}

TEST_F(InRaceMenus, PitsTakesThePlayersCarOutOfTheRace) {
  Esc();
  Frame(&owner.head);
  ClearMessages();
  ClickButton(*Row(TXT_3a_row_pits));
  Frame(&owner.head);
  // The menu's frame only takes the click; the race frames carry it out.
  for (int i = 0; i < 3; ++i) rig.Frame();
  PlayerSlot& slot = CurrentRace->slots[0];
  EXPECT_EQ(slot.car, nullptr);
  EXPECT_NE(slot.info.flags & PIF_PITTED, 0);
  EXPECT_EQ(slot.carChoice.carCode[0], 0) << "the car is chosen again in the garage";
  ASSERT_GT(Messages.count, 0);
  EXPECT_EQ(std::string(Messages.visible[Messages.count - 1].text), std::string(slot.info.name) + "^8 pitted");
  EXPECT_NE(CurrentSession, nullptr) << "the race goes on";
}

TEST_F(InRaceMenus, TestDriveOfALoadedReplayTakesItOverAsTheLocalPlayer) {
  // The menu is opened directly as IM_LOADED, because Esc would bring up the rows of the running
  // single-player race.
  OpenChildScreen(&owner.head, CreateInRaceMenu(&owner.head, IM_LOADED));
  Frame(&owner.head);
  ASSERT_NE(Row(TXT_3a_row_test), nullptr);
  ClickButton(*Row(TXT_3a_row_test));
  Frame(&owner.head);
  const PlayerSlot& slot = CurrentRace->slots[0];
  EXPECT_STREQ(slot.info.name, "Test Drive");
  // "TEST DRV" fills its 8 characters exactly, so the length is given instead of relying on an end
  // zero.
  EXPECT_EQ(std::string(slot.info.name + PLAYER_NAME_FIELD, 8), "TEST DRV");
  ASSERT_NE(slot.car, nullptr);
  EXPECT_EQ(std::string(slot.car->plateText, 8), "TEST DRV");
  EXPECT_EQ(std::string(ClientInfo[0].nameAndPlate, 32), std::string(slot.info.name, 32));
  EXPECT_EQ(CurrentRace->FindPlayerOfConnection(0), &slot) << "the client's name record is the player's";
  // Without a local player there is nothing to take over.
  CurrentRace->slots[0].info.kind = PK_AI_LOCAL;
  ClearMessages();
  OpenChildScreen(&owner.head, CreateInRaceMenu(&owner.head, IM_LOADED));
  Frame(&owner.head);
  ClickButton(*Row(TXT_3a_row_test));
  Frame(&owner.head);
  ASSERT_GT(Messages.count, 0);
  EXPECT_EQ(std::string(Messages.visible[Messages.count - 1].text), "Can't test drive - no real player in replay");
  // The slot becomes the local player again before the fixture is torn down.
  CurrentRace->slots[0].info.kind = PK_LOCAL;
}

}  // namespace
