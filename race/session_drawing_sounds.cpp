/*
 * Ranks the cars by squared distance to the camera with an insertion sort, then updates their
 * sounds in that order.
 */
#include "sound/sound_output.h"
#include "gfx/camera.h"
#include "race/game_session.h"
#include "race/race.h"
#include "vehicle/car.h"

void UpdateCarSounds(GameSession* s, int inCar) {
  const int play = GetPlayPosition();
  Race* race = CurrentRace;
  if (play == -1 || !race) return;
  Car* cars[RACE_MAX_PLAYERS];
  double keys[RACE_MAX_PLAYERS];
  int n = 0;
  const FixedVec listener = CurrentView ? CurrentView->position : FixedVec{};
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    Car* car = race->slots[i].car;
    if (!car) continue;
    // Doubles, because a difference of 200 m is 13107200 units and its square, about 1.7e14,
    // overflows 32 bits.
    const double dx = car->position.x - static_cast<double>(listener.x), dy = car->position.y - static_cast<double>(listener.y),
                 dz = car->position.z - static_cast<double>(listener.z);
    double key = dx * dx + dy * dy + dz * dz;
    // No squared distance is negative, so -1 sorts the viewed car first.
    if (inCar && car == s->viewedCar) key = -1.0;
    int at = n++;
    for (; at > 0 && keys[at - 1] > key; --at) {
      keys[at] = keys[at - 1];
      cars[at] = cars[at - 1];
    }
    keys[at] = key;
    cars[at] = car;
  }
  for (int k = 0; k < n; ++k) cars[k]->UpdateSound(play, inCar && cars[k] == s->viewedCar, k >= 4);
}
