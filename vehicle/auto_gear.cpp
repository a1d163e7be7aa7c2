#include "vehicle/auto_gear.h"

#include "vehicle/car.h"

namespace {

constexpr float STALL_SPEED = 78.5325f;  // rad/s
constexpr int32_t GEAR_NEUTRAL = 1;

float Power(const Engine& e, float w) { return w * e.DriveTorque(w); }

}  // namespace

int DecideGearChange(const Car* car) {
  const Engine& e = car->engine;
  const float w = e.speed;
  const int32_t g = car->gear;
  if (w < STALL_SPEED && g > 2 && e.throttle > 0.5f) return 1;
  if (g == GEAR_NEUTRAL || e.clutchEngagement != 1.0f) return 0;
  for (int32_t i = 0; i < car->wheelCount; ++i) {
    const Wheel& wh = car->wheels[i];
    if (!wh.driven) continue;
    if (wh.combinedSlip > wh.peakSlipForAids || !wh.inContact) return 0;
  }
  if (g < 0 || g >= car->gearSlotCount || car->gearRatios[g] == 0.0f) return 0;
  const float p0 = Power(e, w);
  const float q = 1.0f / car->gearRatios[g];
  if (g > 1 && g < car->gearSlotCount - 1 && w > e.maximumPowerSpeed)
    return p0 < Power(e, w * q * car->gearRatios[g + 1]) ? 2 : 0;
  if (car->shiftPause > 0.0f || g < 3 || w >= e.maximumPowerSpeed) return 0;
  const float p1 = Power(e, w * q * car->gearRatios[g - 1]);
  if (p1 > p0) {
    if (e.throttle > 0.95f) return p1 > 1.05f * p0 ? 1 : 0;
    if (g > 3) return Power(e, w * q * car->gearRatios[g - 2]) > p1 ? 1 : 0;
  }
  return 0;
}

void AutoGear(Car* car) {
  const int d = DecideGearChange(car);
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
