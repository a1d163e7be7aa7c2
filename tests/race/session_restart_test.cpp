// A race restarted on the cars already in it, and the drive played again
// from the in-race menu's "Replay", behave as a race started from the
// lobby: the same controls give the same check values step by step, the
// replay plays to its end without a differing check value, and an object
// knocked in the last race stands in its place again.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "ui/message_list.h"
#include "base/sim_math.h"
#include "base/sim_random.h"
#include "base/language_texts.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/replay_control.h"
#include "race/replay_recording.h"
#include "race/spr_replay.h"
#include "race/votes.h"
#include "support/session_rig.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "world/model_object_record.h"
#include "world/wind.h"
#include "world/world.h"

namespace {

using Trace = std::map<int32_t, uint32_t>;  // race clock -> race check value

class SessionRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMessages();
    VoteOutcome = VoteCountdown = 0;
  }
  void TearDown() override {
    CloseSpr();
    ClearMessages();
  }

  // The seeds a race start draws from, as the race setup screen leaves
  // them: equal seeds and equal controls make equal races.
  static void SeedTheStart() {
    SimRandomSeed = 77;
    WindSeed = 1234;
  }

  // A race of the local car (and AI drivers) started from the lobby.
  void StartFromTheLobby(int aiDrivers) {
    rig.MakeRace(1);
    for (int i = 0; i < aiDrivers; ++i) rig.AddAiPlayer();
    ASSERT_TRUE(rig.LoadWorld());
    SeedTheStart();
    ASSERT_NE(rig.Start(), nullptr);
    ASSERT_EQ(SprRecording, 1);
    rig.frames = 0;
    rig.DriveAlongPath();
  }

  // The check value after each of the frames.
  Trace Drive(int frames) {
    Trace trace;
    for (int i = 0; i < frames && CurrentSession; ++i) {
      rig.Frame();
      trace[rig.RaceClock()] = ComputeRaceCheck();
    }
    return trace;
  }

  // A restart as the vote outcome carries it out, between two frames.
  void Restart() {
    SeedTheStart();
    rig.frames = 0;
    CarryOutVote(CurrentSession, VOTE_RESTART);
    ASSERT_EQ(rig.RaceClock(), 0);
    ASSERT_EQ(GameState, GAME_RACE);
  }

  // The in-race menu's "Replay", then frames until the replay has passed
  // the last recorded step (or stops): every check value met on the way
  // compared with the live one.
  void WatchToTheEnd(const Trace& live) {
    ClearMessages();
    WatchReplay();
    ASSERT_EQ(GameState, GAME_REPLAY);
    ASSERT_NE(CurrentSession, nullptr);
    ASSERT_EQ(CurrentSession->replayPlaying, 1);
    ASSERT_EQ(rig.RaceClock(), 0);
    const int32_t last = live.rbegin()->first;
    int compared = 0, differing = 0;
    int32_t first = -1;
    for (int frame = 0; frame < 2 * static_cast<int>(live.size()) && !CurrentSession->replayHalted; ++frame) {
      rig.Frame();
      const int32_t clock = rig.RaceClock();
      if (clock >= last) break;
      auto at = live.find(clock);
      if (at == live.end()) continue;
      ++compared;
      if (at->second != ComputeRaceCheck()) {
        ++differing;
        if (first < 0) first = clock;
      }
    }
    EXPECT_EQ(CurrentSession->replayHalted, 0) << "halted at race clock " << rig.RaceClock();
    EXPECT_FALSE(MessageShown(TXT_3a_replyoos));
    EXPECT_GE(rig.RaceClock(), last) << "the replay played to the end of the drive";
    EXPECT_GT(compared, static_cast<int>(live.size()) / 2);
    EXPECT_EQ(differing, 0) << "first difference at race clock " << first;
  }

  SessionRig rig;
};

