// The heads-up display's arithmetic: the load factors and the columns of
// the results table.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/button_list.h"
#include "base/language.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/session_hud.h"

namespace {

// Checks the load factor by feeding it back into itself until it settles, and the results table by
// reading the buttons it adds. The table is built from the globals CurrentRace and RacePhase into
// the shared button list, so the list is cleared before each build. All three are reset at the
// end, as the race is a local.
TEST(HudLoadFactor, MovesAThirdOfTheWayTowardsItsClampedTarget) {
  float f = 1.0f;
  for (int i = 0; i < 60; ++i) f = SmoothLoadFactor(f, 64, 4.0f, 60.0f);
  EXPECT_NEAR(f, 0.1f, 0.01f);
  for (int i = 0; i < 60; ++i) f = SmoothLoadFactor(f, 4, 4.0f, 60.0f);
  EXPECT_NEAR(f, 1.0f, 0.01f);
  // Halfway between 4 and 64 the target is (64 - 34) / 60 = 0.5, so one step from 1.0 gives
  // 0.8325.
  EXPECT_NEAR(SmoothLoadFactor(1.0f, 34, 4.0f, 60.0f), 0.333f * 0.5f + 0.666f, 1e-4f);
}

TEST(HudResultsTable, QualifyingHidesTheTotalAndShiftsRight) {
  BindLanguageSlots();
  Race race;
  CurrentRace = &race;
  race.resultCount = 2;
  std::strcpy(race.results[0].playerName, "A");
  std::strcpy(race.results[1].playerName, "B");
  race.results[0].bestLap = 5000, race.results[1].bestLap = 4900;
  race.results[0].totalTime = 15000, race.results[1].totalTime = 15500;
  GameSession session;
  for (int phase : {RP_RACE, RP_QUALIFY}) {
    RacePhase = phase;
    ClearButtons();
    AddResultsTable(&session, 0);
    const int perRow = phase == RP_QUALIFY ? 4 : 5;
    // Three rows: the heading and two drivers.
    ASSERT_EQ(Buttons.count, perRow * 3) << phase;
    EXPECT_FLOAT_EQ(Buttons.buttons[0].x0, phase == RP_QUALIFY ? 0.45f : 0.35f);
    if (phase == RP_RACE) {
      // Row 2's total is the gap to the winner; the fastest lap is row 2's.
      const Button& gap = Buttons.buttons[2 * perRow + 4];
      EXPECT_EQ(gap.value.Int(), 500);
      EXPECT_EQ(gap.colour->b, 200);
      EXPECT_EQ(Buttons.buttons[2 * perRow + 3].colour->b, 160);
    }
  }
  ClearButtons();
  RacePhase = RP_NONE;
  CurrentRace = nullptr;
}

}  // namespace
