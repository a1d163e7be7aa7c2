// A race run from the session functions over the generated sample data:
// the start lights, the start hold, scripted driving round the track, laps,
// the finish and the results, pause, and the same race with and without
// graphics.
#include <gtest/gtest.h>

#include <cstdio>

#include "input/control_bindings.h"
#include "app/frame_loop.h"
#include "gfx/display_mode_stack.h"
#include "net/frame_bundle.h"
#include "gfx/scene_choices.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/local_controls.h"
#include "race/race.h"
#include "race/session_update.h"
#include "support/session_rig.h"
#include "vehicle/car.h"
#include "world/wind.h"
#include "world/world.h"

namespace {

bool Finished(const Race* race) { return race->resultCount > 0; }

}  // namespace

TEST(E2eSessionRace, ThreeLapsFromTheLightsToTheResults) {
  SessionRig rig;
  Race* race = rig.MakeRace(3);
  ASSERT_TRUE(rig.LoadWorld());
  GameSession* session = rig.Start();
  ASSERT_NE(session, nullptr);
  Car* car = rig.LocalCar();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(session->viewedCar, car);
  EXPECT_EQ(GameState, GAME_RACE);
  EXPECT_EQ(race->carsLoaded, 1);
  EXPECT_EQ(CurrentWorld->lightState, 0);  // red lights ahead

  rig.DriveAlongPath();
  // The car waits on the grid until the lights are green.
  ASSERT_TRUE(rig.RunUntil([] { return CurrentWorld->lightState == 4; }, 1000));
  EXPECT_LT(car->speed, 0.5f);
  EXPECT_GE(rig.RaceClock(), 590);
  ASSERT_TRUE(rig.RunUntil([race] { return Finished(race); }, 30000)) << "laps done " << car->lapsDone;
  EXPECT_EQ(car->lapsDone, 3);
  EXPECT_EQ(car->finished, 1);
  // The finish reached the race through the frame bundle (PKT_FINISHED).
  ASSERT_EQ(race->resultCount, 1);
  const int32_t total = car->finishStep - car->raceStartStep;
  EXPECT_EQ(race->results[0].totalTime, total);
  EXPECT_GT(total, 3 * 4000);  // three laps of about 660 m at 15 m/s at most
  EXPECT_LT(total, 3 * 8000);
  EXPECT_GT(car->bestLap, 0);
  // The running order holds the one car.
  EXPECT_EQ(race->raceOrderCount, 1);

  // The end: the next update tears the session down; the race stays.
  session->running = 0;
  rig.Frame();
  EXPECT_EQ(CurrentSession, nullptr);
  EXPECT_EQ(CurrentRace, race);
  EXPECT_EQ(race->slots[0].car, nullptr);
  EXPECT_EQ(DisplayModeDepth, 0);
}

TEST(E2eSessionHotLap, AFlyingLapIsTimedWithItsSplits) {
  SessionRig rig;
  Race* race = rig.MakeRace(0, 1);
  ASSERT_TRUE(rig.LoadWorld());
  ASSERT_NE(rig.Start(), nullptr);
  Car* car = rig.LocalCar();
  ASSERT_NE(car, nullptr);
  // Practice: green at once; the car starts on the racing line at the
  // node of the last split (a flying start).
  EXPECT_EQ(CurrentWorld->lightState, 4);
  EXPECT_EQ(race->hotLapCheck, 1);
  const TrackPath& path = *CurrentWorld->drivingPath;
  const int startNode = CurrentWorld->checkpointCount == 1 ? path.finishNode : path.splitNodes[CurrentWorld->checkpointCount - 2];
  ASSERT_GE(startNode, 0);
  const double dx = (car->position.x - path.nodes[startNode].centre.x) / 65536.0,
               dy = (car->position.y - path.nodes[startNode].centre.y) / 65536.0;
  EXPECT_LT(dx * dx + dy * dy, 4.0 * 4.0);
  rig.DriveAlongPath();
  ASSERT_TRUE(rig.RunUntil([car] { return car->bestLap > 0; }, 20000));
  EXPECT_GT(car->bestLap, 3000);
  EXPECT_LT(car->bestLap, 8000);
  // The race kept the valid hot lap: its splits (one fewer than the
  // checkpoints) and the lap time after them.
  EXPECT_EQ(race->hotLapDone, 1);
  ASSERT_EQ(race->hotLapSplitCount, CurrentWorld->checkpointCount);
  EXPECT_EQ(race->hotLapSplits[race->hotLapSplitCount - 1], car->bestLap);
  EXPECT_LT(race->hotLapSplits[0], race->hotLapSplits[1]);
}

