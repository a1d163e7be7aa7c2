// A player's option flags copied into the car.
#include "vehicle/car.h"

int Car::ApplyPlayerFlags(uint16_t playerFlags) {
  int swap = playerFlags & 0x1;
  // A driver seated less than 0.2 from the middle has no side to swap, so the bit is ignored.
  if (driverPosition.x < 0.2f && driverPosition.x > -0.2f) swap = 0;
  const bool changed = swap != sideSwap;
  sideSwap = swap;
  if (changed && body) ApplySetup();
  constexpr int32_t kOptions = DRIVE_GEAR_CUT | DRIVE_BLIP | DRIVE_AUTO_SHIFT | DRIVE_AUTO_CLUTCH |
                               DRIVE_FLEXIBLE_STEER | DRIVE_BRAKE_HELP | DRIVE_TRACTION_HELP;
  // Only the listed bits follow the player; the car's other driving options stay.
  drivingOptions = (drivingOptions & ~kOptions) | (playerFlags & kOptions);
  UpdateSteeringFeel();
  return playerFlags & DRIVE_BRAKE_HELP;
}
