// Computer drivers lap every track of the built-in table through the game
// session (headless, fixed frame time): two PRO drivers finish a two-lap
// race on each, at a plausible speed, with no fault reported.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/message_list.h"
#include "race/game_session.h"
#include "race/race.h"
#include "support/session_rig.h"
#include "vehicle/car.h"
#include "world/track_table.h"
#include "world/world.h"

namespace {

constexpr int LAPS = 2;

bool AnyLine(const char* text) {
  for (int i = 0; i < Messages.count; ++i)
    if (std::strstr(Messages.visible[i].text, text)) return true;
  return false;
}

class AiSampleTracks : public ::testing::TestWithParam<int> {};

TEST_P(AiSampleTracks, TwoProDriversFinishTheRace) {
  const char* track = TrackTableEntryAt(GetParam())->name;
  SessionRig rig;
  Race* race = rig.MakeRace(LAPS);
  const char* names[2] = {"Ada", "Rui"};
  for (int i = 0; i < 2; ++i) {
    const int s = rig.AddAiPlayer();
    ASSERT_GE(s, 0);
    std::memset(race->slots[s].info.name, 0, PLAYER_NAME_FIELD);
    std::strcpy(race->slots[s].info.name, names[i]);
    race->slots[s].info.id = static_cast<uint8_t>(10 + i);
  }
  race->RemovePlayer(0);  // the rig's human driver
  race->aiSkill = 4;
  ASSERT_TRUE(rig.LoadWorld(0, track)) << track;
  const TrackPath* path = CurrentWorld->drivingPath;
  ASSERT_NE(path, nullptr);
  ASSERT_GE(path->finishNode, 0);
  const double lap = path->nodes[path->finishNode].distance;
  ASSERT_NE(rig.Start(), nullptr);
  bool fault = false;
  const bool finished = rig.RunUntil(
      [&] {
        fault = fault || AnyLine("BUG") || AnyLine("PATH ERROR") || AnyLine("Lap timing error");
        return race->resultCount == 2;
      },
      30000);  // 600 s of game time
  ASSERT_TRUE(finished) << track << ": " << (race->slots[0].car ? race->slots[0].car->lapsDone : -1) << " and "
                        << (race->slots[1].car ? race->slots[1].car->lapsDone : -1) << " laps done";
  EXPECT_FALSE(fault) << track;
  for (int i = 0; i < 2; ++i) {
    const Car* car = race->slots[i].car;
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->lapsDone, LAPS) << track;
    // Faster than 8 m/s, slower than 45 m/s round the lap.
    EXPECT_LT(car->bestLap, lap / 8.0 * 100) << track;
    EXPECT_GT(car->bestLap, lap / 45.0 * 100) << track;
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, AiSampleTracks, ::testing::Range(0, BUILT_IN_TRACK_COUNT));

}  // namespace
