/*
 * Charges a struck object to the nearest car within reach, whoever drives it.
 */
#include "race/object_hit_penalty.h"

#include "app/fixed_math.h"
#include "race/race.h"
#include "vehicle/car.h"

void PenaliseObjectHit(const FixedVec* position, float radius) {
  if (!CurrentRace) return;
  int nearest = -1;
  float nearestDistance = 0.0f;
  for (int i = 0; i < CurrentRace->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    Car* car = CurrentRace->slots[i].car;
    if (!car) continue;
    float d = VecDistance(&car->position, position);
    if (d >= car->radius + radius) continue;
    if (nearest < 0 || d < nearestDistance) {
      nearest = i;
      nearestDistance = d;
    }
  }
  // A remote or computer car that is nearer than the local player's takes the blame, and then
  // nobody is penalised.
  if (nearest < 0 || CurrentRace->slots[nearest].info.kind != PK_LOCAL) return;
  CurrentRace->slots[nearest].car->AddTimePenalty(2);
}
