// The motion half of the car's step and the car's contact operations: the
// coarse step, leaving the world, a first contact after a drop, the
// distance count and the dead reckoning of a remote car.
#include <gtest/gtest.h>

#include <cstdint>

#include <cmath>
#include <limits>

#include "base/sim_math.h"
#include "support/driving_harness.h"
#include "race/race.h"
#include "vehicle/grip_table.h"
#include "vehicle/physics_float_ops.h"

namespace {

constexpr float kRpm = ENGINE_RPM_TO_RAD;

}  // namespace

TEST(CarStepMotion, CoarseModeSettlesAndTurnsTheEngineWithTheWheels) {
  DrivingHarness rig;
  Car* car = rig.AddCar(0);
  ASSERT_NE(car, nullptr);
  car->coarseStep = 1;
  rig.Run(300);
  EXPECT_EQ(DrivingHarness::WheelsInContact(*car), 4);
  EXPECT_NEAR(DrivingHarness::WheelLoadSum(*car), car->mass * 9.81f, 0.05f * car->mass * 9.81f);
  EXPECT_LT(car->speed, 0.05f);
  // Rolling forward in first gear with the clutch closed: the engine speed
  // is the driven wheels' speed times the drive ratio, and never negative.
  rig.StartEngine(car);
  car->drivingOptions |= DRIVE_AUTO_CLUTCH;
  car->controls.item[CC_GEAR] = 2;
  rig.Run(1);
  car->controls.item[CC_GEAR] = 255;
  car->velocity = FloatVec{0.0f, 8.0f, 0.0f};
  for (int32_t i = 0; i < car->wheelCount; ++i)
    car->wheels[i].angularVelocity = 8.0f / car->axles[car->wheels[i].axleIndex].tyreRadius;
  car->engine.speed = 8.0f / car->axles[1].tyreRadius * car->gearRatios[2] * car->finalDrive;
  rig.Run(100, [](int, Car* c) { c->controls.item[CC_THROTTLE] = Pedal(0.5f); });
  ASSERT_GT(car->speed, 2.0f);
  ASSERT_GT(car->engine.clutchEngagement, 0.5f);
  float wheel = 0.0f;
  int driven = 0;
  for (int32_t i = 0; i < car->wheelCount; ++i) {
    if (!car->wheels[i].driven) continue;
    wheel += car->wheels[i].angularVelocity;
    ++driven;
  }
  ASSERT_GT(driven, 0);
  EXPECT_NEAR(car->engine.speed, wheel / driven * car->engine.driveRatio, 0.05f * car->engine.speed);
  EXPECT_GT(car->engine.speed, 1000.0f * kRpm);
  EXPECT_EQ(car->outOfWorld, 0);
}

TEST(CarStepMotion, ACarThatLeavesTheWorldWithoutAPathStops) {
  struct Case {
    float z;          // m
    float speed;      // m/s forward
    bool leaves;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{-19.0f, 0.0f, false}, {-21.0f, 0.0f, true}, {81.0f, 0.0f, true}, {2.0f, 201.0f, true},
                        {2.0f, 150.0f, false}, {2.0f, nan, true}};
  for (const Case& c : cases) {
    DrivingHarness rig;
    Car* car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    car->position.z = SimRound(c.z * 65536.0f);
    car->velocity = FloatVec{0.0f, c.speed, 0.0f};
    rig.Run(1);
    EXPECT_EQ(car->outOfWorld == 1, c.leaves) << c.z << " " << c.speed;
    if (!c.leaves) continue;
    // From then on the step ends after the switches and nothing moves.
    const FixedVec at = car->position;
    rig.Run(10, [](int, Car* k) { k->controls.item[CC_HEADLIGHTS] = 1; });
    EXPECT_EQ(car->position.x, at.x);
    EXPECT_EQ(car->position.y, at.y);
    EXPECT_EQ(car->position.z, at.z);
    EXPECT_EQ(car->controls.item[CC_HEADLIGHTS], 0);
  }
  // At the very edge of the position range, still moving outwards: the car
  // stops there, nothing wraps round.
  for (int32_t edge : {INT32_MIN, INT32_MAX}) {
    DrivingHarness rig;
    Car* car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    car->position = FixedVec{edge, edge, edge};
    const float outwards = edge < 0 ? -230.0f : 230.0f;
    car->velocity = FloatVec{outwards, outwards, outwards};
    rig.Run(10);
    EXPECT_EQ(car->outOfWorld, 1) << edge;
    EXPECT_EQ(car->position.x, edge);
    EXPECT_EQ(car->position.y, edge);
    EXPECT_EQ(car->position.z, edge);
    EXPECT_EQ(car->predictedPosition.z, edge);
  }
  // Wheels hanging a thousand kilometres below the car ask for a lift that
  // rounds to the lowest value: placing the car holds it at that edge of
  // the range instead of wrapping round.
  DrivingHarness rig;
  Car* car = rig.AddCar(0);
  ASSERT_NE(car, nullptr);
  for (int32_t i = 0; i < car->wheelCount; ++i) car->wheels[i].rideHeight = -1.0e6f;
  car->PlaceOnGround(0.0f, 0);
  EXPECT_EQ(car->position.z, INT32_MIN);
}

