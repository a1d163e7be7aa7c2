// The world's view of the race: with nothing plugged in no race runs,
// nothing is chosen and the world's reports go nowhere; with the race
// plugged in, the world sees the current race and its settings.
#include <gtest/gtest.h>

#include "race/layout_start.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "race/race_world_reader.h"
#include "world/race_reader.h"
#include "world/world.h"

namespace {

constexpr Fixed M = 65536;

TEST(RaceReader, UnpluggedTheWorldSeesNoRaceAndItsReportsGoNowhereThenThePluggedRaceIsSeen) {
  Race race{};
  Race* const oldRace = CurrentRace;
  const int32_t oldLaps = RaceLaps, oldWind = WindLevel;
  CurrentRace = &race;
  RaceLaps = 5;
  WindLevel = 2;
  AddingPlayerCar = 1;
  LayoutStartPosition = {3 * M, 4 * M, 5 * M};
  LayoutStartHeading = 1.5f;

  race.wind = 1;
  PlugRaceReader(RaceReader{});
  EXPECT_FALSE(RaceRunning());
  EXPECT_EQ(CurrentRaceWind(), 0);
  EXPECT_EQ(ChosenRaceLaps(), 0);
  EXPECT_EQ(ChosenWindLevel(), 0);
  EXPECT_EQ(PlacingJoiningCar(), 0);
  FixedVec place{M, M, M};
  float heading = 2.0f;
  LayoutStartPlace(&place, &heading);
  EXPECT_EQ(place.x, 0);
  EXPECT_EQ(place.z, 0);
  EXPECT_EQ(heading, 0.0f);
  const int32_t starts = RaceStartCount;
  {
    World w;
    w.PrepareStart();  // no race seen: no lights, no wind
    EXPECT_EQ(w.lightState, 4);
    EXPECT_EQ(w.windSpeed, 0.0f);
  }
  EXPECT_EQ(RaceStartCount, starts) << "the green lights reached no race";
  ReportCheckpointCrossed(1, nullptr);
  ReportContactPenalty();
  ReportPathsChanging();

  PlugRaceIntoWorld();
  EXPECT_TRUE(RaceRunning());
  EXPECT_EQ(CurrentRaceWind(), 1) << "the race's own wind level, not the one chosen for the next";
  EXPECT_EQ(ChosenRaceLaps(), 5);
  EXPECT_EQ(ChosenWindLevel(), 2);
  EXPECT_EQ(PlacingJoiningCar(), 1);
  LayoutStartPlace(&place, &heading);
  EXPECT_EQ(place.y, 4 * M);
  EXPECT_EQ(heading, 1.5f);
  {
    World w;
    w.PrepareStart();  // a lap race: the lights count down
    EXPECT_EQ(w.lightState, 0);
    EXPECT_EQ(RaceStartCount, starts);
    w.SetStartLightsGreen();
    EXPECT_EQ(RaceStartCount, starts + 1) << "the green lights started the race's cars";
  }

  AddingPlayerCar = 0;
  LayoutStartPosition = {};
  LayoutStartHeading = 0.0f;
  RaceLaps = oldLaps;
  WindLevel = oldWind;
  CurrentRace = oldRace;
}

}  // namespace
