// The lap timing of a car at its checkpoint crossings: splits, laps, the
// best lap, hot laps, the end of qualifying and of the race, and the times
// sent to the other machines.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/language.h"
#include "net/frame_bundle.h"
#include "net/lap_time_packet.h"
#include "net/multiplayer_state.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "race/race_time_format.h"
#include "vehicle/car.h"
#include "world/ai_driver.h"
#include "world/layout_checkpoints.h"
#include "world/world.h"

namespace {

// A race of the given laps on a world of three checkpoints (the finish and
// two splits), with the car in slot 0.
class LapTiming : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    world.checkpointCount = 3;
    CurrentWorld = &world;
    LayoutCheckpoints = LayoutCheckpointInfo{};
    race.laps = 3;
    race.playerCount = 1;
    race.slots[0].car = &car;
    race.slots[0].info.id = 7;
    std::strcpy(race.slots[0].info.name, "Ana");
    CurrentRace = &race;
    RacePhase = RP_RACE;
    QualifyMinutes = 0;
    InMultiplayer = 0;
    MprPlayback = 0;
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    car.ResetRaceState();
    car.StartTiming();
  }
  void TearDown() override {
    race.slots[0].car = nullptr;
    race.slots[0].ai = nullptr;
    CurrentRace = nullptr;
    CurrentWorld = nullptr;
    RacePhase = RP_NONE;
    InMultiplayer = 0;
    OutBundle[0] = OUT_BUNDLE_EMPTY;
  }

  // Crosses checkpoint n at step s.
  int CrossAt(int n, int32_t s) {
    car.stepCounter = s;
    return car.CrossCheckpoint(n);
  }
  // Splits at 2 and 3, then the finish line, `lap` steps after start.
  int DriveLap(int32_t start, int32_t lap) {
    EXPECT_EQ(CrossAt(2, start + lap / 3), CROSSING_TIMED);
    EXPECT_EQ(CrossAt(3, start + 2 * lap / 3), CROSSING_TIMED);
    return CrossAt(1, start + lap);
  }

  World world;
  Race race;
  Car car;
};

// The packets of the frame bundle that are lap times.
std::vector<LapTimePacket> SentLapTimes() {
  std::vector<LapTimePacket> out;
  for (int i = OUT_BUNDLE_EMPTY; i < OutBundle[0];) {
    const int length = OutBundle[i];
    LapTimePacket p{};
    if (ReadLapTimePacket(OutBundle + i + 1, length, &p)) out.push_back(p);
    i += length + 1;
  }
  return out;
}

}  // namespace

TEST_F(LapTiming, ThreeCheckpointsTakeTwoSplitsAndTheLapGoesToTheThirdTime) {
  EXPECT_EQ(car.lapStartStep, 600);  // a race with laps starts at step 600
  EXPECT_EQ(car.nextCheckpoint, 2);
  EXPECT_EQ(CrossAt(2, 3600), CROSSING_TIMED);
  EXPECT_EQ(car.splits[0], 3000);
  EXPECT_EQ(car.nextCheckpoint, 3);
  EXPECT_EQ(car.finishCrossed, 0);
  EXPECT_EQ(CrossAt(3, 6600), CROSSING_TIMED);
  EXPECT_EQ(car.splits[1], 6000);
  EXPECT_EQ(car.nextCheckpoint, 4);
  EXPECT_EQ(CrossAt(1, 9723), CROSSING_TIMED);
  EXPECT_EQ(car.splits[2], 9123);
  EXPECT_EQ(car.lastTime, 9123);
  EXPECT_EQ(car.bestLap, 9123);
  EXPECT_EQ(car.raceTime, 9123);
  EXPECT_EQ(car.lapsDone, 1);
  EXPECT_EQ(car.lapStartStep, 9723);
  EXPECT_EQ(car.nextCheckpoint, 2);
  EXPECT_EQ(car.finishCrossed, 1);
  EXPECT_EQ(car.firstCrossing, 0);
  EXPECT_EQ(world.rubberChanged, 1);
  char text[32];
  FormatRaceTime(text, "", 0, car.lastTime, sizeof text);
  EXPECT_STREQ(text, "1:31.23");
}

TEST_F(LapTiming, CrossingsOutOfOrderTakeNoTime) {
  car.lapDistance = 42.0f;
  EXPECT_EQ(CrossAt(3, 2000), CROSSING_NOTHING);  // split 2 not yet taken
  EXPECT_EQ(CrossAt(1, 2100), CROSSING_NOTHING);  // the lap is not complete
  EXPECT_EQ(car.lapDistance, 0.0f);               // but the first crossing clears the distance
  EXPECT_EQ(CrossAt(4, 2200), CROSSING_NOTHING);  // no such checkpoint
  EXPECT_EQ(CrossAt(2, 2300), CROSSING_TIMED);
  EXPECT_EQ(CrossAt(2, 2400), CROSSING_NOTHING);  // the same split again
  EXPECT_EQ(car.lastTime, 1700);
  EXPECT_EQ(car.nextCheckpoint, 3);
  EXPECT_EQ(car.lapsDone, 0);
}

