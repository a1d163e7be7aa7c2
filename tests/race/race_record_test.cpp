#include "race/race.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/message_list.h"

namespace {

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
    EXPECT_EQ(s.recordedControls.item[CC_STEER], 0x8000);
    EXPECT_EQ(s.recordedControls.item[CC_GEAR], 255);
    EXPECT_EQ(s.recordedControls.item[1], 0);
  }
}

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
