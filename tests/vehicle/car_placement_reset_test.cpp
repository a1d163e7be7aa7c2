// A car placed again after a drive has nothing of that drive left in its
// step: what it holds equals what a car that never drove holds, and from
// the same place the same controls drive both to the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/sim_math.h"
#include "support/driving_harness.h"

namespace {

// The bytes of one value, to compare bit for bit (-0 and 0 differ, as
// they do for the step).
template <typename T>
std::string Bits(const T& v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// The names of the members a drive changes whose bits differ between the
// two cars.
std::vector<std::string> DriveStateDifferences(const Car& a, const Car& b) {
  std::vector<std::string> out;
  auto check = [&](const char* name, const std::string& x, const std::string& y) {
    if (x != y) out.push_back(name);
  };
#define SAME_OF(x, y, member) check(#x "." #member, Bits((x).member), Bits((y).member))
#define SAME(member) SAME_OF(a, b, member)
  // The body and its motion.
  SAME(position);
  SAME(orientation);
  SAME(velocity);
  SAME(angularMomentum);
  SAME(displacement);
  SAME(predictedPosition);
  SAME(predictedOrientation);
  SAME(impulse);
  SAME(angularImpulse);
  SAME(force);
  SAME(torque);
  SAME(woken);
  SAME(collides);
  SAME(settleCounter);
  SAME(disabled);
  SAME(outOfWorld);
  // Filters, air and wake.
  SAME(forceFilter);
  SAME(angularVelocityFilter);
  SAME(airVelocity);
  SAME(airspeed);
  SAME(wake);
  // Gears, clutch, pedals and their timers and latches.
  SAME(gear);
  SAME(requestedGear);
  SAME(upLatch);
  SAME(downLatch);
  SAME(shiftTimer);
  SAME(cutTimer);
  SAME(blipTimer);
  SAME(brakeCapTimer);
  SAME(shiftPause);
  SAME(displayTimer);
  SAME(displayTimerOn);
  SAME(steerFilter);
  SAME(brakeFilter);
  SAME(handbrakeFilter);
  SAME(aiLaunch);
  SAME(gearboxOutput);
  SAME(lapDisplayCountdown);
  // Steering.
  SAME(steerAngle);
  SAME(steerRate);
  SAME(steerTarget);
  SAME(previousSteerTarget);
  SAME(interpolatedSteerTarget);
  SAME(steerTargetRate);
  SAME(turnDirection);
  SAME(turnRadius);
  SAME(aligningSum);
  SAME(aligningMean);
  // Lamps.
  SAME(lightOn);
  SAME(lightState);
  SAME(indicatorState);
  SAME(brakeLightsOn);
  SAME(reverseLightsOn);
  SAME(flashOn);
  SAME(headlightsOn);
  SAME(blinkCounter);
  // Outputs, controls and the rest of the step.
  SAME(speed);
  SAME(angularVelocityOut);
  SAME(acceleration);
  SAME(gForce);
  SAME(controls);
  SAME(stepDistance);
  SAME(coarseStep);
  SAME(controlBudget);
  SAME(stale);
  SAME(lastPacketStep);
  SAME(secondsSincePacket);
  SAME(packetAge);
  SAME(pathOffset);
  SAME(lane);
  SAME(stopGoFlag);
  SAME(stopGoTimer);
  SAME(engine.health);
  SAME(engine.clutchEngagement);
  SAME(engine.clutchAngle);
  SAME(engine.clutchTorque);
  SAME(engine.speed);
  SAME(engine.throttle);
  SAME(engine.crankAngle);
  SAME(engine.running);
  SAME(engine.turboSpeed);
  SAME(engine.manifoldGauge);
  SAME(engine.displayedBoost);
  SAME(engine.boost);
  SAME(engine.cylinderIndex);
  for (int k = 0; k < 3; ++k) {
    SAME(viewSmoothing[k].value);
    SAME(viewSmoothing[k].rate);
    SAME(viewSmoothing[k].target);
  }
  SAME(lookSmoothing.value);
  SAME(lookSmoothing.rate);
  // Every contact point of the hull.
  for (int32_t i = 0; i < a.pointCount && i < b.pointCount; ++i) {
    const ContactPoint& point = a.points[i];
    const ContactPoint& fresh = b.points[i];
    SAME_OF(point, fresh, force);
    SAME_OF(point, fresh, anchor);
    SAME_OF(point, fresh, previousDepth);
    SAME_OF(point, fresh, inContact);
    SAME_OF(point, fresh, sliding);
    SAME_OF(point, fresh, state);
    SAME_OF(point, fresh, previousPlanePoint);
    SAME_OF(point, fresh, newPlanePoint);
    SAME_OF(point, fresh, planePoint);
    SAME_OF(point, fresh, previousWeight);
    SAME_OF(point, fresh, newWeight);
    SAME_OF(point, fresh, weight);
    SAME_OF(point, fresh, previousNormal);
    SAME_OF(point, fresh, newNormal);
    SAME_OF(point, fresh, normal);
  }
  // Every wheel's tyre and contact state.
  for (int32_t i = 0; i < a.wheelCount && i < b.wheelCount; ++i) {
    const Wheel& wheel = a.wheels[i];
    const Wheel& freshWheel = b.wheels[i];
    SAME_OF(wheel, freshWheel, queryExtras);
    SAME_OF(wheel, freshWheel, markStrip);
    SAME_OF(wheel, freshWheel, lastMarkPoint);
    SAME_OF(wheel, freshWheel, surfaceKind);
    SAME_OF(wheel, freshWheel, puffCounter);
    SAME_OF(wheel, freshWheel, steerAngle);
    SAME_OF(wheel, freshWheel, rotationAngle);
    SAME_OF(wheel, freshWheel, tyreHeat);
    SAME_OF(wheel, freshWheel, peakSlip);
    SAME_OF(wheel, freshWheel, peakSlipForAids);
    SAME_OF(wheel, freshWheel, contactSizeFactor);
    SAME_OF(wheel, freshWheel, angularVelocity);
    SAME_OF(wheel, freshWheel, treadTorque);
    SAME_OF(wheel, freshWheel, compression);
    SAME_OF(wheel, freshWheel, compressionRate);
    SAME_OF(wheel, freshWheel, antiRollForce);
    SAME_OF(wheel, freshWheel, differentialTorque);
    SAME_OF(wheel, freshWheel, force);
    SAME_OF(wheel, freshWheel, contactCentre);
    SAME_OF(wheel, freshWheel, anchorPoint);
    SAME_OF(wheel, freshWheel, deflection);
    SAME_OF(wheel, freshWheel, combinedSlip);
    SAME_OF(wheel, freshWheel, limitedSlip);
    SAME_OF(wheel, freshWheel, verticalLoad);
    SAME_OF(wheel, freshWheel, normalisedForce);
    SAME_OF(wheel, freshWheel, penetration);
    SAME_OF(wheel, freshWheel, inContact);
    SAME_OF(wheel, freshWheel, contactFound);
    SAME_OF(wheel, freshWheel, camberSine);
    SAME_OF(wheel, freshWheel, longitudinalDeflection);
    SAME_OF(wheel, freshWheel, lateralDeflection);
    SAME_OF(wheel, freshWheel, loadGripFactor);
    SAME_OF(wheel, freshWheel, planePoints);
    SAME_OF(wheel, freshWheel, weights);
    SAME_OF(wheel, freshWheel, normals);
  }
#undef SAME
#undef SAME_OF
  return out;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += n + " ";
  return s;
}

// A drive that leaves much behind: flexible steering, automatic shifting
// and clutch, brake and throttle help; full throttle through the gears, a
// hard turn held, a stop under braking with the wheel still turned, the
// headlights and the indicators on, the shift-up button still held.
void DriveHard(DrivingHarness* rig, Car* car) {
  car->drivingOptions |= DRIVE_FLEXIBLE_STEER | DRIVE_AUTO_SHIFT | DRIVE_AUTO_CLUTCH | DRIVE_BRAKE_HELP |
                         DRIVE_TRACTION_HELP | DRIVE_BLIP | DRIVE_GEAR_CUT;
  rig->StartEngine(car);
  car->controls.item[CC_GEAR] = 2;
  rig->Run(1);
  car->controls.item[CC_GEAR] = 255;
  rig->Run(1200, [](int step, Car* c) {
    c->controls.item[CC_THROTTLE] = Pedal(step < 900 ? 1.0f : 0.0f);
    c->controls.item[CC_BRAKE] = Pedal(step < 900 ? 0.0f : 1.0f);
    c->controls.item[CC_STEER] = static_cast<uint16_t>(step < 300 ? 0x8000 : 0x8000 - 0x5000);
    if (step == 400) c->controls.item[CC_HEADLIGHTS] = 1;
    if (step == 500) c->controls.item[CC_INDICATORS] = 4;
    c->controls.item[CC_SHIFT_UP] = step > 1150 ? 1 : 0;
  });
}

// The drive both cars take after the placement: the engine on, first
// gear, then a weave under part throttle with a brake at the end.
void DriveAfterPlacement(DrivingHarness* rig, Car* car, std::vector<uint64_t>* hashes) {
  car->drivingOptions = DRIVE_FLEXIBLE_STEER | DRIVE_AUTO_SHIFT | DRIVE_AUTO_CLUTCH | DRIVE_BRAKE_HELP;
  rig->StartEngine(car);
  hashes->push_back(rig->StateHash());
  car->controls.item[CC_GEAR] = 2;
  rig->Run(1);
  car->controls.item[CC_GEAR] = 255;
  for (int step = 0; step < 800; ++step) {
    rig->Run(1, [step](int, Car* c) {
      const float weave = SimSin(static_cast<float>(step) * 0.02f);
      c->controls.item[CC_STEER] = static_cast<uint16_t>(0x8000 + static_cast<int>(weave * 6000.0f));
      c->controls.item[CC_THROTTLE] = Pedal(step < 650 ? 0.6f : 0.0f);
      c->controls.item[CC_BRAKE] = Pedal(step < 650 ? 0.0f : 0.8f);
    });
    hashes->push_back(rig->StateHash());
  }
}

// Puts the car at the start place as the race start does.
void PlaceAtStart(Car* car) {
  car->ResetRaceState();
  const FixedVec start{SimRound(10.0f * 65536.0f), SimRound(-20.0f * 65536.0f), 0};
  car->SetPosition(&start);
  car->PlaceOnGround(0.3f, 0);
}

TEST(CarPlacementReset, ADrivenCarPlacedAgainHoldsWhatANewCarHolds) {
  DrivingHarness driven, fresh;
  Car* a = driven.AddCar(0);
  Car* b = fresh.AddCar(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  DriveHard(&driven, a);
  ASSERT_GT(a->steerAngle * a->steerAngle, 0.0f) << "the drive left the wheel turned";
  ASSERT_NE(a->headlightsOn, 0);
  PlaceAtStart(a);
  PlaceAtStart(b);
  EXPECT_TRUE(DriveStateDifferences(*a, *b).empty()) << Joined(DriveStateDifferences(*a, *b));
}

TEST(CarPlacementReset, ADrivenCarPlacedAgainDrivesTheSameBitsAsANewCar) {
  DrivingHarness driven, fresh;
  Car* a = driven.AddCar(0);
  Car* b = fresh.AddCar(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  DriveHard(&driven, a);
  PlaceAtStart(a);
  PlaceAtStart(b);
  std::vector<uint64_t> again, first;
  DriveAfterPlacement(&driven, a, &again);
  DriveAfterPlacement(&fresh, b, &first);
  ASSERT_EQ(again.size(), first.size());
  size_t differs = again.size();
  for (size_t i = 0; i < again.size() && differs == again.size(); ++i)
    if (again[i] != first[i]) differs = i;
  EXPECT_EQ(differs, again.size()) << "first differing step " << differs;
  EXPECT_GT(std::fabs(b->position.y - SimRound(-20.0f * 65536.0f)), 65536 * 10) << "the drive went somewhere";
}

}  // namespace
