// Placing a car on the ground: reset, heading, height above the ground and
// the push away from walls at its corners.
#include "base/sim_math.h"
#include "vehicle/car.h"
#include "vehicle/physics_contact.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/world_link.h"

namespace {

constexpr int kPlacementPasses = 12;
constexpr Fixed kTwoMetres = 2 << 16;

FloatVec Normalised(FloatVec v) {
  float length = LengthOf(v);
  return length > 0.0f ? v * (1.0f / length) : v;
}

// The columns of the orientation (right, forward, up) set from three axes.
void SetColumns(FloatMatrix* m, FloatVec right, FloatVec forward, FloatVec up) {
  *m = FloatMatrix{{right.x, forward.x, up.x, right.y, forward.y, up.y, right.z, forward.z, up.z}};
}

// (v x f) >> 16 per axis, v in 1/65536 m and f a 16.16 fraction.
FixedVec ScaleByFraction(const FixedVec& v, int64_t f) {
  return FixedVec{static_cast<Fixed>((static_cast<int64_t>(v.x) * f) >> 16),
                  static_cast<Fixed>((static_cast<int64_t>(v.y) * f) >> 16),
                  static_cast<Fixed>((static_cast<int64_t>(v.z) * f) >> 16)};
}

}  // namespace

void Car::PlaceOnGround(float heading, int probeFlag) { Place(heading, probeFlag, 1); }

void Car::PlaceOnNoGround(float heading) { Place(heading, 0, 0); }

void Car::Place(float heading, int probeFlag, int onGround) {
  // Motion and transient state: everything the last drive left in the
  // car's step goes back to what a new car has, so that a car placed for a
  // start drives exactly as one just made.
  disabled = 0;
  outOfWorld = 0;
  forceFilter = angularVelocityFilter = airVelocity = FloatVec{0.0f, 0.0f, 0.0f};
  airspeed = 0.0f;
  wake = CarWake{};
  ResetMotion();
  force = torque = FloatVec{0.0f, 0.0f, 0.0f};
  stepDistance = 0;
  lapDisplayCountdown = 0;
  shiftTimer = cutTimer = blipTimer = 0.0f;
  upLatch = downLatch = 0;
  brakeCapTimer = shiftPause = 0.0f;
  displayTimer = 0.0f;
  displayTimerOn = 0;
  angularVelocityOut = acceleration = gForce = FloatVec{0.0f, 0.0f, 0.0f};
  speed = 0.0f;
  gear = requestedGear = 1;
  gearboxOutput = 0.0f;
  // The steering: the first step after the placement sweeps the wheel from
  // the previous target to the new one, so a target left over from the
  // last drive would turn the wheels of a car that is told to go straight.
  steerAngle = steerRate = 0.0f;
  steerTarget = previousSteerTarget = interpolatedSteerTarget = steerTargetRate = 0.0f;
  turnDirection = 0;
  turnRadius = 0.0f;
  aligningSum = aligningMean = 0.0f;

  // Heading about z.
  float c = SimCos(heading);
  float s = SimSin(heading);
  orientation = FloatMatrix{{c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f}};
  engine.ResetRunningState();

  // The lowest tyre below the centre of mass.
  float d = 0.0f;
  for (int32_t i = 0; i < wheelCount; ++i) {
    const Axle& axle = axles[wheels[i].axleIndex ? 1 : 0];
    float below = centre.z - wheels[i].rideHeight + axle.tyreRadius;
    if (below > d) d = below;
  }
  const Fixed lift = SimRound((d + 0.05f) * 65536.0f);

  // Settle on the ground and push clear of walls.
  for (int pass = 0; pass < kPlacementPasses; ++pass) {
    // Held sums: a definition's extreme sizes leave the car at the edge of
    // the range rather than wrapping round.
    position.z = AddHeld(onGround ? WorldGroundHeight(position.x, position.y, position.z, probeFlag) : 0, lift);

    FixedVec point{position.x, position.y, AddHeld(position.z, -kTwoMetres)};
    FixedVec down{0, 0, -2 * kTwoMetres};
    WorldProbeHit hit;
    if (onGround && ProbeWorldObjects(&point, &down, &hit)) {
      FloatVec n{hit.normal[0], hit.normal[1], hit.normal[2]};
      FloatVec forward{orientation.m[1], orientation.m[4], orientation.m[7]};
      FloatVec right = Normalised(Cross(forward, n));
      forward = Cross(n, right);
      SetColumns(&orientation, right, forward, n);
    }

    FixedVec shift{0, 0, 0};
    int hits = 0;
    for (int corner = 0; corner < 4; ++corner) {
      FloatVec local{corner & 1 ? -halfWidth : halfWidth, corner & 2 ? -frontExtent : frontExtent, 0.0f};
      FixedVec offset = ToFixed(MulVec(orientation, local));
      FixedVec at = AddHeld(position, offset);
      WorldProbeHit wall;
      if (!onGround || !ProbeWorldObjects(&at, &offset, &wall)) continue;
      ++hits;
      int64_t f = wall.depth;
      FixedVec back = ScaleByFraction(offset, f + f / 16);
      shift.x -= back.x;
      shift.y -= back.y;
    }
    position.x = AddHeld(position.x, shift.x);
    position.y = AddHeld(position.y, shift.y);
    if (!hits) break;
  }
  predictedOrientation = orientation;
  predictedPosition = position;

  // The rest of the state.
  const FloatVec metres = ToMetres(position);
  const float at[3] = {metres.x, metres.y, metres.z};
  for (int i = 0; i < 3; ++i) {
    viewSmoothing[i] = SmoothValue{};
    viewSmoothing[i].value = viewSmoothing[i].target = viewSmoothing[i].startValue = at[i];
  }
  lookSmoothing = SmoothValue{};
  steerFilter = brakeFilter = handbrakeFilter = 0.0f;
  controls.Reset();
  for (int i = 0; i < CAR_LIGHT_COUNT; ++i) SetLight(i, 0);
  lightState = indicatorState = 0;
  brakeLightsOn = reverseLightsOn = flashOn = headlightsOn = 0;
  blinkCounter = 0;
  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& w = wheels[i];
    w.Reset();
    // What the wheel's reset keeps of a drive and the next step reads
    // before it writes it: the slip the shift decision and the driving
    // aids look at, the anti-roll and differential torques a wheel without
    // a partner never renews, the contact size and the last tyre mark.
    w.combinedSlip = 0.0f;
    w.antiRollForce = 0.0f;
    w.differentialTorque = 0.0f;
    w.contactSizeFactor = 0.0f;
    w.lastMarkPoint = FixedVec{0, 0, 0};
  }
  pathOffset = 0.0f;
  lane = 0;
  coarseStep = static_cast<uint8_t>(remote);
  controlBudget = 0;
  aiLaunch = 0;
  ClearNearbyObjects();
}