TEST_F(LapTiming, TheBestLapIsTheSmallerOfTheCountedLaps) {
  race.laps = 5;
  ASSERT_EQ(DriveLap(600, 9500), CROSSING_TIMED);
  ASSERT_EQ(DriveLap(10100, 9123), CROSSING_TIMED);
  EXPECT_EQ(car.bestLap, 9123);
  // A lap that does not count (as a remote car's lap that was not timed
  // whole) is timed but not kept, and the next one counts again.
  car.lapCounted = 0;
  ASSERT_EQ(CrossAt(2, 19300), CROSSING_TIMED);
  ASSERT_EQ(CrossAt(3, 21000), CROSSING_TIMED);
  ASSERT_EQ(CrossAt(1, 19223 + 8000), CROSSING_TIMED);
  EXPECT_EQ(car.lastTime, 8000);
  EXPECT_EQ(car.bestLap, 9123);
  EXPECT_EQ(car.lapCounted, 1);
}

TEST_F(LapTiming, TheLastLapFinishesTheRaceAndNothingIsTimedAfter) {
  race.laps = 2;
  ASSERT_EQ(DriveLap(600, 9000), CROSSING_TIMED);
  ASSERT_EQ(DriveLap(9600, 9000), CROSSING_FINISHED);
  EXPECT_EQ(car.finished, 1);
  EXPECT_EQ(car.finishStep, 18600);
  EXPECT_EQ(car.raceTime, 18000);
  EXPECT_EQ(car.lapsDone, 2);
  EXPECT_EQ(CrossAt(2, 20000), CROSSING_NOTHING);
  EXPECT_EQ(CrossAt(1, 30000), CROSSING_NOTHING);
  EXPECT_EQ(car.lapsDone, 2);
}

TEST_F(LapTiming, PracticeTimesLapsWithoutEnd) {
  race.laps = 0;
  car.ResetRaceState();
  car.StartTiming();
  EXPECT_EQ(car.lapStartStep, 0);
  for (int lap = 0; lap < 4; ++lap) ASSERT_EQ(DriveLap(lap * 5000, 5000), CROSSING_TIMED) << lap;
  EXPECT_EQ(car.lapsDone, 4);
  EXPECT_EQ(car.finished, 0);
}

TEST_F(LapTiming, QualifyingStartsAtTheLineAndEndsWithTheFirstLapAfterTheTime) {
  RacePhase = RP_QUALIFY;
  QualifyMinutes = 10;
  car.ResetRaceState();
  car.StartTiming();
  EXPECT_EQ(car.nextCheckpoint, 1);  // qualifying starts at the line
  race.raceClock = 1000;
  EXPECT_EQ(CrossAt(1, 1000), CROSSING_NOTHING);
  EXPECT_EQ(car.lapStartStep, 1000);
  EXPECT_EQ(car.raceStartStep, 1000);
  EXPECT_EQ(car.nextCheckpoint, 2);
  // 60500 - 600 is within the 60000 steps: the car goes on.
  race.raceClock = 60500;
  ASSERT_EQ(DriveLap(1000, 59500), CROSSING_TIMED);
  EXPECT_EQ(car.finished, 0);
  ASSERT_EQ(race.resultCount, 1);
  EXPECT_EQ(race.results[0].bestLap, 59500);
  // A lap completed at race clock 60700 ends qualifying (60700 - 600 > 60000).
  race.raceClock = 60700;
  ASSERT_EQ(DriveLap(60500, 200), CROSSING_TIMED);
  EXPECT_EQ(car.finished, 1);
  EXPECT_EQ(car.timingFlag, 0);
  EXPECT_STREQ(car.finishText, "QUALIFYING OVER");
  EXPECT_EQ(race.results[0].bestLap, 200);  // the last lap is still entered
  EXPECT_EQ(CrossAt(2, 61000), CROSSING_NOTHING);
}

TEST_F(LapTiming, ANetworkGameSendsSplitsLapsAndTheFinishForTheCarsSlot) {
  InMultiplayer = 1;
  race.laps = 1;
  ASSERT_EQ(DriveLap(600, 9000), CROSSING_FINISHED);
  const std::vector<LapTimePacket> sent = SentLapTimes();
  ASSERT_EQ(sent.size(), 4u);
  const uint8_t kinds[4] = {LAP_TIME_SPLIT, LAP_TIME_SPLIT, LAP_TIME_LAP, LAP_TIME_FINISH};
  const int32_t times[4] = {3000, 6000, 9000, 9000};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sent[i].kind, kinds[i]) << i;
    EXPECT_EQ(sent[i].playerId, 7) << i;
    EXPECT_EQ(sent[i].time, times[i]) << i;
  }
  EXPECT_EQ(race.resultCount, 0);  // results come from the network then
  // A multiplayer replay sends nothing.
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  MprPlayback = 1;
  car.ResetRaceState();
  car.StartTiming();
  DriveLap(600, 9000);
  MprPlayback = 0;
  EXPECT_EQ(SentLapTimes().size(), 0u);
}

