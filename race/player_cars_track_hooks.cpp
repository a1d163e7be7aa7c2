// What the track and the physics step report to the session about a player
// car: a checkpoint crossed, a penalty surface touched, an object struck.
#include <cstring>

#include "base/config.h"
#include "race/frame_stream.h"
#include "race/game_packets.h"
#include "race/game_state.h"
#include "race/player_cars.h"
#include "race/race.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"

// The result of CrossCheckpoint steers the rest: 0 ends the call, any other value can show the
// time, and only 2 goes on to the finish packet.
void CheckCarCrossing(int checkpoint, Car* car) {
  if (!car || car->remote) return;
  const int r = car->CrossCheckpoint(checkpoint);
  if (r != 0 && CfgCheckpointText) car->lapDisplayCountdown = 4000;  // the time is shown
  Race* race = CurrentRace;
  if (r != 2 || MprPlayback || !race) return;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const PlayerSlot& slot = race->slots[i];
    // The slot is needed for its player id. A car held by a slot of another kind adds no packet
    // here.
    if (slot.car != car || (slot.info.kind != PK_LOCAL && slot.info.kind != PK_AI_LOCAL)) continue;
    // The step difference is sent as four bytes, low byte first: 6543 steps (65.43 s) is 0x198F
    // and goes out as 8F 19 00 00.
    const uint32_t time = static_cast<uint32_t>(car->finishStep - car->raceStartStep);
    const uint8_t packet[PKT_FINISHED_SIZE] = {PKT_FINISHED,
                                               slot.info.id,
                                               0,
                                               0,
                                               static_cast<uint8_t>(time),
                                               static_cast<uint8_t>(time >> 8),
                                               static_cast<uint8_t>(time >> 16),
                                               static_cast<uint8_t>(time >> 24)};
    AddRacePacket(packet, sizeof packet);
  }
}

void FlagContactCarPenalty() {
  if (!SteppingCar) return;
  SteppingCar->stopGoFlag = 1;
  SteppingCar->stopGoTimer = 0.0f;
}

// Only the nearest car in reach is charged, and only when its slot is PK_LOCAL. All cars are
// searched first, so a local car that is also in reach does not pay for an object that another car
// is nearer to.
void PenaliseObjectHit(const FixedVec* position, float radius) {
  Race* race = CurrentRace;
  if (!race || !position) return;
  int nearest = -1;
  double nearestSquared = 0.0;
  for (int i = 0; i < race->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const Car* car = race->slots[i].car;
    if (!car) continue;
    const double dx = (car->position.x - position->x) / 65536.0, dy = (car->position.y - position->y) / 65536.0,
                 dz = (car->position.z - position->z) / 65536.0;
    const double squared = dx * dx + dy * dy + dz * dz;
    const double reach = static_cast<double>(radius) + car->radius;
    // Squares are compared to save the root. Reach is open: radii 0.5 and 2.5 give 9, so a car
    // exactly 3 m away is passed over.
    if (squared >= reach * reach) continue;
    if (nearest < 0 || squared < nearestSquared) {
      nearest = i;
      nearestSquared = squared;
    }
  }
  if (nearest < 0) return;
  PlayerSlot& slot = race->slots[nearest];
  if (slot.info.kind != PK_LOCAL) return;
  PlayObjectHitSound(slot.car);
  // In multiplayer the penalty of 2 travels as a packet instead of being added to the car here.
  // During playback the sound has been played but no new packet is made.
  if (InMultiplayer) {
    if (MprPlayback) return;
    const uint8_t packet[PKT_TIME_PENALTY_SIZE] = {PKT_TIME_PENALTY, 2, slot.info.id, 0};
    AddRacePacket(packet, sizeof packet);
  } else {
    slot.car->AddTimePenalty(2);
  }
}