TEST(E2eSessionPause, PauseFreezesTheRaceClockWhileBundlesFlow) {
  SessionRig rig;
  rig.MakeRace(0);
  ASSERT_TRUE(rig.LoadWorld());
  ASSERT_NE(rig.Start(), nullptr);
  rig.DriveAlongPath();
  for (int i = 0; i < 100; ++i) rig.Frame();
  const int32_t clock = rig.RaceClock();
  EXPECT_EQ(clock, 200);  // every due step ran: 100 frames of 20 ms
  const FixedVec where = rig.LocalCar()->position;
  GamePaused = 1;
  const int32_t frames = ProcessedFrame;
  for (int i = 0; i < 50; ++i) rig.Frame();
  EXPECT_EQ(rig.RaceClock(), clock);
  EXPECT_EQ(ProcessedFrame, frames + 100);
  EXPECT_EQ(rig.LocalCar()->position.x, where.x);
  EXPECT_EQ(rig.LocalCar()->position.y, where.y);
  GamePaused = 0;
  for (int i = 0; i < 10; ++i) rig.Frame();
  EXPECT_EQ(rig.RaceClock(), clock + 20);
}

TEST(E2eSessionStart, TheStartHoldKeepsTheControlsNeutralForFiftySteps) {
  SessionRig rig;
  rig.MakeRace(0);
  ASSERT_TRUE(rig.LoadWorld());
  GameSession* session = rig.Start();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->startHold, 1);
  EXPECT_EQ(DisplayModeStack[DisplayModeDepth], 1);  // the race view is held hidden
  rig.script = [] {
    Bindings.steer = 1.0f;
    Bindings.throttle = 1.0f;
  };
  // 20 ms frames: the hold ends in the first update after step 50.
  for (int i = 0; i < 26; ++i) {
    rig.Frame();
    ASSERT_EQ(session->startHold, 1) << i;
    EXPECT_EQ(session->controls.item[CC_STEER], 0x8000);
    EXPECT_EQ(session->controls.item[CC_THROTTLE], 0);
  }
  EXPECT_EQ(session->stepsSinceStart, 52);
  rig.Frame();
  EXPECT_EQ(session->startHold, 0);
  // The world view, or the in-car view's mode above it.
  EXPECT_EQ(DisplayModeStack[DisplayModeDepth], ViewMode >= 3 ? 3 : 2);
  EXPECT_EQ(session->controls.item[CC_STEER], 0xFFFF);
  EXPECT_EQ(session->controls.item[CC_THROTTLE], 65535);
}

TEST(E2eSessionWind, ARaceStepsTheSameWithAndWithoutGraphics) {
  uint32_t checks[2] = {};
  uint16_t winds[2] = {};
  for (int run = 0; run < 2; ++run) {
    SessionRig rig;
    rig.MakeRace(3);
    ASSERT_TRUE(rig.LoadWorld());
    NoRender = run;  // run 0 draws each frame
    ASSERT_NE(rig.Start(), nullptr);
    rig.DriveAlongPath();
    for (int i = 0; i < 800; ++i) rig.Frame();
    checks[run] = ComputeRaceCheck();
    winds[run] = WindSeed;
    EXPECT_NE(CurrentWorld->windSpeed, 0.0f);
  }
  EXPECT_EQ(checks[0], checks[1]);
  EXPECT_EQ(winds[0], winds[1]);
}