TEST_F(LapTiming, AValidHotLapIsKeptWhenItIsTheFirstOrFaster) {
  race.laps = 0;
  race.hotLapCheck = 1;
  car.ResetRaceState();
  car.StartTiming();
  // Each lap is valid: the race's current state at the line is valid.
  const auto validLap = [&](int32_t start, int32_t lap) {
    race.hotLapCurrent = HOT_LAP_VALID;
    EXPECT_EQ(DriveLap(start, lap), CROSSING_TIMED);
  };
  validLap(0, 9000);
  EXPECT_EQ(race.hotLapDone, 1);
  EXPECT_EQ(race.hotLapSplitCount, 3);
  EXPECT_EQ(race.hotLapSplits[2], 9000);
  validLap(9000, 9500);  // slower: not kept
  EXPECT_EQ(race.hotLapSplits[2], 9000);
  EXPECT_EQ(race.hotLapDone, 1);
  validLap(18500, 8700);  // faster: kept with its lap number
  EXPECT_EQ(race.hotLapSplits[0], 2900);
  EXPECT_EQ(race.hotLapSplits[2], 8700);
  EXPECT_EQ(race.hotLapDone, 3);
  // An invalid lap is never kept, however fast.
  race.hotLapCurrent = HOT_LAP_INVALID;
  DriveLap(27200, 5000);
  EXPECT_EQ(race.hotLapSplits[2], 8700);
  // The last split decides the next lap (all wheels on the road: valid),
  // and at the line that becomes the current lap's validity.
  race.hotLapCurrent = HOT_LAP_UNCHECKED;
  DriveLap(32200, 5000);
  EXPECT_EQ(race.hotLapCurrent, HOT_LAP_VALID);
  EXPECT_EQ(race.hotLapNext, HOT_LAP_UNCHECKED);
}

TEST_F(LapTiming, TheLastSplitDecidesTheNextHotLapFromTheWheels) {
  CrossAt(2, 1000);
  CrossAt(3, 2000);
  EXPECT_EQ(race.hotLapNext, HOT_LAP_VALID);  // a car without wheels on grass
}

TEST_F(LapTiming, TheComputerDriverOfTheCarIsToldOfEachLap) {
  AiDriver ai;
  race.slots[0].ai = &ai;
  CrossAt(2, 1000);
  CrossAt(3, 2000);
  EXPECT_EQ(ai.reoptimise, 0);
  CrossAt(1, 3000);
  EXPECT_EQ(ai.reoptimise, 1);
  EXPECT_EQ(ai.knowledgeChanged, 1);
}

TEST_F(LapTiming, TheTimingWindowOpensAfterALapOrNearThePreviousTime) {
  struct Case {
    int32_t sinceLapStart;  // steps
    int32_t lapsDone;
    int32_t lastTime;
    bool inWindow;
  };
  const Case cases[] = {
      {500, 0, 0, false},      // 5 s into the first lap
      {500, 1, 9000, true},    // 5 s into the second lap
      {1199, 1, 9000, true},
      {1200, 1, 9000, false},  // 12 s on, far from the previous time
      {8000, 1, 7000, true},   // 10 s after reaching the previous time
      {8200, 1, 7000, false},  // 12 s after it
      {6500, 1, 7000, false},  // not yet reached
  };
  for (const Case& c : cases) {
    car.lapStartStep = 1000;
    car.stepCounter = 1000 + c.sinceLapStart;
    car.lapsDone = c.lapsDone;
    car.lastTime = c.lastTime;
    EXPECT_EQ(car.IsInTimingWindow(), c.inWindow) << c.sinceLapStart << " " << c.lastTime;
  }
}

TEST_F(LapTiming, AResetStartsTheTimingAfreshAndKeepsTheDistances) {
  DriveLap(600, 9000);
  car.lapDataFrames = 12;
  car.lapDistance = 33.0f;
  car.wrongWay = 20;
  car.lineFlag = 1;
  car.remote = 1;
  car.ResetRaceState();
  EXPECT_EQ(car.firstCrossing, 1);
  EXPECT_EQ(car.nextCheckpoint, 1);
  EXPECT_EQ(car.lapCounted, 1);
  EXPECT_EQ(car.timingFlag, 1);
  EXPECT_EQ(car.bestLap, -1);
  EXPECT_EQ(car.remoteTimeState, 0);  // 2 for a local car
  EXPECT_EQ(car.lapsDone, 0);
  EXPECT_EQ(car.lastTime, 0);
  EXPECT_EQ(car.splits[2], 0);
  EXPECT_EQ(car.wrongWay, 0);
  EXPECT_EQ(car.lineFlag, 1);
  EXPECT_EQ(car.finishCrossed, 1);
  EXPECT_EQ(car.lapDataFrames, 12);
  EXPECT_EQ(car.lapDistance, 33.0f);
  EXPECT_EQ(car.lastLapDistance, 0.0f);
  car.remote = 0;
  car.ResetRaceState();
  EXPECT_EQ(car.remoteTimeState, 2);
}
