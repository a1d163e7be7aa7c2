// The session keys and the time-rate commands: view modes and the viewed
// car, names and mirror toggles, race commands queued in the frame bundle,
// keys bound to controls, and the time-rate table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/program_mode.h"
#include "base/config.h"
#include "input/control_bindings.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "ui/key_state.h"
#include "gfx/scene_choices.h"
#include "net/bundle_packets.h"
#include "net/frame_bundle.h"
#include "net/kick_votes.h"
#include "net/multiplayer_state.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "race/session_keys.h"
#include "race/time_rate.h"
#include "support/session_rig.h"
#include "vehicle/car.h"

namespace {

// The newest message sits at count - 1. An empty list gives "", so a comparison fails plainly
// instead of reading before the array.
const char* LastMessage() { return Messages.count > 0 ? Messages.visible[Messages.count - 1].text : ""; }

// Hands the key straight to the session's handler. The handler takes Shift and Ctrl from ShiftHeld
// and CtrlHeld, so a test sets those before the call.
void Key(GameSession* s, int32_t key) { HandleSessionKey(s, INPUT_KEY, &key); }

// The race commands in the outgoing bundle, in order.
std::vector<int> QueuedCommands() {
  std::vector<int> out;
  // OutBundle[0] holds the offset where the queued packets end. A packet opens with a length that
  // does not count itself, then its kind, then its data: a length of 2 at offset n puts the next
  // packet at n + 3.
  for (int at = OUT_BUNDLE_EMPTY; at < OutBundle[0]; at += 1 + OutBundle[at])
    if (OutBundle[at + 1] == PKT_PLAYER_ACTION) out.push_back(OutBundle[at + 2]);
  return out;
}

TEST(TimeRate, HalvingAndDoublingFollowTheTable) {
  BindLanguageSlots();
  // faster picks the call: 1 doubles, 0 halves. Halving 1.05 gives 0.525, which is kept, while the
  // 0.95 from 1.9 is near enough to 1 to be snapped.
  struct Case {
    float from;
    int faster;
    float to;
  } cases[] = {
      {1.05f, 0, 0.525f}, {1.9f, 0, 1.0f},  // 0.95 snaps to exactly 1
      {0.25f, 0, 0.25f},                    // the least rate stays
      {16.0f, 1, 32.0f},  {32.0f, 1, 32.0f}, {0.5f, 1, 1.0f},
  };
  for (const Case& c : cases) {
    ClearMessages();
    TimeScale = c.from;
    if (c.faster) SpeedUpTime();
    else SlowTime();
    EXPECT_FLOAT_EQ(TimeScale, c.to) << c.from;
  }
  // At 32 nothing is shown; at 0.25 the rate is shown again.
  ClearMessages();
  TimeScale = 32.0f;
  SpeedUpTime();
  EXPECT_EQ(Messages.count, 0);
  TimeScale = 0.25f;
  SlowTime();
  EXPECT_STREQ(LastMessage(), "Time x 0.250");
  // The rate is global and outlives this test, so the normal rate is put back.
  TimeScale = 1.0f;
}

// A started session with the local car in slot 0 and an AI car in slot 1. Much of what the keys
// change is global and outlives the fixture, so a test that changes such state has to put it back
// where later tests depend on it.
class SessionKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    race_ = rig_.MakeRace(3);
    rig_.AddAiPlayer();
    ASSERT_TRUE(rig_.LoadWorld());
    session_ = rig_.Start();
    ASSERT_NE(session_, nullptr);
    ShiftHeld = CtrlHeld = 0;
    // Messages and the bundle are emptied after Start, so nothing left by the start itself can
    // pass for the result of a key.
    ClearMessages();
    OutBundle[0] = OUT_BUNDLE_EMPTY;
  }
  // Runs even when an ASSERT ends a test early, so a held modifier does not leak into the next
  // test.
  void TearDown() override { ShiftHeld = CtrlHeld = 0; }

  SessionRig rig_;
  Race* race_ = nullptr;
  GameSession* session_ = nullptr;
};

