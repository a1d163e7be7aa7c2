#include "vehicle/auto_gear.h"

#include "vehicle/car.h"

namespace {

constexpr float STALL_SPEED = 78.5325f;  // rad/s
constexpr int32_t GEAR_NEUTRAL = 1;
constexpr int32_t GEAR_FIRST = 2;

}  // namespace

float ShiftPower(const Engine& e, float w) {
  const float b = (e.flags & 1) ? e.maximumBoost : 0.0f;
  return (e.FrictionTorque(w) + e.DriveTorque(w) * (1.0f + b)) * w;
}

int Car::DecideGearChange() const {
  const Engine& e = engine;
  const float w = e.speed;
  const int32_t g = gear;
  // A bogging engine in third or above shifts down under throttle.
  if (w < STALL_SPEED && g > GEAR_FIRST && e.throttle > 0.5f) return 1;
  // Neutral or a slipping clutch: keep.
  if (g == GEAR_NEUTRAL || e.clutchEngagement != 1.0f) return 0;
  // A driven wheel sliding or in the air: keep.
  for (int32_t i = 0; i < wheelCount; ++i) {
    const Wheel& wh = wheels[i];
    if (!wh.driven) continue;
    if (wh.combinedSlip > wh.peakSlipForAids || !wh.inContact) return 0;
  }
  // A slot outside the gearbox or without a ratio has no neighbours to weigh.
  if (g < 0 || g >= gearSlotCount || gearRatios[g] == 0.0f) return 0;
  // The power the engine gives in this gear at this speed.
  const float p0 = ShiftPower(e, w);
  const float q = 1.0f / gearRatios[g];
  // Upshift past the maximum-power speed when the next gear gives more.
  if (g > GEAR_NEUTRAL && g < gearSlotCount - 1 && w > e.maximumPowerSpeed)
    return p0 < ShiftPower(e, w * q * gearRatios[g + 1]) ? 2 : 0;
  // No downshift during a shift pause, from the lowest gears or at maximum-power speed.
  if (shiftPause > 0.0f || g < 3 || w >= e.maximumPowerSpeed) return 0;
  // Downshift when the gear below gives clearly more power.
  const float p1 = ShiftPower(e, w * q * gearRatios[g - 1]);
  if (p1 > p0) {
    if (e.throttle > 0.95f) return p1 > 1.05f * p0 ? 1 : 0;
    if (g > 3) return ShiftPower(e, w * q * gearRatios[g - 2]) > p1 ? 1 : 0;
  }
  return 0;
}

void AutoGear(Car* car) {
  // The decision never leaves neutral, and a car is put into neutral
  // whenever it is placed (on the grid, in the pits, back on the track).
  // So a driver who presses the throttle there, holds no shift button and
  // selects no gear directly gets first gear, the clutch taking it up over
  // the shift time as after any automatic change.
  const uint16_t* item = car->controls.item;
  if (car->gear == GEAR_NEUTRAL && item[CC_THROTTLE] != 0 && item[CC_SHIFT_UP] == 0 && item[CC_SHIFT_DOWN] == 0 &&
      item[CC_GEAR] == 255) {
    car->gear = car->ClampGear(GEAR_FIRST);
    car->shiftTimer = car->shiftTime;
    car->requestedGear = car->gear;
    return;
  }
  const int d = car->DecideGearChange();
  if (d == 1) {
    car->shiftTimer = car->shiftTime;
    car->gear = car->ClampGear(car->gear - 1);
    car->blipTimer = car->blipTime;
  } else if (d == 2) {
    car->gear = car->ClampGear(car->gear + 1);
    car->cutTimer = car->upshiftCutTime;
    car->shiftTimer = car->shiftTime;
    car->shiftPause = 1.0f;
  }
  car->requestedGear = car->gear;
}