TEST(CarStepMotion, AFirstContactStartsFromItselfAndALastingOneKeepsItsPast) {
  struct Case {
    int inContact;
    bool previousIsOldNew;  // else previous = the new values just found
  };
  const Case cases[] = {{0, false}, {1, true}};
  for (const Case& c : cases) {
    DrivingHarness rig;
    Car* car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    Wheel& w = car->wheels[0];
    const FloatVec oldPoint{9.0f, 9.0f, 9.0f};
    const FloatVec oldNormal{1.0f, 0.0f, 0.0f};
    w.planePoints[1] = oldPoint;
    w.normals[1] = oldNormal;
    w.weights[1] = 0.25f;
    w.inContact = c.inContact;
    w.contactRay.fraction = 1000;
    w.contactRay.hit = FixedVec{car->position.x + (1 << 16), car->position.y, 0};
    w.contactRay.hitNormal = FloatVec{0.0f, 0.0f, 1.0f};
    w.contactRay.surface = nullptr;
    car->PrepareContacts();
    const FloatVec found = FixedDifference(w.contactRay.hit, car->position);
    EXPECT_EQ(w.contactFound, 1);
    EXPECT_EQ(w.surfaceKind, 0);
    EXPECT_FLOAT_EQ(w.planePoints[1].x, found.x);
    EXPECT_FLOAT_EQ(w.planePoints[1].z, found.z);
    EXPECT_FLOAT_EQ(w.normals[1].z, 1.0f);
    EXPECT_FLOAT_EQ(w.weights[1], GripTable[car->axles[w.axleIndex].tyreType].grip[0]);
    EXPECT_FLOAT_EQ(w.weights[0], 0.25f);  // the weight held from the last contact either way
    const FloatVec expectPoint = c.previousIsOldNew ? oldPoint : found;
    const FloatVec expectNormal = c.previousIsOldNew ? oldNormal : FloatVec{0.0f, 0.0f, 1.0f};
    EXPECT_FLOAT_EQ(w.planePoints[0].x, expectPoint.x) << c.inContact;
    EXPECT_FLOAT_EQ(w.planePoints[0].z, expectPoint.z) << c.inContact;
    EXPECT_FLOAT_EQ(w.normals[0].x, expectNormal.x) << c.inContact;
    // A ray without a hit finds no contact.
    w.contactRay.fraction = 0;
    car->PrepareContacts();
    EXPECT_EQ(w.contactFound, 0);
  }
}

TEST(CarStepMotion, ACarDroppedFromAMetreLandsOnItsWheels) {
  DrivingHarness rig;
  Car* car = rig.AddCar(0);
  ASSERT_NE(car, nullptr);
  car->position.z += 1 << 16;
  rig.Run(1);
  for (int32_t i = 0; i < car->wheelCount; ++i) EXPECT_EQ(car->wheels[i].contactFound, 0) << i;
  rig.Run(300);
  EXPECT_EQ(DrivingHarness::WheelsInContact(*car), 4);
  EXPECT_NEAR(DrivingHarness::WheelLoadSum(*car), car->mass * 9.81f, 0.02f * car->mass * 9.81f);
}

TEST(CarStepMotion, DistanceCountsForALocalCarOnly) {
  for (int remote = 0; remote < 2; ++remote) {
    DrivingHarness rig;
    Car* car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    car->remote = remote;
    car->firstCrossing = 0;  // past the first line: the lap distance counts
    car->displacement = FloatVec{3.0f, 4.0f, 0.0f};
    car->odometer = 0x8000000 - (1 << 16);
    car->ApplyDisplacement();
    EXPECT_EQ(car->stepDistance, 5 << 16);
    if (remote) {
      EXPECT_EQ(car->odometer, 0x8000000 - (1 << 16));
      EXPECT_FLOAT_EQ(car->lapDistance, 0.0f);
    } else {
      EXPECT_EQ(car->odometer, 4 << 16);  // passed 2048 m and wrapped
      EXPECT_FLOAT_EQ(car->lapDistance, 5.0f);
    }
  }
}

TEST(CarStepMotion, ARemoteCarSilentFor201StepsStopsMovingInExtrapolate) {
  DrivingHarness rig;
  Car* car = rig.AddCar(0);
  ASSERT_NE(car, nullptr);
  car->remote = 1;
  car->collides = 1;
  car->velocity = FloatVec{10.0f, 0.0f, 0.0f};
  car->lastPacketStep = 0;
  car->stepCounter = 200;
  const Fixed x0 = car->position.x;
  car->Extrapolate();
  EXPECT_EQ(car->position.x, x0 + SimRound(10.0f * 655.36f));
  car->stepCounter = 201;
  car->Extrapolate();
  EXPECT_EQ(car->stale, 1);
  EXPECT_EQ(car->collides, 0);
  EXPECT_EQ(car->position.x, x0 + SimRound(10.0f * 655.36f));
}