TEST_F(SessionKeys, ViewKeysStepTheModeAndTheViewedCar) {
  ViewMode = 0;
  Key(session_, 'v');
  EXPECT_EQ(ViewMode, 1);
  // Back to the first mode, so that Shift V has to step backwards and wrap round to 4.
  ViewMode = 0;
  ShiftHeld = 1;
  Key(session_, 'V');
  EXPECT_EQ(ViewMode, 4) << "Shift V from the chase view";
  ShiftHeld = 0;
  CfgDriverPosView = 0;
  Key(session_, KEY_F1);
  EXPECT_EQ(ViewMode, 3);
  CfgDriverPosView = 1;
  Key(session_, KEY_F1);
  EXPECT_EQ(ViewMode, 4);
  CfgDriverPosView = 0;
  // TAB: the next car with wrapping, Shift TAB back.
  Car* first = race_->slots[0].car;
  Car* second = race_->slots[1].car;
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(session_->viewedCar, first);
  Key(session_, '\t');
  EXPECT_EQ(session_->viewedCar, second);
  Key(session_, '\t');
  EXPECT_EQ(session_->viewedCar, first);
  // With only two cars, one step back from the first wraps to the second.
  ShiftHeld = 1;
  Key(session_, '\t');
  EXPECT_EQ(session_->viewedCar, second);
  ShiftHeld = 0;
  EXPECT_EQ(FindViewedPlayerSlot(session_), 1);
  // Home views the local car again; ViewPlayerByIndex checks the index.
  Key(session_, KEY_HOME);
  EXPECT_EQ(session_->viewedCar, first);
  // Only slots 0 and 1 are filled, so index 5 has to leave the view alone.
  ViewPlayerByIndex(5);
  EXPECT_EQ(session_->viewedCar, first);
  ViewPlayerByIndex(1);
  EXPECT_EQ(session_->viewedCar, second);
  ViewCar(nullptr);
  EXPECT_EQ(session_->viewedCar, second);
  // ViewMode is still 4 from the second F1 press.
  SelectViewMode(7);
  EXPECT_EQ(ViewMode, 4) << "modes above 4 are ignored";
  SelectViewMode(2);
  EXPECT_EQ(ViewMode, 2);
}

TEST_F(SessionKeys, NamesMirrorAndHeadsUpToggles) {
  CfgShowNames = 0;
  const char* expected[] = {"connection list", "names over cars", "names off"};
  for (const char* text : expected) {
    Key(session_, 'n');
    EXPECT_STREQ(LastMessage(), text);
  }
  // A dedicated host cycles between names off and the connection list only.
  ProgramMode = MODE_DEDICATED;
  CfgShowNames = 1;
  Key(session_, 'N');
  EXPECT_EQ(CfgShowNames, 0);
  ProgramMode = MODE_NORMAL;
  CfgMirrorMode = 2;
  ShiftHeld = 1;
  Key(session_, 'm');
  EXPECT_EQ(CfgMirrorMode, 0);
  EXPECT_STREQ(LastMessage(), "mirror : off");
  HudVisible = 1;
  // Shift is still held from the mirror key. Both presses send a capital F, so ShiftHeld and not
  // the letter's case chooses between the heads-up display and the forces.
  Key(session_, 'F');
  EXPECT_EQ(HudVisible, 0);
  ShiftHeld = 0;
  Key(session_, 'F');
  EXPECT_EQ(ShowForces, 1);
  HudVisible = 1;
  ShowForces = 0;
}

TEST_F(SessionKeys, PauseAndTimeRateTravelAsRaceCommands) {
  Key(session_, 'p');
  Key(session_, KEY_F2);
  Key(session_, KEY_F3);
  CtrlHeld = 1;
  Key(session_, 'P');  // Ctrl P does nothing
  CtrlHeld = 0;
  // Comparing the whole list checks the order of the keys and also that Ctrl P added nothing.
  EXPECT_EQ(QueuedCommands(), (std::vector<int>{RACE_COMMAND_PAUSE, RACE_COMMAND_SLOWER, RACE_COMMAND_FASTER}));
  // In a live multiplayer game the time-rate keys do nothing.
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  InMultiplayer = 1;
  Key(session_, KEY_F2);
  Key(session_, 'P');
  InMultiplayer = 0;
  EXPECT_TRUE(QueuedCommands().empty());
  // During multiplayer replay playback they act at once.
  MprPlayback = 1;
  TimeScale = 1.0f;
  // No frame runs between the key and the check, so the rate has to change inside the handler
  // itself.
  Key(session_, KEY_F3);
  EXPECT_FLOAT_EQ(TimeScale, 2.0f);
  Key(session_, KEY_F2);
  EXPECT_FLOAT_EQ(TimeScale, 1.0f);
  GamePaused = 0;
  Key(session_, 'P');
  EXPECT_EQ(GamePaused, 1);
  GamePaused = 0;
  MprPlayback = 0;
}

