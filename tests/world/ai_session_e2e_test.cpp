// Three PRO computer drivers race three laps of the sample track through
// the game session (headless, fixed frame time), and a second session
// loads what they learned.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/message_list.h"
#include "race/game_session.h"
#include "race/race.h"
#include "support/session_rig.h"
#include "vehicle/car.h"
#include "world/ai_driver.h"
#include "world/world.h"

namespace {

// A race of three AI drivers (the rig's human slot removed).
Race* MakeAiRace(SessionRig* rig) {
  Race* race = rig->MakeRace(3);
  const char* names[3] = {"Ada", "Tomas", "Rui"};
  for (int i = 0; i < 3; ++i) {
    const int s = rig->AddAiPlayer();
    if (s < 0) return race;
    std::memset(race->slots[s].info.name, 0, PLAYER_NAME_FIELD);
    std::strcpy(race->slots[s].info.name, names[i]);
    race->slots[s].info.id = static_cast<uint8_t>(10 + i);
  }
  race->RemovePlayer(0);
  race->aiSkill = 4;
  return race;
}

bool AllFinished(const Race* race) { return race->resultCount == 3; }

bool AnyLine(const char* text) {
  for (int i = 0; i < Messages.count; ++i)
    if (std::strstr(Messages.visible[i].text, text)) return true;
  return false;
}

TEST(E2eAiRace, ThreeProDriversFinishInTimeOrderAndLearn) {
  SessionRig rig;
  Race* race = MakeAiRace(&rig);
  ASSERT_EQ(race->playerCount, 3);
  ASSERT_TRUE(rig.LoadWorld());
  ASSERT_NE(rig.Start(), nullptr);
  bool fault = false;
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        fault = fault || AnyLine("BUG") || AnyLine("PATH ERROR");
        return AllFinished(race);
      },
      60000));
  EXPECT_FALSE(fault);
  for (int r = 1; r < 3; ++r) EXPECT_LE(race->results[r - 1].totalTime, race->results[r].totalTime);
  int32_t best1 = 0;
  for (int i = 0; i < 3; ++i) {
    const Car* car = race->slots[i].car;
    EXPECT_EQ(car->lapsDone, 3);
    if (best1 == 0 || car->bestLap < best1) best1 = car->bestLap;
  }
  // 668 m a lap: faster than 8 m/s, slower than 40 m/s.
  EXPECT_LT(best1, 668.5 / 8.0 * 100);
  EXPECT_GT(best1, 668.5 / 40.0 * 100);
  CurrentSession->running = 0;
  rig.Frame();  // the end saves the drivers' knowledge
  ASSERT_EQ(CurrentSession, nullptr);

  // A second session: the drivers load their knowledge.
  ClearMessages();
  ASSERT_NE(rig.Start(), nullptr);
  bool firstTime = false;
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        firstTime = firstTime || AnyLine("first time");
        return AllFinished(race);
      },
      60000));
  EXPECT_FALSE(firstTime);
  int32_t best2 = 0;
  for (int i = 0; i < 3; ++i)
    if (best2 == 0 || race->slots[i].car->bestLap < best2) best2 = race->slots[i].car->bestLap;
  EXPECT_LT(best2, best1 * 1.03) << best1 << " then " << best2;
}

}  // namespace
