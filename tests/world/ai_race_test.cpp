// Computer drivers racing on the sample track in the test rig: three PRO
// drivers finish three laps at a plausible speed, in time order, with no
// fault reported; their knowledge is saved when the race is left, and a
// second race with new drivers loads it and is no slower.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ai_race_rig.h"
#include "base/binary_file.h"
#include "vehicle/grip_table.h"
#include "world/path_knowledge_file.h"
#include "world/track_path.h"

namespace {

constexpr int PRO = 4;
constexpr int LAPS = 3;
constexpr int RACE_STEPS = 30000;  // 300 s: far more than three laps need

// The generator's lap: two 160 m and two 80 m straights and four bends of
// 30 m radius on a road of 12 m.
const double LAP_LENGTH = 2.0 * 160.0 + 2.0 * 80.0 + 2.0 * 3.14159265 * 30.0;

double BestLapSeconds(const AiRaceRig& rig) {
  int32_t best = 0;
  for (int i = 0; i < rig.race.playerCount; ++i) {
    const int32_t lap = rig.race.slots[i].car->bestLap;
    if (lap > 0 && (best == 0 || lap < best)) best = lap;
  }
  return best / 100.0;
}

TEST(AiRace, ThreeProDriversFinishInTimeOrderAndTheSecondRaceUsesWhatTheyLearned) {
  AiRaceRig rig;
  ASSERT_TRUE(rig.LoadTrack());
  ASSERT_EQ(rig.StartRace({"Ada", "Tomas", "Rui"}, LAPS, PRO), 3);
  ASSERT_TRUE(rig.RunToFinish(RACE_STEPS)) << "every car finishes";
  for (int s = 0; s < 10; ++s) rig.Step();
  EXPECT_TRUE(rig.faults.empty()) << rig.faults.front();
  EXPECT_TRUE(rig.MessageSeen("AI driver's first time"));
  EXPECT_FALSE(rig.MessageSeen("Never started a curve"));
  for (int i = 0; i < 3; ++i) {
    const AiDriver* ai = rig.race.slots[i].ai;
    EXPECT_GT(ai->knowledge.curveCount, 1) << "the straights and bends give curves";
    EXPECT_EQ(ai->knowledgeChanged, 1);
    EXPECT_EQ(ai->state, AI_STOPPED) << "a finished car stops";
  }

  // Results by total time, each the finish of a different slot.
  ASSERT_EQ(rig.race.resultCount, 3);
  for (int r = 1; r < 3; ++r) EXPECT_LE(rig.race.results[r - 1].totalTime, rig.race.results[r].totalTime);

  // The lap speed lies between a crawl through the bends at a third of the
  // tyres' grip on the inner edge, and the whole lap at the speed that the
  // outer edge of the bends allows with twice the grip.
  const Car* car = rig.race.slots[0].car;
  const float grip = GripTable[car->axles[1].tyreType].grip[0];
  const double inner = 30.0 - 6.0, outer = 30.0 + 6.0;
  const double slow = std::sqrt(grip / 3.0 * 9.81 * inner);
  const double fast = std::sqrt(2.0 * grip * 9.81 * outer);
  const double best1 = BestLapSeconds(rig);
  ASSERT_GT(best1, 0.0);
  EXPECT_GT(LAP_LENGTH / best1, slow);
  EXPECT_LT(LAP_LENGTH / best1, fast);

  // Leaving the race saves each driver's parameters and knowledge.
  SaveAiKnowledge();
  char name[KNOWLEDGE_NAME_SIZE];
  KnowledgeFileName(name, sizeof name, "Ada", car->carCode, PRO);
  EXPECT_TRUE(FileExists(name)) << name;
  EXPECT_TRUE(FileExists("data\\drv\\Ada.drv"));
  EXPECT_EQ(rig.race.slots[0].ai->knowledgeChanged, 0);
  EXPECT_EQ(rig.race.slots[0].ai->state, AI_WAIT);

  // The next race: new drivers load the knowledge.
  rig.ForgetMessages();
  rig.NewDrivers();
  rig.Restart();
  ASSERT_TRUE(rig.RunToFinish(RACE_STEPS));
  EXPECT_TRUE(rig.faults.empty()) << rig.faults.front();
  EXPECT_FALSE(rig.MessageSeen("AI driver's first time"));
  EXPECT_FALSE(rig.MessageSeen("will learn"));
  const double best2 = BestLapSeconds(rig);
  EXPECT_LT(best2, best1 * 1.03) << "race 1 " << best1 << " s, race 2 " << best2 << " s";
}

}  // namespace
