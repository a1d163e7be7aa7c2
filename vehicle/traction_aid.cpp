#include "vehicle/traction_aid.h"

#include "vehicle/car_class_presets.h"
#include "vehicle/car.h"
#include "vehicle/physics_float_ops.h"

namespace {

constexpr int32_t GEAR_NEUTRAL = 1;
constexpr int32_t GEAR_FIRST = 2;
constexpr float HELP_SPEED = 5.0f;       // m/s, brake help and AI brake act above it
constexpr float BRAKE_CAP_TIME = 0.2f;   // s

// A driven axle that slides (and, when needReverse, has a wheel pulling back).
bool DrivenAxleSlides(int32_t mask, const AxleSlipFlags& f, bool needReverse) {
  for (int a = 0; a < 2; ++a) {
    if (!(mask & (1 << a)) || !f.sliding[a]) continue;
    if (!needReverse || !f.noReverseTorque[a]) return true;
  }
  return false;
}

}  // namespace

AxleSlipFlags ComputeAxleSlipFlags(const Car* car, float s) {
  AxleSlipFlags f{{1, 1}, {1, 1}};
  for (int32_t i = 0; i < car->wheelCount; ++i) {
    const Wheel& w = car->wheels[i];
    if (!w.inContact) continue;
    const int a = w.axleIndex ? 1 : 0;
    if (w.combinedSlip < s * w.peakSlipForAids) f.sliding[a] = 0;
    if (w.treadTorque < 0.0f) f.noReverseTorque[a] = 0;
  }
  return f;
}

int32_t DrivenAxleMask(const Car* car) {
  int32_t mask = 0;
  for (int32_t i = 0; i < car->wheelCount; ++i)
    if (car->wheels[i].driven) mask |= car->wheels[i].axleIndex ? 2 : 1;
  return mask;
}

void TractionAid(Car* car, float s, float* /*brake*/, float* throttle, int32_t brakeHelp, int32_t throttleHelp) {
  const AxleSlipFlags f = ComputeAxleSlipFlags(car, s);
  if (brakeHelp && (f.sliding[0] || f.sliding[1]) && car->speed > HELP_SPEED && car->brakeCapTimer == 0.0f)
    car->brakeCapTimer = BRAKE_CAP_TIME;
  if (!throttleHelp || !(*throttle > 0.0f)) return;
  const int32_t mask = DrivenAxleMask(car);
  const int32_t g = car->gear;
  if (g == GEAR_NEUTRAL) return;
  if (g == GEAR_FIRST) {
    if (car->engine.speed > car->engine.maximumPowerSpeed && DrivenAxleSlides(mask, f, false)) *throttle = 0.0f;
    return;
  }
  if (DrivenAxleSlides(mask, f, true)) *throttle = 0.0f;
}

void Car::AiTractionAid(float s, float* brake, float* throttle, FloatVec direction) {
  const float entryThrottle = *throttle;
  const AxleSlipFlags f = ComputeAxleSlipFlags(this, s);
  // Travel direction.
  const FloatVec forward{orientation.m[1], orientation.m[4], orientation.m[7]};
  FloatVec v = forward;
  if (speed > 0.01f) v = FloatVec{velocity.x / speed, velocity.y / speed, velocity.z / speed};
  // Brake eased while sliding, most when travelling along the car.
  if ((f.sliding[0] || f.sliding[1]) && speed > HELP_SPEED) {
    float k = 1.0f - Dot(forward, v);
    if (k < 0.5f) k = 0.5f;
    if (k > 1.0f) k = 1.0f;
    *brake *= k;
  }
  // The launch ends once the engine passes its maximum-power speed.
  const float w = engine.speed;
  if (w > engine.maximumPowerSpeed) aiLaunch = 0;
  // With the throttle open: out of neutral into first; in gear, no throttle
  // while a driven axle slides beyond its limit; a slow start in first
  // begins the launch.
  if (*throttle > 0.0f && !aiLaunch) {
    const int32_t mask = DrivenAxleMask(this);
    const uint16_t oldUp = controls.item[CC_SHIFT_UP];
    controls.item[CC_SHIFT_UP] = 0;
    controls.item[CC_SHIFT_DOWN] = 0;
    // The direction-dependent slip test of first gear and the upper gears.
    auto limitedSlides = [&](bool needReverse) {
      float d = Dot(direction, v);
      if (d < 0.0f) d = 0.0f;
      const float t = 1.0f - d;
      if (!(t > 0.001f)) return false;
      const FloatVec& av = angularVelocityOut;
      const float spin2 = Dot(av, av);
      const float widen = 1.0f + 0.001f / ((4.0f * spin2 + 1.0f) * t * t);
      AxleSlipFlags g{{1, 1}, {1, 1}};
      for (int32_t i = 0; i < wheelCount; ++i) {
        const Wheel& wh = wheels[i];
        if (!wh.inContact) continue;
        const int a = wh.axleIndex ? 1 : 0;
        if (wh.combinedSlip < s * wh.peakSlipForAids * widen) g.sliding[a] = 0;
        if (wh.treadTorque < 0.0f) g.noReverseTorque[a] = 0;
      }
      return DrivenAxleSlides(mask, g, needReverse);
    };
    if (gear == GEAR_NEUTRAL) {
      if (oldUp == 0) controls.item[CC_SHIFT_UP] = 1;
    } else if (gear == GEAR_FIRST && w <= engine.maximumPowerSpeed) {
      if (w >= 0.5f * engine.maximumTorqueSpeed) {
        if (limitedSlides(false)) *throttle = 0.0f;
      } else if (carClass >= 0 && carClass < CAR_CLASS_COUNT && CarClassPresets[carClass].noReverse == 0) {
        aiLaunch = 1;
      }
    } else if (gear == GEAR_FIRST) {
      if (DrivenAxleSlides(mask, f, false)) *throttle = 0.0f;
    } else {
      if (limitedSlides(true)) *throttle = 0.0f;
    }
  }
  // Launch: both shift buttons held with the throttle of entry.
  if (aiLaunch) {
    controls.item[CC_SHIFT_UP] = 1;
    controls.item[CC_SHIFT_DOWN] = 1;
    *throttle = entryThrottle;
  }
}