TEST_F(SessionRestart, TheInRaceReplayOfALobbyRacePlaysToItsEndWithTheLiveChecks) {
  StartFromTheLobby(2);
  const Trace live = Drive(900);  // 18 s: the start, then driving among the AI cars
  ASSERT_GT(live.rbegin()->first, 1500);
  const Car* local = rig.LocalCar();
  ASSERT_NE(local, nullptr);
  EXPECT_GT(local->speed, 5.0f) << "the local car drives";
  WatchToTheEnd(live);

  // Past its end the replay starts again on the same cars and plays as
  // well the second time.
  Trace again;
  for (int i = 0; i < 300 && CurrentSession && !CurrentSession->replayHalted; ++i) {
    rig.Frame();
    if (rig.RaceClock() < 100) again.clear();
    again[rig.RaceClock()] = ComputeRaceCheck();
  }
  EXPECT_TRUE(MessageShown(TXT_3a_rplrstrt));
  ASSERT_NE(CurrentSession, nullptr);
  EXPECT_EQ(CurrentSession->replayHalted, 0);
  ASSERT_GT(again.size(), 100u);
  int differing = 0;
  for (const auto& [clock, check] : again) {
    auto at = live.find(clock);
    if (at != live.end() && at->second != check) ++differing;
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(SessionRestart, ARestartedRaceGivesTheChecksOfTheRaceFromTheLobby) {
  StartFromTheLobby(0);
  const Trace fresh = Drive(700);
  Drive(600);  // on with the wheel turned, the gears and the lamps changed
  ASSERT_NE(rig.LocalCar(), nullptr);
  ASSERT_GT(rig.LocalCar()->speed, 5.0f);
  Restart();
  const Trace again = Drive(700);
  ASSERT_EQ(again.size(), fresh.size());
  int32_t first = -1;
  for (const auto& [clock, check] : fresh) {
    auto at = again.find(clock);
    ASSERT_NE(at, again.end()) << clock;
    if (at->second != check) {
      first = clock;
      break;
    }
  }
  EXPECT_EQ(first, -1) << "first difference at race clock " << first;
}

TEST_F(SessionRestart, ARestartedRaceWithAiDriversPlaysAgainFromTheInRaceMenu) {
  StartFromTheLobby(2);
  Drive(800);
  Restart();
  const Trace restarted = Drive(800);
  WatchToTheEnd(restarted);
}

TEST_F(SessionRestart, AnObjectKnockedInTheLastRaceStandsInItsPlaceAgain) {
  StartFromTheLobby(0);
  rig.HoldStill();
  World* world = CurrentWorld;
  ASSERT_NE(world, nullptr);
  ASSERT_GT(world->bodyCount, 0);
  ModelObject* cone = world->bodies[0];
  ASSERT_NE(cone->body, nullptr);
  const FixedVec placed = cone->body->position;
  // A knock: an impulse up and sideways, taken at the body's next step.
  cone->body->impulse = FloatVec{20.0f, 0.0f, 30.0f};
  cone->body->woken = 1;
  ASSERT_EQ(CurrentActiveSet->Add(cone->body), 1);
  Drive(300);  // it flies and lands
  ASSERT_EQ(cone->moved, 1);

  Restart();
  for (int k = 0; k < world->bodyCount; ++k) {
    EXPECT_EQ(world->bodies[k]->moved, 0) << k;
    EXPECT_EQ(world->bodies[k]->retired, 0) << k;
  }
  // Longer than the settle pass takes to take a knocked object out of the
  // physics: one that stands where it was placed stays in.
  int takenOut = 0;
  for (int i = 0; i < 600; ++i) {
    rig.Frame();
    takenOut += cone->retired;
  }
  EXPECT_EQ(takenOut, 0);
  ASSERT_NE(cone->body, nullptr);
  EXPECT_EQ(cone->body->position.x, placed.x);
  EXPECT_EQ(cone->body->position.y, placed.y);
  EXPECT_EQ(cone->body->position.z, placed.z);
}

}  // namespace
