// A remote car's position packet: whether and how finely the car is
// simulated, the controls and state it takes over, the pose correction and
// the catch-up re-simulation from the packet's step to the present, and on
// the first packet the start of path progress.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/program_mode.h"
#include "vehicle/car.h"
#include "vehicle/decoded_position.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/race_link.h"
#include "vehicle/world_link.h"

namespace {

constexpr int32_t STALE_STEPS = 150;
constexpr float MAX_PACKET_SPEED = 200.0f;  // m/s
constexpr float NEAR_GAP = 4.0f;            // m
constexpr float CLOSE_GAP = 60.0f;          // m
constexpr float COARSE_ALONE = 60.0f;       // m
constexpr float COARSE_STEP = 7.5f;         // m per place left of 8
constexpr int32_t PARKED_OFFSET = 0x1000;   // 1/16 m
constexpr float PARKED_SPEED = 0.1f;        // m/s
constexpr int32_t REMOTE_HEAT_WHEELS = 16;  // more wheels than any car has

float HorizontalDistance(const Car* a, const Car* b) {
  const FloatVec d = FixedDifference(a->position, b->position);
  return SimSqrt(d.x * d.x + d.y * d.y);
}

bool Finite(FloatVec v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float ClampSpeed(float v) {
  if (v > MAX_PACKET_SPEED) return MAX_PACKET_SPEED;
  if (v < -MAX_PACKET_SPEED) return -MAX_PACKET_SPEED;
  return v;
}

// Whether a local car of the race is near enough for this car to matter.
bool NearALocalCar(const Car* car) {
  for (int i = 0, slots = RaceSlotCount(); i < slots; ++i) {
    const Car* other = RaceSlotCar(i);
    if (!other || other == car || other->remote) continue;
    const float gap = LengthOf(FixedDifference(other->position, car->position)) - other->radius - car->radius;
    if (gap < NEAR_GAP) return true;
    const float closing = other->speed + car->speed;
    if (gap < CLOSE_GAP && closing > 0.0f && gap / closing < 1.0f) return true;
  }
  return false;
}

}  // namespace

uint8_t Car::CoarseStepFrom(const Car* viewed) const {
  if (!viewed || viewed == this) return 0;
  const float d = HorizontalDistance(this, viewed);
  if (d > COARSE_ALONE) return 1;
  int count = 0;
  for (int i = 0, slots = RaceSlotCount(); i < slots && count < 7; ++i) {
    const Car* other = RaceSlotCar(i);
    if (!other || other == viewed) continue;
    if (HorizontalDistance(other, viewed) < COARSE_ALONE) ++count;
  }
  const int n = 8 - count;
  return d > COARSE_STEP * static_cast<float>(n) ? 1 : 0;
}

void Car::ApplyPosition(const DecodedPosition& p, int32_t packetStep, int isViewedCar) {
  const bool graphics = ProgramMode == MODE_NORMAL;
  // Stale, or decide whether the car is simulated.
  const int32_t behind = stepCounter - packetStep;
  if (behind > STALE_STEPS) {
    stale = 1;
    secondsSincePacket = static_cast<float>(behind) * 0.01f;
    collides = 0;
    forceSimulation = 0;
  } else {
    stale = 0;
    if (!graphics) {
      collides = 1;
    } else {
      collides = 0;
      if (forceSimulation || isViewedCar || RaceCameraDetached() || NearALocalCar(this)) collides = 1;
      forceSimulation = 0;
    }
    // Coarse step.
    coarseStep = (graphics && !RaceFreeViewActive()) ? CoarseStepFrom(RaceViewedCar()) : 0;
  }
  // Gear, kept within the car's slots.
  int32_t g = p.gear;
  if (g >= gearSlotCount) g = gearSlotCount - 1;
  if (g != gear) {
    const bool autoClutch = (drivingOptions & DRIVE_AUTO_CLUTCH) != 0;
    if (autoClutch) {
      if (g < gear && g > 1) blipTimer = blipTime;
      if (g > gear) cutTimer = upshiftCutTime;
      shiftTimer = shiftTime;
    }
    gear = requestedGear = g;
  }
  // Indicators.
  if (p.indicatorMode == 0 && indicatorState != 0) {
    SetLight(3, 0);
    SetLight(4, 0);
  }
  indicatorState = p.indicatorMode;
  // Controls.
  controls.item[CC_STEER] = p.steer;
  controls.item[CC_THROTTLE] = static_cast<uint16_t>(p.throttle * 256);
  controls.item[CC_BRAKE] = static_cast<uint16_t>(p.brake * 256);
  controls.item[CC_LOOK] = static_cast<uint16_t>(p.look);
  controls.item[CC_CLUTCH] = static_cast<uint16_t>(p.clutch * 65535 / 3);
  controls.item[CC_HANDBRAKE] = static_cast<uint16_t>(p.handbrake * 65535 / 3);
  outOfWorld = p.outOfWorld;
  lapTimingState = p.timingState;
  if (p.timingState == 0 && !lineFlag) lineFlag = 1;
  // Headlights.
  if (p.headlights != headlightsOn) {
    headlightsOn = p.headlights;
    SetLight(1, headlightsOn);
    SetLight(2, headlightsOn);
  }
  // Steering.
  if (!graphics) {
    steerRate = steerTarget = previousSteerTarget = interpolatedSteerTarget = steerAngle = 0.0f;
  } else {
    const float a = SteerAngleFromControl(p.steer);
    if (a != steerTarget) {
      previousSteerTarget = interpolatedSteerTarget = steerTarget = steerAngle = a;
      steerRate = 0.0f;
    }
  }
  // Engine and turbo.
  engine.speed = p.engineSpeed;
  engine.turboSpeed = p.turboSpeed;
  // Pose.
  bool corrected = false;
  // The offsets are taken in 64 bits: a packet's position may lie anywhere
  // in the fixed-point range, as far from the car as the range allows.
  const auto near = [](int32_t a, int32_t b) { return std::llabs(int64_t{a} - b) <= PARKED_OFFSET; };
  const bool parked = near(position.x, p.position.x) && near(position.y, p.position.y) &&
                      near(position.z, p.position.z) && p.speed <= PARKED_SPEED;
  if (!parked) {
    const float fl = LengthOf(p.forward);
    const FloatVec f = fl > 0.0f ? p.forward * (1.0f / fl) : FloatVec{0.0f, 0.0f, 0.0f};
    const FloatVec upRaw = Cross(p.right, f);
    const float ul = LengthOf(upRaw);
    const bool usable = std::isfinite(p.speed) && std::isfinite(p.angularMomentum) && fl > 0.001f && ul > 0.001f &&
                        Finite(p.velocityDirection) && Finite(p.angularMomentumDirection);
    if (usable) {
      const FloatVec u = upRaw * (1.0f / ul);
      const FloatVec r = Cross(f, u);
      orientation = FloatMatrix{{r.x, f.x, u.x, r.y, f.y, u.y, r.z, f.z, u.z}};
      predictedOrientation = orientation;
      position = predictedPosition = p.position;
      speed = ClampSpeed(p.speed);
      velocity = p.velocityDirection * speed;
      angularMomentum = p.angularMomentumDirection * p.angularMomentum;
      angularVelocityOut = AngularVelocity(&orientation);
      for (int32_t i = 0; i < wheelCount && i < 4; ++i) {
        Wheel& w = wheels[i];
        w.angularVelocity = p.wheelAngularVelocity[i];
        w.compression = static_cast<float>(p.wheelCompression[i]) / 255.0f * w.maximumTravel;
        w.compressionRate = 0.0f;
        w.penetration = 0.0f;
      }
      corrected = true;
    }
  }
  // The packet is kept as the last one applied.
  lastPacketStep = stepCounter;
  for (int i = 0; i < POSITION_PACKET_SIZE; ++i) lastPacket[i] = p.bytes[i];
  // Catch up from the packet's step to the present.
  if (behind > 0) {
    secondsSincePacket = static_cast<float>(behind) * 0.01f;
    if (corrected && collides) {
      if (graphics) {
        ResimulatingRemoteCar = 1;
        float heats[REMOTE_HEAT_WHEELS];
        const int32_t kept = wheelCount < REMOTE_HEAT_WHEELS ? wheelCount : REMOTE_HEAT_WHEELS;
        for (int32_t i = 0; i < kept; ++i) heats[i] = wheels[i].tyreHeat;
        impulse = FloatVec{0.0f, 0.0f, 0.0f};
        angularImpulse = FloatVec{0.0f, 0.0f, 0.0f};
        const float gravity = WorldGravity();
        const int32_t counter = stepCounter;
        for (int32_t s = 0; s < behind; ++s) {
          BeginStep(0.01f);
          CollideSegments(this, 0.01f, 0);
          Step(0.01f, gravity);
        }
        stepCounter = counter;
        ResimulatingRemoteCar = 0;
        for (int32_t i = 0; i < kept; ++i) wheels[i].tyreHeat = heats[i];
      } else {
        for (int32_t s = 0; s < behind; ++s) Extrapolate();
      }
    }
  } else {
    secondsSincePacket = 0.0f;
  }
  // The first packet starts path progress from where the car now is.
  if (!progressSetUp) {
    follower.Reset();
    progressSetUp = 1;
    const float place[3] = {position.x / 65536.0f, position.y / 65536.0f, position.z / 65536.0f};
    const float rate[3] = {velocity.x, velocity.y, velocity.z};
    for (int axis = 0; axis < 3; ++axis) {
      SmoothValue& s = viewSmoothing[axis];
      s = SmoothValue{};
      s.value = s.target = s.startValue = place[axis];
      s.rate = s.startRate = rate[axis];
    }
  }
}
