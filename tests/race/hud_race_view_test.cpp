// What the heads-up display reads from the running race: the start-light
// panel's lamps on the sample track, the gaps of the running order, and the
// labels over lagging cars.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/language.h"
#include "net/network_debug.h"
#include "race/game_session.h"
#include "race/race.h"
#include "race/session_hud.h"
#include "support/session_rig.h"
#include "vehicle/car.h"
#include "world/world.h"

namespace {

// The panel's lamps through a lap race's start: none lit until the delay,
// then the three reds one second apart, then green alone at 6000 ms.
TEST(HudStartLightPanel, LampsLightInSequenceOnTheSampleTrack) {
  SessionRig rig;
  rig.MakeRace(2);
  ASSERT_TRUE(rig.LoadWorld());
  ASSERT_NE(rig.Start(), nullptr);
  rig.HoldStill();
  World* world = CurrentWorld;
  ASSERT_NE(world, nullptr);
  int lit[4] = {};
  ASSERT_EQ(StartLightPanelLamps(world, lit), 4) << "the sample track's lamp materials are not found";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lit[i], 0) << i;

  struct Change {
    int32_t clockMs;
    std::vector<int> lamps;
  };
  std::vector<Change> changes;
  std::vector<int> last(4, 0);
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        int now[4] = {};
        StartLightPanelLamps(world, now);
        std::vector<int> v(now, now + 4);
        // The step that changed the lamps ran at the clock before its 10 ms.
        if (v != last) changes.push_back({world->lightClockMs - 10, v});
        last = v;
        return world->lightState == 4;
      },
      1000));
  const std::vector<std::vector<int>> expected = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 1, 0}, {0, 0, 0, 1}};
  const int32_t at[4] = {3000, 4000, 5000, 6000};
  ASSERT_EQ(changes.size(), expected.size());
  for (size_t k = 0; k < changes.size(); ++k) {
    EXPECT_EQ(changes[k].lamps, expected[k]) << k;
    // A frame holds rig.frameMs of steps: the switch lies within the frame.
    EXPECT_GE(changes[k].clockMs, at[k]) << k;
    EXPECT_LT(changes[k].clockMs, at[k] + rig.frameMs) << k;
  }
}

TEST(HudStartLightPanel, NoWorldShowsNoLamps) {
  int lit[4] = {7, 7, 7, 7};
  EXPECT_EQ(StartLightPanelLamps(nullptr, lit), 0);
}

// Two cars with checkpoint times for the running order's gap.
struct GapCase {
  const char* what;
  int32_t viewedTime, otherTime;  // race time at the last checkpoint, steps
  int viewedLaps, otherLaps;
  int viewedNext, otherNext;      // next checkpoint
  int otherFirstCrossing;         // 1: the other car has no checkpoint time yet
  int inWindow;                   // 1: the viewed car is inside its timing window
  bool shown;
  int32_t gap;
};

TEST(HudRunningOrderGap, ComparesTheLastCheckpointTimesOfCarsAtTheSameCheckpoint) {
  const GapCase cases[] = {
      {"other behind", 4000, 4150, 1, 1, 3, 3, 0, 1, true, 150},
      {"other ahead", 4000, 3920, 1, 1, 3, 3, 0, 1, true, -80},
      {"another lap", 4000, 4150, 1, 2, 3, 3, 0, 1, false, 0},
      {"another checkpoint", 4000, 4150, 1, 1, 3, 2, 0, 1, false, 0},
      {"no time yet", 4000, 4150, 1, 1, 3, 3, 1, 1, false, 0},
      {"outside both windows", 4000, 4150, 1, 1, 3, 3, 0, 0, false, 0},
  };
  for (const GapCase& c : cases) {
    Car viewed, other;
    for (Car* car : {&viewed, &other}) {
      car->firstCrossing = 0;
      car->lapStartStep = 600;
      car->lastTime = 1000;
    }
    viewed.raceTime = c.viewedTime, other.raceTime = c.otherTime;
    viewed.lapsDone = c.viewedLaps, other.lapsDone = c.otherLaps;
    viewed.nextCheckpoint = c.viewedNext, other.nextCheckpoint = c.otherNext;
    other.firstCrossing = c.otherFirstCrossing;
    // Inside the window: 1000 to 2200 steps into the lap, past the last time.
    viewed.stepCounter = c.inWindow ? 600 + 1500 : 600 + 5000;
    other.stepCounter = 600 + 5000;
    int32_t gap = 0;
    EXPECT_EQ(RunningOrderGap(&viewed, &other, &gap), c.shown) << c.what;
    if (c.shown) {
      EXPECT_EQ(gap, c.gap) << c.what;
    }
  }
  Car car;
  int32_t gap = 0;
  EXPECT_FALSE(RunningOrderGap(&car, &car, &gap));
  EXPECT_FALSE(RunningOrderGap(nullptr, &car, &gap));
}

// A lagging car's label is "LAG (seconds)" whatever its name or finish text.
TEST(HudNameLabel, LaggingCarShowsItsLag) {
  BindLanguageSlots();
  Race race;
  CurrentRace = &race;
  race.playerCount = 1;
  Car car;
  race.slots[0].car = &car;
  std::strcpy(race.slots[0].info.name, "Ann");
  char label[96];
  FormatNameLabel(0, label, sizeof label);
  EXPECT_STREQ(label, "Ann");
  car.stale = 1;
  car.secondsSincePacket = 1.75f;
  std::strcpy(car.finishText, "WINNER");
  FormatNameLabel(0, label, sizeof label);
  EXPECT_STREQ(label, "LAG (1.75)");
  race.slots[0].car = nullptr;
  CurrentRace = nullptr;
}

}  // namespace
