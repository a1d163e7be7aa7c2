// The driving car under scripted controls: idle, acceleration through the
// gears, top speed, braking, a steady circle and determinism.
#include <gtest/gtest.h>

#include <cmath>

#include "base/sim_math.h"
#include "support/driving_harness.h"
#include "support/driving_scripts.h"
#include "vehicle/physics_float_ops.h"

namespace {

// Model 0 settled, engine started, automatic clutch, first gear.
Car* ReadyCar(DrivingHarness* rig, float heading = 0.0f) {
  Car* car = rig->AddCar(0, 0.0f, 0.0f, heading);
  if (!car) return nullptr;
  rig->Run(200);
  rig->StartEngine(car);
  rig->Run(100);
  car->drivingOptions |= DRIVE_AUTO_CLUTCH;
  // Gear item 2 is held for a single step and then replaced by 255, which asks for no gear. A
  // request left standing would compete with the shifts the scripts make later.
  car->controls.item[CC_GEAR] = 2;
  rig->Run(1);
  car->controls.item[CC_GEAR] = 255;
  return car;
}

// State hash of the scripted 15 s drive of model 0 below.
constexpr uint64_t kDriveHash = 0x6c85a165cc5c0ffbull;

// The result lies between -pi and pi and grows as the car turns left, so a difference of two
// headings can jump by a whole turn.
float Heading(const Car& car) { return SimAtan2(-car.orientation.m[1], car.orientation.m[4]); }

}  // namespace

TEST(DriveBehaviour, AfterIgnitionTheEngineIdlesNearOneThousandRpm) {
  DrivingHarness rig;
  Car* car = rig.AddCar(0);
  ASSERT_NE(car, nullptr);
  rig.Run(200);
  EXPECT_EQ(car->engine.running, 0);
  rig.StartEngine(car);
  // The harness has already released the ignition control when StartEngine returns; the engine
  // must go on running without it.
  EXPECT_EQ(car->controls.item[CC_IGNITION], 0);
  rig.Run(300);
  EXPECT_EQ(car->engine.running, 1);
  EXPECT_NEAR(car->engine.speed / ENGINE_RPM_TO_RAD, 1000.0f, 100.0f);
  EXPECT_LT(car->speed, 0.01f);  // neutral: the car stays where it is
}

TEST(DriveBehaviour, FullThrottleClimbsTheGearsToAPlausibleTopSpeed) {
  DrivingHarness rig;
  Car* car = ReadyCar(&rig);
  ASSERT_NE(car, nullptr);
  ShiftingDriver driver;
  // A negative time means 100 km/h was not reached yet. If it never is, the value stays -1 and the
  // lower bound of 5 s below fails.
  float hundredAt = -1.0f;
  int highestGear = car->gear;
  int changes = 0;
  int lastGear = car->gear;
  for (int s = 0; s < 6000; ++s) {
    rig.Run(1, [&](int, Car* c) { driver.Drive(c); });
    // Only the first crossing is kept. A step is 0.01 s, so crossing during step s = 999 gives
    // 10.0 s.
    if (hundredAt < 0.0f && car->speed * 3.6f >= 100.0f) hundredAt = (s + 1) * 0.01f;
    if (car->gear != lastGear) ++changes;
    lastGear = car->gear;
    if (car->gear > highestGear) highestGear = car->gear;
  }
  const float top = car->speed * 3.6f;
  EXPECT_EQ(highestGear, car->gearSlotCount - 1);
  // Slot 1 is neutral and the car starts in slot 2. With 7 slots it climbs from 2 to 6, which is 4
  // changes, or 7 - 3; a shift down and up again would add two.
  EXPECT_EQ(changes, car->gearSlotCount - 3);  // each gear once: no hunting
  EXPECT_GT(hundredAt, 5.0f);
  EXPECT_LT(hundredAt, 20.0f);
  EXPECT_GT(top, 140.0f);
  EXPECT_LT(top, 260.0f);
  EXPECT_LT(std::fabs(Heading(*car)), 0.05f);
}

TEST(DriveBehaviour, BrakingFromOneHundredStopsWithinTheGripDistanceAndShiftsDown) {
  DrivingHarness rig;
  Car* car = ReadyCar(&rig);
  ASSERT_NE(car, nullptr);
  ShiftingDriver driver;
  int guard = 0;
  while (car->speed * 3.6f < 100.0f && ++guard < 3000) rig.Run(1, [&](int, Car* c) { driver.Drive(c); });
  // The loop gives up when guard reaches 3000, that is after about 30 s, so a car too slow to
  // reach the speed fails here instead of hanging the test.
  ASSERT_LT(guard, 3000);
  const int gearAtBraking = car->gear;
  const float v0 = car->speed;
  const FloatVec start = DrivingHarness::PositionMetres(*car);
  const float heading = Heading(*car);
  driver.throttle = 0.0f;
  driver.brake = 1.0f;
  guard = 0;
  while (car->speed > 0.05f && ++guard < 2000) rig.Run(1, [&](int, Car* c) { driver.Drive(c); });
  ASSERT_LT(guard, 2000);
  const float distance = LengthOf(DrivingHarness::PositionMetres(*car) - start);
  // Stopping from v0 at a steady deceleration a takes v0 * v0 / (2 * a). The bounds stand for 1.8
  // g and 0.6 g: from 27.8 m/s the car must need more than about 22 m and less than about 66 m.
  EXPECT_GT(distance, v0 * v0 / (2.0f * 1.8f * 9.81f));
  EXPECT_LT(distance, v0 * v0 / (2.0f * 0.6f * 9.81f));
  // The factor turns degrees into radians, so the car may swerve by less than 5 degrees.
  EXPECT_LT(std::fabs(Heading(*car) - heading), 5.0f * 0.017453292f);
  EXPECT_LT(car->gear, gearAtBraking);
  EXPECT_EQ(car->lightOn[0], 1);  // brake lights
  // Three more seconds with the brake held show that the stopped car neither creeps nor backs
  // away.
  rig.Run(300, [&](int, Car* c) { driver.Drive(c); });
  EXPECT_LT(car->speed, 0.05f);
}

