#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "race/game_state.h"
#include "race/race.h"
#include "race/running_order.h"
#include "vehicle/car.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

constexpr int NODES = 100;
constexpr int FINISH = 90;

// A current race of cars on a current world whose driving path has 100
// nodes and its finish line at node 90.
struct OrderRace {
  std::unique_ptr<World> world = std::make_unique<World>();
  TrackPath path;
  Race race;
  World* savedWorld = CurrentWorld;
  Race* savedRace = CurrentRace;
  int32_t savedPhase = RacePhase;

  OrderRace() {
    path.nodeCount = NODES;
    path.finishNode = FINISH;
    world->drivingPath = world->currentPath = &path;
    CurrentWorld = world.get();
    CurrentRace = &race;
    RacePhase = RP_RACE;
    race.laps = 3;
  }
  ~OrderRace() {
    world->drivingPath = world->currentPath = nullptr;
    CurrentWorld = savedWorld;
    CurrentRace = savedRace;
    RacePhase = savedPhase;
  }
  // A slot with a car that has done laps and stands at node (-1 unknown);
  // without a car when laps is negative.
  void Add(int laps, int node) {
    PlayerSlot& slot = race.slots[race.playerCount++];
    if (laps < 0) return;
    slot.car = new Car();
    slot.car->lapsDone = laps;
    slot.car->follower.node = node;
  }
  std::vector<int> Order() const { return std::vector<int>(race.raceOrder, race.raceOrder + race.raceOrderCount); }
};

struct Place {
  int laps;  // -1: the slot has no car
  int node;
};

TEST(RunningOrder, CarsRankByLapsThenDistancePastTheFinishLine) {
  struct Case {
    const char* what;
    std::vector<Place> cars;
    std::vector<int> order;
  } cases[] = {
      {"more laps lead", {{1, 50}, {2, 10}, {0, 89}}, {1, 0, 2}},
      {"same lap: further from the finish leads", {{1, 95}, {1, 50}, {1, 91}}, {1, 0, 2}},
      // Node 89 is 99 nodes past the finish (90): the end of the lap.
      {"distance wraps past the last node", {{0, 89}, {0, 0}, {0, FINISH}}, {0, 1, 2}},
      {"ties keep slot order", {{2, 30}, {2, 30}, {2, 30}}, {0, 1, 2}},
      {"a tie goes after the cars already placed", {{1, 10}, {2, 5}, {1, 10}}, {1, 0, 2}},
      {"slots without a car are left out", {{-1, 0}, {1, 20}, {-1, 0}, {3, 0}}, {3, 1}},
      // An unknown node (-1) counts as the node before node 0: 9 past the finish.
      {"a car whose node is lost", {{1, -1}, {1, 88}, {1, 5}}, {1, 2, 0}},
      {"a finished car with all its laps", {{3, FINISH}, {2, 89}}, {0, 1}},
  };
  for (const Case& c : cases) {
    OrderRace r;
    for (const Place& p : c.cars) r.Add(p.laps, p.node);
    UpdateRacePositions();
    EXPECT_EQ(r.Order(), c.order) << c.what;
  }
}

TEST(RunningOrder, NoOrderWithoutLapsAPathOrAFinishNode) {
  struct Case {
    const char* what;
    void (*change)(OrderRace&);
  } cases[] = {
      {"practice", [](OrderRace& r) { r.race.laps = 0; }},
      {"qualifying", [](OrderRace&) { RacePhase = RP_QUALIFY; }},
      {"no driving path", [](OrderRace& r) { r.world->drivingPath = nullptr; }},
      {"no world", [](OrderRace&) { CurrentWorld = nullptr; }},
      {"no nodes", [](OrderRace& r) { r.path.nodeCount = 0; }},
      {"finish node unknown", [](OrderRace& r) { r.path.finishNode = -1; }},
  };
  for (const Case& c : cases) {
    OrderRace r;
    r.Add(1, 10);
    r.Add(2, 10);
    r.race.raceOrderCount = 2;  // an order left from earlier
    c.change(r);
    UpdateRacePositions();
    EXPECT_EQ(r.race.raceOrderCount, 0) << c.what;
  }
}

TEST(RunningOrder, SixteenCarsFillTheOrder) {
  OrderRace r;
  for (int i = 0; i < RACE_MAX_PLAYERS; ++i) r.Add(i % 4, (i * 7) % NODES);
  UpdateRacePositions();
  ASSERT_EQ(r.race.raceOrderCount, RACE_MAX_PLAYERS);
  for (int k = 1; k < RACE_MAX_PLAYERS; ++k) {
    const Car* ahead = r.race.slots[r.race.raceOrder[k - 1]].car;
    const Car* behind = r.race.slots[r.race.raceOrder[k]].car;
    const int da = (ahead->follower.node - FINISH + NODES) % NODES;
    const int db = (behind->follower.node - FINISH + NODES) % NODES;
    EXPECT_TRUE(ahead->lapsDone > behind->lapsDone || (ahead->lapsDone == behind->lapsDone && da >= db)) << k;
  }
}

}  // namespace