TEST_F(SessionKeys, AKeyBoundToAControlNeedsShift) {
  const int32_t saved = Bindings.key[0];
  // Bound as a capital and pressed in lower case: the match ignores case. With Shift up the key
  // belongs to the control, so the session shows no message for it.
  Bindings.key[0] = 'Z';
  Key(session_, 'z');
  EXPECT_EQ(Messages.count, 0);
  // Indicator keys pulse the control item; force strength is clamped.
  Key(session_, '7');
  EXPECT_EQ(session_->pulseControls.item[CC_INDICATORS], 2);
  // 3 is too small for a whole step down, so the strength stops at 0 instead of going negative.
  CfgFFStrength = 3.0f;
  Key(session_, ',');
  EXPECT_FLOAT_EQ(CfgFFStrength, 0.0f);
  EXPECT_STREQ(LastMessage(), "force 0%");
  CfgFFStrength = 60.0f;
  ShiftHeld = 1;
  // Type 4 is the last and wraps to 0. The message counts from one, so type 0 reads as "Horn type
  // 1".
  CfgHornType = 4;
  Key(session_, 'H');
  EXPECT_EQ(CfgHornType, 0);
  EXPECT_STREQ(LastMessage(), "Horn type 1");
  Bindings.key[0] = saved;
}

TEST_F(SessionKeys, EscapeInTheIntroLeaves) {
  session_->introMode = 1;
  Key(session_, ' ');
  EXPECT_EQ(session_->running, 0);
  EXPECT_EQ(RacePhase, RP_NONE);
}

TEST_F(SessionKeys, InAMultiplayerGameOneAgreesToTheKickVoteAndTheHostsEscCancelsIt) {
  InMultiplayer = 1;
  ServerSide = 1;
  ConnectionCount = 3;
  CastVote();  // nothing runs yet
  ClearMessages();
  Key(session_, '1');
  EXPECT_STREQ(LastMessage(), "No vote in progress") << "the key reached the vote, not the replay";
  // The vote is set up by hand, so only the key's effect on a running vote is tested.
  VoteInProgress = VOTE_KICK;
  VoteTarget = 2;
  Key(session_, '1');
  EXPECT_EQ(VoteInProgress, 0) << "the host's agreement completes the vote";
  VoteInProgress = VOTE_BAN;
  VoteTarget = 2;
  ClearMessages();
  Key(session_, 27);  // Esc
  EXPECT_EQ(VoteInProgress, 0);
  EXPECT_TRUE(QueuedCommands().empty());
  ClearKickVote();
  InMultiplayer = 0;
  ConnectionCount = 1;
}

TEST_F(SessionKeys, APlayerSentToTheSpectatorsWithAnAutomaticJoinRejoinsAtOnce) {
  ASSERT_TRUE(race_->HasLocalPlayer());
  const PlayerChoiceRecord saved = PlayerChoice;
  std::strcpy(PlayerChoice.selectedCar, "ARC");
  AutoJoinPending = 1;
  rig_.Frame();
  EXPECT_EQ(AutoJoinPending, 1) << "still in the race: nothing to rejoin";
  SendRaceCommand(RACE_COMMAND_SPECTATE);
  // The local player is in the race at the start, so waiting for HasLocalPlayer alone would end at
  // once. This flag latches the departure, and only a return after it ends the wait.
  bool left = false;
  EXPECT_TRUE(rig_.RunUntil(
      [&] {
        left = left || !race_->HasLocalPlayer();
        return left && race_->HasLocalPlayer();
      },
      200));
  // If the wait times out, this tells a player who never left from one who never came back.
  EXPECT_TRUE(left);
  EXPECT_EQ(AutoJoinPending, 0);
  PlayerChoice = saved;
}

}  // namespace