TEST(CarStepMotion, ThreeWheelsOnGrassOrGravelLoseACheckedHotLap) {
  struct Case {
    int kinds[4];
    bool lost;
  };
  const Case cases[] = {{{3, 4, 3, 0}, true}, {{3, 4, 0, 0}, false}, {{4, 4, 4, 4}, true}, {{1, 2, 5, 0}, false}};
  for (const Case& c : cases) {
    DrivingHarness rig;
    Car* car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    Race race{};
    race.hotLapCheck = 1;
    race.hotLapCurrent = HOT_LAP_VALID;
    CurrentRace = &race;
    for (int i = 0; i < 4; ++i) car->wheels[i].surfaceKind = c.kinds[i];
    car->StepMotion(0.01f, 0.0f);
    EXPECT_EQ(race.hotLapCurrent != HOT_LAP_VALID, c.lost) << c.kinds[0] << c.kinds[1] << c.kinds[2];
    CurrentRace = nullptr;
  }
}

TEST(CarStepMotion, FrontWheelsFollowAckermannOrTheSteeringAngleByParallelSteer) {
  struct Case {
    float parallel;
    int direction;  // 1 left, 2 right
  };
  const Case cases[] = {{1.0f, 1}, {0.0f, 1}, {0.0f, 2}, {0.5f, 2}};
  for (const Case& c : cases) {
    DrivingHarness rig;
    Car* car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    car->setup.parallelSteer = c.parallel;
    for (int32_t i = 0; i < car->wheelCount; ++i) car->wheels[i].toeAngle = 0.0f;
    const float angle = c.direction == 1 ? 0.2f : -0.2f;
    car->interpolatedSteerTarget = angle;
    car->SetSteering();
    ASSERT_EQ(car->turnDirection, c.direction);
    EXPECT_NEAR(car->turnRadius, car->wheelbase / SimTan(0.2f), 1e-3f);
    car->StepWheels(0.0005f, 0, -9.81f);
    for (int32_t i = 0; i < car->wheelCount; ++i) {
      const Wheel& w = car->wheels[i];
      if (w.axleIndex == 0) {
        EXPECT_FLOAT_EQ(w.steerAngle, 0.0f) << i;
        continue;
      }
      const float x = w.centreOfMassOffset.x;
      const float ackermann = c.direction == 1 ? SimAtan(car->wheelbase / (car->turnRadius + x))
                                               : -SimAtan(car->wheelbase / (car->turnRadius - x));
      EXPECT_NEAR(w.steerAngle, ackermann * (1.0f - c.parallel) + c.parallel * angle, 1e-5f) << i;
    }
    // The inner wheel turns more than the outer one unless parallel.
    const float a = std::fabs(car->wheels[2].steerAngle), b = std::fabs(car->wheels[3].steerAngle);
    if (c.parallel == 0.0f) {
      EXPECT_NE(a, b);
    }
    if (c.parallel == 1.0f) {
      EXPECT_FLOAT_EQ(a, b);
    }
  }
}

// A car dropped on its roof and one dropped on its side land on their
// hulls: the hull points' contact forces, their anchors and the deep
// contact hold act inside the car's own sub-steps, with the wheels in the
// air or grazing the ground. The results are kept bit for bit, so a change
// of that arithmetic shows here.
TEST(CarStepMotion, ACarLandingOnItsHullGivesTheKeptBits) {
  struct Case {
    const char* name;
    FloatMatrix orientation;  // body to world
    uint64_t hash;
  };
  const Case cases[] = {
      {"roof", FloatMatrix{{-1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, -1.0f}}, 0xedf83760a9d3c2c1ull},
      {"side", FloatMatrix{{0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f}}, 0x59633f85df1943f9ull},
  };
  for (const Case& c : cases) {
    DrivingHarness rig;
    Car* car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    car->orientation = car->predictedOrientation = c.orientation;
    car->position.z += 3 << 15;  // 1.5 m up
    car->velocity = FloatVec{0.5f, 3.0f, 0.0f};
    car->angularMomentum = FloatVec{0.0f, 200.0f, 0.0f};
    int touched = 0;
    for (int s = 0; s < 200; ++s) {
      rig.Run(1);
      for (int32_t i = 0; i < car->pointCount; ++i) touched += car->points[i].inContact;
    }
    EXPECT_GT(touched, 0) << c.name << ": the hull touches the ground";
    EXPECT_EQ(rig.StateHash(), c.hash) << c.name << " " << std::hex << rig.StateHash();
  }
}
