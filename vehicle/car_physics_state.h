// CarPhysicsState: what a car's driving step carries from one step to the
// next beside the body's motion: filters, the slipstream wake, controls,
// gears and clutch, lamps, steering, the motion outputs and the distances.
// The step reads these, the definition and the setup, and nothing of the
// drawing or the timing.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "base/float_memo.h"
#include "vehicle/car_controls.h"
#include "vehicle/car_definition.h"

// The car's wake, refreshed every step from its motion.
struct CarWake {
  FloatVec velocity;   // copy of the car's velocity, m/s
  float halfWidth;     // m
  float halfLength;    // m
  float offset;        // backward offset of the wake's centre, m
};

struct CarPhysicsState {
  FloatVec forceFilter{};        // smoothed force, N
  FloatVec angularVelocityFilter{};  // smoothed angular velocity, rad/s
  FloatVec airVelocity{};        // air velocity drag is measured against, m/s
  float airspeed = 0.0f;         // m/s
  CarWake wake{};

  // Step state.
  int32_t stepCounter = 0;       // physics steps taken
  float steeringInertia = 1.0f;
  float steeringDamping = 1.0f;
  float steeringStiffness = 1.0f;
  float shiftTime = 0.6f;        // s
  float upshiftCutTime = 0.6f;   // s
  float blipTime = 0.2f;         // s
  int32_t tractionControl = 0;
  float tractionValues[2] = {0.05f, 10.0f};
  float shiftTimer = 0.0f;       // s
  float cutTimer = 0.0f;         // s
  float blipTimer = 0.0f;        // s
  CarControls controls{};

  // Motion outputs.
  float speed = 0.0f;            // |velocity|, m/s
  FloatVec angularVelocityOut{}; // world, rad/s
  FloatVec acceleration{};       // smoothed, m/s^2
  FloatVec gForce{};
  int32_t gear = 1;              // slot, 1 neutral
  int32_t requestedGear = 1;
  int32_t lightState = 0;
  int32_t indicatorState = 0;

  // Gears and clutch.
  int32_t upLatch = 0;            // shift up held since its change
  int32_t downLatch = 0;          // shift down held since its change
  float brakeCapTimer = 0.0f;     // s
  float shiftPause = 0.0f;        // s, pause after an automatic shift
  float displayTimer = 0.0f;      // s
  int32_t displayTimerOn = 0;
  // Lights.
  uint8_t lightOn[CAR_LIGHT_COUNT] = {};
  int32_t brakeLightsOn = 0;
  int32_t reverseLightsOn = 0;
  int32_t flashOn = 0;
  int32_t headlightsOn = 0;
  int32_t blinkCounter = 0;       // ms of race time within the 1 s blink period
  // Remote bookkeeping.
  int32_t lastPacketStep = 0;
  int32_t stale = 0;
  int32_t outOfWorld = 0;         // 1: the car left the world and is no longer stepped
  // Steering, radians and radians per second.
  float previousSteerTarget = 0.0f;
  float steerTarget = 0.0f;
  float interpolatedSteerTarget = 0.0f;
  float steerTargetRate = 0.0f;
  float steerAngle = 0.0f;
  float steerRate = 0.0f;
  float aligningSum = 0.0f;       // N m, of the present sub-step
  float aligningMean = 0.0f;      // N m, mean over the step
  int32_t turnDirection = 0;      // 0 straight, 1 left, 2 right
  float turnRadius = 0.0f;        // m
  FloatMemo steerTangent;         // tan of the last steer angle (derived)
  float gearboxOutput = 0.0f;     // rad/s of the gearbox output shaft
  // Distances.
  int32_t stepDistance = 0;       // 1/65536 m driven in this step
  int32_t odometer = 0;           // 1/65536 m, wraps at 2048 m
};
