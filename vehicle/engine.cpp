// The engine's defaults, resets, torque curves and the two step operations.
#include "vehicle/engine.h"

#include "app/frame_loop.h"
#include "base/sim_math.h"

namespace {

constexpr float CONSTANT_FRICTION_SHARE = 0.015f;
constexpr float TURBO_DRIVE_PER_WATT = 6.711e-7f;
constexpr float TURBO_ACCELERATION = 3000.0f;
// Shared by the over-speed wear and the waste gate, so changing it moves both.
constexpr float THRESHOLD = 0.95f;

}  // namespace

Engine::Engine() {
  // The curves are empty from their own constructors.
  SetDefaults();
}

// Leaves inertia, torqueCurveWidth and clutchStiffness at 0, yet the steps divide by them, so the
// derived figures must be set before the engine is stepped.
void Engine::SetDefaults() {
  flags = 0;
  frictionCoefficient = 0.0f;
  idleFrictionRatio = 0.0f;
  inertia = 0.0f;
  displacement = 2800.0f;
  cylinders = 4;
  layout = ENGINE_LAYOUT_INLINE;
  maximumBoost = 1.0f;
  torqueFactor = 1.0f;

  lineLength[0] = 0.7f;
  lineLength[1] = 0.5f;
  lineLength[2] = 0.3f;
  lineFeedback[0] = 0.7f;
  lineFeedback[1] = 0.6f;
  lineFeedback[2] = 0.2f;
  lengthModulation[0] = 1.3f;
  lengthModulation[1] = 0.8f;
  lengthModulation[2] = 0.2f;
  lowPass = 0.5f;
  shaperStartSlope = 6.0f;
  shaperEndSlope = 0.0f;
  shapingKind = 1;
  softLimit = 10.0f;
  turboWhineSmoothing = 0.5f;
  driveWhineSmoothing1 = 0.5f;
  driveWhineSmoothing2 = 0.5f;

  clutchTorqueLimit = 0.0f;
  clutchStiffness = 0.0f;
  driveRatio = 25.0f;
  clutchTorque = 0.0f;

  peakTorque = 0.0f;
  maximumSpeed = 0.0f;
  peakTorqueFraction = 0.666667f;
  inertiaFactor = 1.0f;
  peakTorqueSpeed = 0.0f;
  torqueCurveWidth = 0.0f;
  turboInertia = 0.0f;
  turboDrag = 0.0f;
  maximumPower = 0.0f;
  maximumPowerSpeed = 0.0f;
  maximumTorque = 0.0f;
  maximumTorqueSpeed = 0.0f;

  load = 0.0f;
  speedRatio = 0.0f;
  grainNoiseFactor = 0.3f;
  engineGain = 0.5f;
  turboWhineGain = 0.02f;
  pulseGainFactor = 0.1f;
  driveWhineGain1 = 0.1f;
  driveWhineGain2 = 0.1f;
  pulseFactors[0] = 1.839f;
  pulseFactors[1] = 0.717f;
  pulseFactors[2] = 1.317f;
  pulseFactors[3] = 0.127f;
  gainScale = 1.0f;
  for (int i = 0; i < ENGINE_SOUND_CURVES; ++i) {
    // Advances the shared RandomSeed, so each engine built changes the numbers that later users
    // draw. A seed of 1 gives 6, then 31.
    RandomSeed = (RandomSeed * 5 + 1) & 0xffff;
    curveSeeds[i] = static_cast<int16_t>(RandomSeed);
  }
  ResetRunningState();
  ResetHealth();
}

// Leaves health alone, so an engine keeps its wear when only its running state is reset.
void Engine::ResetRunningState() {
  throttle = 0.05f;
  crankAngle = 0.0f;
  speed = 0.0f;
  turboSpeed = 0.0f;
  boost = 0.0f;
  displayedBoost = 0.0f;
  manifoldGauge = 0.0f;
  running = 0;
  clutchAngle = 0.0f;
  clutchTorque = 0.0f;
  cylinderIndex = 0;
  clutchEngagement = 1.0f;
}

void Engine::ResetHealth() { health = 1.0f; }

void Engine::Start() {
  running = 1;
  if (speed < ENGINE_START_SPEED) speed = ENGINE_START_SPEED;
}

void Engine::Stop() { running = 0; }

// Gives the full peak torque at peakTorqueSpeed and half of it one torqueCurveWidth to either
// side.
float Engine::DriveTorque(float w) const {
  float x = (w - peakTorqueSpeed) * (1.0f / torqueCurveWidth);
  return peakTorque / (x * x + 1.0f);
}

float Engine::FrictionTorque(float w) const {
  float constant = CONSTANT_FRICTION_SHARE * peakTorque;
  if (w > 0.0f) return -constant - frictionCoefficient * w * w;
  return constant + frictionCoefficient * w * w;
}

// Uses the stored boost and throttle, so both must be up to date before the call.
float Engine::CombustionTorque(float* effective) {
  float pm = (boost + 1.0f) * throttle;
  manifoldGauge = pm - 1.0f;
  float hf = (health + 1.0f) * 0.5f;
  float tc = DriveTorque(speed) * pm * hf;
  *effective = running ? tc * hf * health : 0.0f;
  return tc;
}

