// The car's checksum of the values that decide how it drives, and the
// report of the distance a local player drove.
#include <cstring>

#include "base/crc32.h"
#include "net/packet_to_master.h"
#include "base/game_kind.h"
#include "race/race.h"
#include "vehicle/car.h"
#include "vehicle/grip_table.h"

namespace {

// The exact bit pattern enters the sum, so 0.0 and -0.0 give different results.
uint32_t AddFloat(uint32_t crc, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return AddCrcInt(crc, bits);
}

}  // namespace

// Each value is chained onto the sum so far, starting from the caller's, so the order of these
// calls is part of the result: moving one changes the checksum of an unchanged car.
uint32_t Car::ComputeChecksum(uint32_t crc) const {
  crc = AddFloat(crc, mass);
  crc = AddFloat(crc, static_cast<float>(driveType));
  crc = AddFloat(crc, drivetrainEfficiency);
  crc = AddFloat(crc, drag);
  crc = AddFloat(crc, downforce);
  for (int a = 0; a < 2; ++a) {
    const Axle& axle = axles[a];
    crc = AddFloat(crc, a == 0 ? rearTorqueFactor : frontTorqueFactor);
    crc = AddFloat(crc, axle.tyreWidth);
    crc = AddFloat(crc, axle.aspectRatio);
    crc = AddFloat(crc, axle.rimRadius);
    crc = AddFloat(crc, axle.sizeTerm);
    int tyre = axle.tyreType;
    // Falls back to row 0 as PrepareContacts does, so the grips summed are those the wheels use.
    if (tyre < 0 || tyre >= GRIP_TYRE_TYPES) tyre = 0;
    for (int k = 0; k < GRIP_SURFACE_KINDS; ++k) crc = AddFloat(crc, GripTable[tyre].grip[k]);
  }
  crc = AddFloat(crc, engine.frictionCoefficient);
  crc = AddFloat(crc, engine.inertia);
  crc = AddFloat(crc, engine.peakTorque);
  crc = AddFloat(crc, engine.peakTorqueSpeed);
  crc = AddFloat(crc, engine.torqueCurveWidth);
  if (engine.flags & 1) crc = AddFloat(crc, engine.maximumBoost);
  return crc;
}

static bool DistanceIsReported(const PlayerSlot* slot) {
  return InMultiplayer && !MprPlayback && slot && slot->info.kind == PK_LOCAL;
}

void Car::ReportDistance(const PlayerSlot* slot) {
  if (!DistanceIsReported(slot)) return;
  // The odometer counts 1/65536 m: 200000 gives 3 whole metres. It is zeroed before the test for
  // short distances, so those 3 m are dropped, not carried over.
  const uint32_t m = static_cast<uint32_t>(odometer) >> 16;
  odometer = 0;
  if (m < 4) return;
  SendToMaster(m >= 2048 ? TO_MASTER_LONG_REST : static_cast<uint16_t>(m));
}

// Called by ApplyDisplacement when the odometer wraps at 2048 m. The first slot holding this car
// ends the search, whether or not its distance is reported.
void Car::ReportFullStretch(uint16_t metres) {
  if (!CurrentRace) return;
  for (int i = 0; i < CurrentRace->playerCount && i < RACE_MAX_PLAYERS; ++i) {
    const PlayerSlot& slot = CurrentRace->slots[i];
    if (slot.car != this) continue;
    if (DistanceIsReported(&slot)) SendToMaster(metres);
    return;
  }
}
