#include "race/credits.h"

#include <gtest/gtest.h>

namespace {

TEST(FinishCredits, PlacesPlayersSkillAndLaps) {
  struct Case {
    const char* what;
    int place, counted, players, skill, laps, fourthHigh;
    int32_t expected;
  };
  const Case cases[] = {
      {"4 players 3 laps skill 1, winner", 0, 4, 4, 1, 3, 0, 6},
      {"... second", 1, 4, 4, 1, 3, 0, 4},
      {"... third", 2, 4, 4, 1, 3, 0, 2},
      {"... fourth", 3, 4, 4, 1, 3, 0, 0},
      {"2 players 5 laps skill 0, winner", 0, 2, 2, 0, 5, 0, 1},
      {"... second", 1, 2, 2, 0, 5, 0, 0},
      {"single player", 0, 1, 1, 5, 3, 0, 0},
      {"1 lap: skill - 2 doublings", 0, 4, 4, 3, 1, 0, 6},
      {"2 laps: skill - 1 doublings", 0, 4, 4, 3, 2, 0, 12},
      {"1 lap low skill", 0, 4, 4, 1, 1, 0, 3},
      {"fourth track win", 0, 1, 3, 5, 3, 1, 1},
      {"fourth track second", 1, 3, 3, 5, 3, 1, 0},
      {"fourth track alone", 0, 1, 1, 5, 3, 1, 0},
      {"unclassified place", 20, 16, 16, 5, 3, 0, 0},
      {"huge skill stays capped", 0, 4, 4, 200, 3, 0, MAX_CREDITS},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FinishCredits(c.place, c.counted, c.players, c.skill, c.laps, c.fourthHigh), c.expected) << c.what;
}

TEST(FinishCredits, CounterNeverPassesTheCap) {
  int32_t saved = Credits;
  Credits = MAX_CREDITS - 3;
  EXPECT_EQ(AddCredits(6), MAX_CREDITS);
  EXPECT_EQ(AddCredits(1), MAX_CREDITS);
  Credits = 10;
  EXPECT_EQ(AddCredits(0), 10);
  EXPECT_EQ(AddCredits(5), 15);
  Credits = saved;
}

}  // namespace