// Both angles shift by the same amount, which keeps the clutch twist and so its torque unchanged.
// One call takes off at most one 64 pi span.
void Engine::WrapAngles() {
  if (crankAngle > CRANK_ANGLE_LIMIT) {
    crankAngle -= CRANK_ANGLE_TURN;
    clutchAngle -= CRANK_ANGLE_TURN;
  } else if (crankAngle < -CRANK_ANGLE_LIMIT) {
    crankAngle += CRANK_ANGLE_TURN;
    clutchAngle += CRANK_ANGLE_TURN;
  }
}

float Engine::StepFree(float dt) {
  float te;
  float tc = CombustionTorque(&te);
  // The clutch torque is the one stored by the last UpdateClutchTorque; it loads the engine when
  // positive.
  float tau = FrictionTorque(speed) - clutchTorque + te;

  float w = speed + tau / inertia * dt;
  if (w <= 0.0f) w = 0.0f;
  speed = w;

  // Over-speed wear: the only limit on the engine's speed is that it
  // destroys itself.
  float m = THRESHOLD * maximumSpeed;
  // With maximumSpeed 600 wear starts above 570; at 627 the excess is 0.1 and health falls by 0.01
  // per second.
  if (w > m) {
    float over = (w - m) / m;
    health -= dt * (over * over);
    if (health < 0.0f) health = 0.0f;
  }

  crankAngle += w * dt;
  WrapAngles();

  if (flags & ENGINE_FLAG_TURBO) {
    float u = maximumBoost * turboSpeed / TURBO_REFERENCE_SPEED;
    boost = u;
    // The waste gate opens over the last 5% below the maximum boost.
    float g;
    if (u > maximumBoost) {
      g = 1.0f;
    } else {
      // With maximumBoost 1, a boost of 0.975 gives g = 0.025 / 0.05 = 0.5. At maximumBoost 0, u
      // is 0 as well, so the test avoids dividing by zero.
      float c = THRESHOLD * maximumBoost;
      g = u > c ? (u - c) / (maximumBoost - c) : 0.0f;
    }
    float drag = turboDrag * turboSpeed;
    // At g = 1 the drive from the engine drops out and only drag remains, so the turbo slows down.
    turboSpeed += dt * TURBO_ACCELERATION *
                  ((w * tc * TURBO_DRIVE_PER_WATT - drag) * (1.0f - g) - drag) / turboInertia;
  }
  return tau;
}

void Engine::StepCoupled() {
  if (flags & ENGINE_FLAG_TURBO) {
    // Must come before CombustionTorque, which reads boost.
    turboSpeed = TURBO_REFERENCE_SPEED * throttle;
    boost = maximumBoost * throttle;
  }
  float te;
  CombustionTorque(&te);
  float tauE = FrictionTorque(speed) + te;
  WrapAngles();
  // Taken from the wrapped crank angle. With tauE 200 and stiffness 1000 the clutch sits 0.2 rad
  // behind, so UpdateClutchTorque gets 200 back, subject to its limit.
  clutchAngle = crankAngle - tauE / clutchStiffness;
}

float Engine::UpdateClutchTorque() {
  if (driveRatio == 0.0f) {
    clutchTorque = 0.0f;
    return 0.0f;
  }
  float s = (crankAngle - clutchAngle) * clutchStiffness;
  float limit = clutchEngagement * clutchTorqueLimit;
  // With stiffness 1000, limit 400 and a twist of 0.5 rad, s is 500; the clutch angle moves on 0.1
  // rad, leaving a twist of 0.4 that carries exactly 400.
  if (s > limit) {
    clutchTorque = limit;
    clutchAngle += (s - limit) / clutchStiffness;
  } else if (s < -limit) {
    clutchTorque = -limit;
    clutchAngle -= (-limit - s) / clutchStiffness;
  } else {
    clutchTorque = s;
  }
  return clutchTorque;
}

float Engine::OutputTorque() { return UpdateClutchTorque() * driveRatio; }

// Reads the stored torque without updating it, so UpdateClutchTorque or OutputTorque has to run
// first in a step.
float Engine::ClutchReaction() const { return -clutchTorque; }

void Engine::GetRevDialRange(int32_t* out) const {
  // The factor turns rad/s into thousands of rpm: 680 rad/s is 6.49, so n is 6 and the dial ends
  // at 7.
  int32_t n = static_cast<int32_t>(maximumSpeed * 0.0095493048f);
  out[0] = n + 1;
  out[2] = n;
}

float Engine::GetMass() const { return displacement * 0.05f; }

void Engine::GetBlockSize(float* out, int swapXY) const {
  // Lengths grow with the cube root of displacement: 2800 cc gives c of about 14.1, so an inline
  // block is about 0.23 by 0.48 by 0.25 m.
  float c = SimPow(displacement, 0.333333f);
  if (layout == ENGINE_LAYOUT_FLAT) {
    out[0] = 0.032f * c;
    out[1] = 0.026f * c;
    out[2] = 0.012f * c;
  } else if (layout == ENGINE_LAYOUT_V) {
    out[0] = 0.024f * c;
    out[1] = 0.026f * c;
    out[2] = 0.016f * c;
  } else {
    out[0] = 0.016f * c;
    out[1] = 0.034f * c;
    out[2] = 0.018f * c;
  }
  if (swapXY) {
    float x = out[0];
    out[0] = out[1];
    out[1] = x;
  }
}
