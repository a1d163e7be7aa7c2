/*
 * Checks what a Race owns and resets: its construction defaults, the deletion of cars and drivers,
 * the results kept over a start, place names and the hot-lap state. Construction reads
 * CfgSkillLevel, and ResetForStart reads LayoutCheckpoints, so those globals must be set before
 * the call they affect and restored after it.
 */
#include "race/race.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/config.h"
#include "ui/message_list.h"
#include "vehicle/car.h"
#include "world/ai_driver.h"
#include "world/layout_checkpoints.h"

namespace {

// A car that counts its deletions.
int DeletedCars = 0;
// The race deletes through a Car pointer, and the count works because the overridden destructor is
// virtual.
class CountedCar : public Car {
 public:
  ~CountedCar() override { ++DeletedCars; }
};

// The inner block ends the race's life before the count is read. Slot 1 is in use but holds no
// car, so two deletions are expected from three players.
TEST(RaceRecord, TheRaceDeletesTheCarsAndDriversOfItsSlotsWhenItGoes) {
  DeletedCars = 0;
  {
    Race race;
    race.playerCount = 3;
    race.slots[0].car = new CountedCar();
    race.slots[2].car = new CountedCar();
    race.slots[2].ai = new AiDriver();
    race.slots[5].car = nullptr;  // past the players in use: never touched
  }
  EXPECT_EQ(DeletedCars, 2);
}

TEST(RaceRecord, ConstructionTakesTheSkillLevelSetting) {
  const int32_t saved = CfgSkillLevel;
  CfgSkillLevel = 3;
  Race race;
  EXPECT_EQ(race.aiSkill, 3);
  CfgSkillLevel = saved;
}

// Either flag alone is enough to keep the results. One result is submitted, so the count left is
// directly 0 or 1.
TEST(RaceRecord, ResultsSurviveAStartWhenAskedOrWithAnAutocrossStart) {
  struct Case {
    int keepResults;
    int autocrossStart;
    int kept;
  } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  for (const Case& c : cases) {
    Race race;
    race.playerCount = 1;
    std::strcpy(race.slots[0].info.name, "Ann");
    race.SubmitResult(0, 5000, 7000);
    LayoutCheckpoints.autocrossStart = c.autocrossStart;
    race.ResetForStart(c.keepResults);
    LayoutCheckpoints.autocrossStart = 0;
    EXPECT_EQ(race.resultCount, c.kept) << c.keepResults << c.autocrossStart;
  }
}

// Only the body goes; the Car object stays in its slot with a null body pointer.
TEST(RaceRecord, ReleasingTheCarModelsKeepsTheCars) {
  Race race;
  race.playerCount = 2;
  race.slots[1].car = new Car();
  race.slots[1].car->body = new Object3D();
  race.ReleaseCarModels();
  ASSERT_NE(race.slots[1].car, nullptr);
  EXPECT_EQ(race.slots[1].car->body, nullptr);
}

TEST(RaceRecord, ConstructionGivesTheDefaults) {
  Race race;
  EXPECT_EQ(race.laps, 5);
  EXPECT_EQ(race.wind, 1);
  EXPECT_EQ(race.qualifyMinutes, 0);
  EXPECT_EQ(race.selectTimer, 4000);
  EXPECT_EQ(race.playerCount, 0);
  EXPECT_EQ(race.resultCount, 0);
  EXPECT_EQ(race.slots[15].car, nullptr);
  for (const PlayerSlot& s : race.slots)
    for (uint16_t v : s.recordedControls.item) EXPECT_EQ(v, 0);
  race.ResetForStart(0);
  for (const PlayerSlot& s : race.slots) {
    // The controls are zero after construction, and the start reset gives steering 0x8000, the
    // middle of the 16-bit range, not 0.
    EXPECT_EQ(s.recordedControls.item[CC_STEER], 0x8000);
    EXPECT_EQ(s.recordedControls.item[CC_GEAR], 255);
    EXPECT_EQ(s.recordedControls.item[1], 0);
  }
}

// A place is named only from 1 up to MaxRacePlayers, so 12 of 12 gives 12th and 13 of 12 gives
// unclassified.
TEST(RaceRecord, FormatOrdinalNamesPlacesAndUnclassified) {
  struct Case {
    int max;
    int place;
    const char* text;
  };
  const Case cases[] = {{12, 1, "1st"},  {12, 2, "2nd"},  {12, 3, "3rd"},           {12, 12, "12th"},
                        {16, 16, "16th"}, {12, 0, "unclassified"}, {12, -1, "unclassified"},
                        {12, 13, "unclassified"}, {16, 17, "unclassified"}};
  int saved = MaxRacePlayers;
  for (const Case& c : cases) {
    MaxRacePlayers = c.max;
    EXPECT_STREQ(FormatOrdinal(c.place), c.text) << c.place << " of " << c.max;
  }
  MaxRacePlayers = saved;
}

// Advancing moves the next lap's state into the current one and sets the next back to unchecked,
// so each lap needs its own decision.
TEST(HotLap, AdvanceAndDecideTheNextLap) {
  Race race;
  race.SetNextHotLapValid(1);
  EXPECT_EQ(race.hotLapNext, HOT_LAP_VALID);
  race.AdvanceHotLap();
  EXPECT_EQ(race.hotLapCurrent, HOT_LAP_VALID);
  EXPECT_EQ(race.hotLapNext, HOT_LAP_UNCHECKED);
  race.SetNextHotLapValid(0);
  EXPECT_EQ(race.hotLapNext, HOT_LAP_INVALID);
}

// The first call marks both the current and the next lap invalid. The second finds the lap already
// invalid and adds no message, so the first reason, the wall, is the one shown.
TEST(HotLap, InvalidatingTwiceOnOneLapShowsTheMessageOnce) {
  Race race;
  race.hotLapCurrent = HOT_LAP_VALID;
  race.hotLapNext = HOT_LAP_VALID;
  ClearMessages();
  race.InvalidateHotLap(HOT_LAP_REASON_WALL);
  race.InvalidateHotLap(HOT_LAP_REASON_GROUND);
  EXPECT_EQ(race.hotLapCurrent, HOT_LAP_INVALID);
  EXPECT_EQ(race.hotLapNext, HOT_LAP_INVALID);
  ASSERT_EQ(Messages.count, 1);
  EXPECT_STREQ(Messages.visible[0].text, "Hot lap invalid (wall)");
  ClearMessages();
}

}  // namespace