TEST(DriveBehaviour, CoastingInNeutralSlowsAndItsEnergyNeverRises) {
  DrivingHarness rig;
  Car* car = ReadyCar(&rig);
  ASSERT_NE(car, nullptr);
  ShiftingDriver driver;
  int guard = 0;
  while (car->speed * 3.6f < 80.0f && ++guard < 3000) rig.Run(1, [&](int, Car* c) { driver.Drive(c); });
  ASSERT_LT(guard, 3000);
  // Gear item 1 selects neutral. The scripted driver is not called from here on, so nothing
  // overwrites these controls.
  car->controls.item[CC_GEAR] = 1;
  car->controls.item[CC_THROTTLE] = 0;
  rig.Run(1);
  car->controls.item[CC_GEAR] = 255;
  ASSERT_EQ(car->gear, 1);
  rig.Run(50);  // the drivetrain lets go
  const float v0 = car->speed;
  float energy = 0.5f * car->mass * car->speed * car->speed;
  for (int s = 0; s < 1000; ++s) {
    rig.Run(1);
    const float e = 0.5f * car->mass * car->speed * car->speed;
    // Each step is compared with the one before it, not with the start, so even a brief gain is
    // caught. The factor leaves room for rounding.
    ASSERT_LE(e, energy * 1.0001f) << s;
    energy = e;
  }
  // Drag and rolling resistance: between 0.2 and 3 m/s^2 of slowing at
  // these speeds.
  const float slowing = (v0 - car->speed) / 10.0f;
  EXPECT_GT(slowing, 0.2f);
  EXPECT_LT(slowing, 3.0f);
}

TEST(DriveBehaviour, ASlowCircleHasTheRadiusOfTheWheelbaseAndSteeringAngleBothWays) {
  struct Case {
    uint16_t steer;
    int turnsLeft;  // 1: the heading grows (a positive steer angle turns left)
  };
  // 0x8000 is the straight-ahead position. The two cases lie equally far on either side, 0x6000 to
  // the left and 0xA000 to the right, so their radii can be compared.
  const Case cases[] = {{0x8000 - 0x2000, 1}, {0x8000 + 0x2000, 0}};
  float radii[2];
  for (int i = 0; i < 2; ++i) {
    DrivingHarness rig;
    Car* car = ReadyCar(&rig);
    ASSERT_NE(car, nullptr);
    ShiftingDriver driver;
    driver.throttle = 0.12f;
    // No engine reaches this speed, so the driver has no cause to shift up and the car stays slow.
    driver.upRpm = 1.0e9f;
    driver.steer = cases[i].steer;
    rig.Run(500, [&](int, Car* c) { driver.Drive(c); });
    const float h0 = Heading(*car);
    rig.Run(100, [&](int, Car* c) { driver.Drive(c); });
    float turned = Heading(*car) - h0;
    // Undoes the jump at pi. Going from 3.0 to -3.0 gives -6.0, which becomes a left turn of 0.28
    // rad.
    if (turned > 3.14159265f) turned -= 6.2831853f;
    if (turned < -3.14159265f) turned += 6.2831853f;
    // The 100 steps between the two headings last one second, so the angle turned is already the
    // rate.
    const float yawRate = turned;  // rad per second
    ASSERT_GT(car->speed, 1.0f);
    ASSERT_LT(car->speed, 8.0f);
    radii[i] = car->speed / std::fabs(yawRate);
    EXPECT_EQ(yawRate > 0.0f, cases[i].turnsLeft == 1) << i;
    const float angle = std::fabs(car->SteerAngleFromControl(cases[i].steer));
    // Pure rolling geometry: radius = wheelbase / tan(steer angle). It holds only while the tyres
    // hardly slip, which is why the speed is kept under 8 m/s and 20 percent is allowed.
    const float expected = car->wheelbase / std::tan(angle);
    EXPECT_NEAR(radii[i], expected, 0.2f * expected) << i;
  }
  EXPECT_NEAR(radii[0], radii[1], 0.05f * radii[0]);
}

TEST(DriveBehaviour, TheSameDriveTwiceGivesTheSameBits) {
  uint64_t hashes[2];
  // Each pass builds its own harness, car and driver, so the hashes can differ only through state
  // that outlives them or through values that were not set.
  for (uint64_t& hash : hashes) {
    DrivingHarness rig;
    Car* car = ReadyCar(&rig);
    ASSERT_NE(car, nullptr);
    ShiftingDriver driver;
    rig.Run(1500, [&](int step, Car* c) {
      // The steering changes side every 300 steps: 0x7000 for steps 0 to 299, 0x9800 for 300 to
      // 599, and so on. From step 1201 the car brakes with the throttle shut, so the hash covers
      // both directions, driving and braking.
      driver.steer = static_cast<uint16_t>(0x8000 + (step / 300 % 2 ? 0x1800 : -0x1000));
      driver.brake = step > 1200 ? 1.0f : 0.0f;
      driver.throttle = step > 1200 ? 0.0f : 1.0f;
      driver.Drive(c);
    });
    hash = rig.StateHash();
  }
  EXPECT_EQ(hashes[0], hashes[1]);
  // The kept result of this drive: a change of the car's arithmetic shows here.
  EXPECT_EQ(hashes[0], kDriveHash) << std::hex << hashes[0];
}
