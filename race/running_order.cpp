#include "race/running_order.h"

#include "race/game_state.h"
#include "race/race.h"
#include "vehicle/car.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

// The laps the race is run over; 0 in practice and while qualifying, when
// there is no running order.
int RaceLapsForOrder(const Race& race) { return RacePhase == RP_QUALIFY ? 0 : race.laps; }

// Where a car is in the race: laps first, then path nodes past the finish.
struct RacePlace {
  int32_t laps;
  int32_t distance;
};

bool IsBehind(const RacePlace& a, const RacePlace& b) {
  return a.laps < b.laps || (a.laps == b.laps && a.distance < b.distance);
}

}  // namespace

void UpdateRacePositions() {
  Race* race = CurrentRace;
  if (!race) return;
  race->raceOrderCount = 0;
  const World* world = CurrentWorld;
  if (!world || !world->drivingPath || RaceLapsForOrder(*race) == 0) return;
  const TrackPath& path = *world->drivingPath;
  const int32_t count = path.nodeCount;
  if (count <= 0 || path.finishNode < 0) return;

  RacePlace places[RACE_MAX_PLAYERS] = {};
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const Car* car = race->slots[i].car;
    if (!car) continue;
    // Held within 0 .. count - 1, also for a follower that lost its node (-1).
    const int32_t distance = ((car->follower.node - path.finishNode) % count + count) % count;
    const RacePlace place = {car->lapsDone, distance};
    int at = 0;
    while (at < race->raceOrderCount && !IsBehind(places[race->raceOrder[at]], place)) ++at;
    for (int k = race->raceOrderCount; k > at; --k) race->raceOrder[k] = race->raceOrder[k - 1];
    race->raceOrder[at] = static_cast<uint8_t>(i);
    places[i] = place;
    ++race->raceOrderCount;
  }
}
