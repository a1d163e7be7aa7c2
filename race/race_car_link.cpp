// The race's answers to the bodies and cars: its player slots' cars, its
// clock, and the hot lap lost to walls and to knocked objects.
#include "race/race_car_link.h"

#include "base/game_kind.h"
#include "race/game_state.h"
#include "race/lap_data_file.h"
#include "race/object_hit_penalty.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "race/session_keys.h"
#include "race/viewed_car.h"
#include "vehicle/race_link.h"
#include "world/layout_checkpoints.h"

namespace {

int SlotCount() {
  if (!CurrentRace) return 0;
  return CurrentRace->playerCount < RACE_MAX_PLAYERS ? CurrentRace->playerCount : RACE_MAX_PLAYERS;
}

Car* SlotCar(int slot) {
  if (!CurrentRace || slot < 0 || slot >= RACE_MAX_PLAYERS) return nullptr;
  return CurrentRace->slots[slot].car;
}

bool Clock(int32_t* clock) {
  if (!CurrentRace) return false;
  *clock = CurrentRace->raceClock;
  return true;
}

void WallsTouched() {
  if (CurrentRace && CurrentRace->hotLapCheck) CurrentRace->InvalidateHotLap(HOT_LAP_REASON_WALL);
}

// On an autocross layout a knocked object costs time; it loses the hot lap
// being checked.
void ObjectKnocked(const FixedVec* position, float radius) {
  if (LayoutCheckpoints.autocrossStart) PenaliseObjectHit(position, radius);
  if (CurrentRace && CurrentRace->hotLapCheck) CurrentRace->InvalidateHotLap(HOT_LAP_REASON_OBJECT);
}

bool SlotReportsDistance(const PlayerSlot* slot) {
  return InMultiplayer && !MprPlayback && slot && slot->info.kind == PK_LOCAL;
}

// The car's slot of the race decides; a car in no slot reports nothing.
bool CarReportsDistance(const Car* car) {
  if (!CurrentRace) return false;
  for (int i = 0; i < CurrentRace->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const PlayerSlot& slot = CurrentRace->slots[i];
    if (slot.car == car) return SlotReportsDistance(&slot);
  }
  return false;
}

bool WrongWayWatched() { return AutoKickArmed == 1; }

// A player's car built while the race is not building car models itself
// (a car joining a moving race, a change of skin or colours), with a
// player of this computer racing and no multiplayer replay playing, notes
// the textures it could not have; the race builds it again later.
bool MissingTexturesTracked(const Car* car) {
  if (!CurrentRace || MprPlayback || CarModelRebuild) return false;
  return IsRacePlayerCar(car) && CurrentRace->HasOwnConnectionPlayer();
}

bool ViewIsFree() { return IsFreeViewActive() != 0; }

bool ViewIsDetached() { return IsCameraDetached() != 0; }

bool ForcesShown() { return ShowForces != 0; }

}  // namespace

void PlugRaceAnswersIntoCars() {
  RaceLink link;
  link.slotCount = SlotCount;
  link.slotCar = SlotCar;
  link.clock = Clock;
  link.wallsTouched = WallsTouched;
  link.objectKnocked = ObjectKnocked;
  link.checkpointCrossed = [](Car* car, int checkpoint) { CheckCarCrossing(checkpoint, car); };
  link.wrongWayWatched = WrongWayWatched;
  link.lapDataFrame = WriteLapDataFrame;
  link.viewedCar = GetViewedCar;
  link.freeViewActive = ViewIsFree;
  link.cameraDetached = ViewIsDetached;
  link.forcesShown = ForcesShown;
  link.slotReportsDistance = SlotReportsDistance;
  link.carReportsDistance = CarReportsDistance;
  link.missingTexturesTracked = MissingTexturesTracked;
  PlugRaceLink(link);
}
