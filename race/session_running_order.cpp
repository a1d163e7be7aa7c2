// The running order of a race, rebuilt every 128 steps.
#include "race/game_state.h"
#include "race/race.h"
#include "race/session_update.h"
#include "vehicle/car.h"
#include "world/world.h"

void UpdateRacePositions() {
  Race* race = CurrentRace;
  if (!race) return;
  // Cleared before the other tests, so qualifying or a world without a driving path leaves an
  // empty order instead of an old one.
  race->raceOrderCount = 0;
  World* world = CurrentWorld;
  if (!world || !world->drivingPath || race->laps == 0 || RacePhase == RP_QUALIFY) return;
  const TrackPath& path = *world->drivingPath;
  if (path.nodeCount <= 0 || path.finishNode < 0) return;
  int32_t laps[RACE_MAX_PLAYERS], distance[RACE_MAX_PLAYERS];
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const Car* car = race->slots[i].car;
    if (!car) continue;
    const int node = car->follower.node < 0 ? path.finishNode : car->follower.node;
    const int32_t l = car->lapsDone;
    // Nodes past the finish, wrapped: with 100 nodes, finish 90 and node 5, this is (-85 + 100) %
    // 100 = 15.
    const int32_t d = ((node - path.finishNode) % path.nodeCount + path.nodeCount) % path.nodeCount;
    int at = 0;
    while (at < race->raceOrderCount) {
      const int j = race->raceOrder[at];
      // Both comparisons are strict, so cars level on laps and distance stay in slot order.
      if (laps[j] < l || (laps[j] == l && distance[j] < d)) break;
      ++at;
    }
    for (int k = race->raceOrderCount; k > at; --k) race->raceOrder[k] = race->raceOrder[k - 1];
    race->raceOrder[at] = static_cast<uint8_t>(i);
    laps[i] = l;
    distance[i] = d;
    ++race->raceOrderCount;
  }
}
