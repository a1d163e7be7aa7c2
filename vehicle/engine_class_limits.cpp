// Engine::ApplyClassLimits: the engine data clamped to the car's class and
// the figures derived from it.
#include <bit>

#include "base/sim_math.h"
#include "vehicle/car_class_presets.h"
#include "vehicle/engine.h"

namespace {

// 104.71 rad/s (1000 rpm) exactly as the single-precision value the idle
// friction ratio is measured at.
const float IDLE_SPEED = std::bit_cast<float>(0x42D16B85u);

constexpr float SPEED_CONSTANT = 4654.0f;
constexpr float TURBO_DRIVE_PER_WATT = 6.711e-7f;
constexpr int SCAN_POINTS = 256;

// A value that is not a number (a short file reads as all ones) is held at
// the lower limit like any value below it.
float Clamp(float v, float lo, float hi) { return !(v >= lo) ? lo : (v > hi ? hi : v); }

}  // namespace

void Engine::ApplyClassLimits(int classIndex) {
  const CarClass& row = GetCarClass(classIndex);

  maximumBoost = Clamp(maximumBoost, 0.0f, 3.0f);
  displacement = Clamp(displacement, row.minDisplacement, row.maxDisplacement);
  if (cylinders < row.minCylinders) cylinders = row.minCylinders;
  if (cylinders > row.maxCylinders) cylinders = row.maxCylinders;

  // Per-cylinder volume and its linear size.
  float v = displacement / static_cast<float>(cylinders);
  float c = SimPow(v, 0.333333f);

  inertia = c * c * inertiaFactor * row.engine3 * displacement;
  frictionCoefficient = displacement * row.engine2 * v;
  peakTorque = row.engine4 * torqueFactor * static_cast<float>(cylinders) * v;

  // Small cylinders rev higher.
  maximumSpeed = SPEED_CONSTANT / c * row.engine1;
  torqueCurveWidth = maximumSpeed * row.extra1;
  peakTorqueSpeed = peakTorqueFraction * maximumSpeed;
  idleFrictionRatio = -FrictionTorque(IDLE_SPEED) / DriveTorque(IDLE_SPEED);

  float turboSpeedRef = 0.4f * maximumSpeed;
  float p = DriveTorque(turboSpeedRef) * TURBO_DRIVE_PER_WATT * turboSpeedRef;
  turboInertia = p * row.aero3;
  turboDrag = p / TURBO_REFERENCE_SPEED;

  // The published figures: the best of 255 speeds below the maximum, with
  // full boost on a turbocharged engine.
  float multiplier = (flags & ENGINE_FLAG_TURBO) ? 1.0f + maximumBoost : 1.0f;
  maximumTorque = 0.0f;
  maximumTorqueSpeed = 0.0f;
  maximumPower = 0.0f;
  maximumPowerSpeed = 0.0f;
  for (int i = 1; i < SCAN_POINTS; ++i) {
    float w = static_cast<float>(i) * maximumSpeed / static_cast<float>(SCAN_POINTS);
    float t = DriveTorque(w) * multiplier + FrictionTorque(w);
    if (t > maximumTorque) {
      maximumTorque = t;
      maximumTorqueSpeed = w;
    }
    if (t * w > maximumPower) {
      maximumPower = t * w;
      maximumPowerSpeed = w;
    }
  }

  clutchTorqueLimit = 2.0f * maximumTorque;
  clutchStiffness = 5.0f * maximumTorque;
}
