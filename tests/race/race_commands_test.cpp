// Race commands as a single-player race carries them out: the keys queue
// PKT_PLAYER_ACTION in the frame bundle and the processed frame acts on it.
// P pauses and resumes the race; the time-rate keys change the rate while a
// replay plays and nothing in the live race; a command arriving while a
// player connects is dropped. The race setup screen hands its keys over.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/frame_loop.h"
#include "base/language.h"
#include "ui/message_list.h"
#include "ui/screen.h"
#include "app/window_messages.h"
#include "net/bundle_packets.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race_commands.h"
#include "race/session_keys.h"
#include "screens/race_setup.h"
#include "support/session_rig.h"
#include "vehicle/car.h"

namespace {

void Key(GameSession* s, int32_t key) { HandleSessionKey(s, INPUT_KEY, &key); }

class RaceCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_.MakeRace(0);
    ASSERT_TRUE(rig_.LoadWorld());
    session_ = rig_.Start();
    ASSERT_NE(session_, nullptr);
    rig_.DriveAlongPath();
    for (int i = 0; i < 50; ++i) rig_.Frame();
    ClearMessages();
  }
  void TearDown() override {
    GamePaused = 0;
    PlayerConnecting = 0;
    TimeScale = 1.0f;
  }

  SessionRig rig_;
  GameSession* session_ = nullptr;
};

TEST_F(RaceCommands, PStopsTheRaceClockAndPAgainResumesIt) {
  Key(session_, 'p');
  EXPECT_EQ(GamePaused, 0) << "the command acts when its frame is processed";
  rig_.Frame();
  ASSERT_EQ(GamePaused, 1);
  const int32_t clock = rig_.RaceClock();
  const FixedVec where = rig_.LocalCar()->position;
  const int32_t frames = ProcessedFrame;
  for (int i = 0; i < 30; ++i) rig_.Frame();
  EXPECT_EQ(rig_.RaceClock(), clock);
  EXPECT_EQ(ProcessedFrame, frames + 60) << "bundles go on while paused";
  EXPECT_EQ(rig_.LocalCar()->position.x, where.x);
  EXPECT_EQ(rig_.LocalCar()->position.y, where.y);

  Key(session_, 'P');
  rig_.Frame();
  EXPECT_EQ(GamePaused, 0);
  const int32_t resumed = rig_.RaceClock();
  for (int i = 0; i < 10; ++i) rig_.Frame();
  EXPECT_EQ(rig_.RaceClock(), resumed + 20);
}

TEST_F(RaceCommands, TimeRateKeysActWhileAReplayPlays) {
  // The live race keeps its rate: the commands travel, nothing changes.
  Key(session_, KEY_F3);
  rig_.Frame();
  Key(session_, KEY_F2);
  rig_.Frame();
  EXPECT_FLOAT_EQ(TimeScale, 1.0f);
  EXPECT_EQ(Messages.count, 0);

  // The same race played back as a replay.
  session_->restartReplay = 1;
  rig_.Frame();
  ASSERT_EQ(session_->replayPlaying, 1);
  struct Step {
    int32_t key;
    float rate;
  } steps[] = {
      {KEY_F3, 2.0f}, {KEY_F3, 4.0f}, {KEY_F2, 2.0f}, {KEY_F2, 1.0f}, {KEY_F2, 0.5f}, {KEY_F2, 0.25f},
      {KEY_F2, 0.25f},  // the least rate stays
  };
  for (const Step& s : steps) {
    Key(session_, s.key);
    rig_.Frame();
    EXPECT_FLOAT_EQ(TimeScale, s.rate) << s.key;
  }
  EXPECT_STREQ(Messages.visible[Messages.count - 1].text, "Time x 0.250");
  TimeScale = 32.0f;
  Key(session_, KEY_F3);
  rig_.Frame();
  EXPECT_FLOAT_EQ(TimeScale, 32.0f) << "the most rate stays";
}

TEST_F(RaceCommands, TheRaceSetupScreenHandsItsKeysToTheRunningSession) {
  Screen owner{};
  int32_t key = 'p';
  RaceSetupInput(&owner, INPUT_KEY, &key);
  rig_.Frame();
  EXPECT_EQ(GamePaused, 1);
}

TEST_F(RaceCommands, ACommandWhileAPlayerConnectsIsIgnoredButPutsTheSyncOff) {
  const uint8_t pause[4] = {PKT_PLAYER_ACTION, RACE_COMMAND_PAUSE, 0, 0};
  PlayerConnecting = 1;
  NextSyncFrame = 0;
  ReadRaceCommand(session_, 0, pause);
  EXPECT_EQ(GamePaused, 0);
  EXPECT_EQ(NextSyncFrame, ProcessedFrame + 200);
  PlayerConnecting = 0;
  // The bundle reader hands the packet over: [length][packet].
  const uint8_t entry[5] = {4, PKT_PLAYER_ACTION, RACE_COMMAND_PAUSE, 0, 0};
  ReadGamePackets(0, 5, entry);
  EXPECT_EQ(GamePaused, 1);
  // Without a session nothing acts.
  ReadRaceCommand(nullptr, 0, pause);
  EXPECT_EQ(GamePaused, 1);
}

}  // namespace
