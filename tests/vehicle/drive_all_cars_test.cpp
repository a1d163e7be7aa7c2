// Plausibility checks of every built-in car on the ground plane: at rest,
// idle, full throttle through the gears, coasting, braking, a slow circle
// both ways and a kept scripted drive. One table row per car.
#include <gtest/gtest.h>

#include <cmath>

#include "base/sim_math.h"
#include "support/driving_harness.h"
#include "support/driving_scripts.h"
#include "vehicle/car_models.h"
#include "vehicle/physics_float_ops.h"

namespace {

// A hundredMax of 0 also lowers the speed from which the braking test starts, from 100 to 50 km/h,
// so that the slower cars can reach it.
struct CarCase {
  int model;
  float topMin, topMax;      // km/h after 60 s of full throttle
  float hundredMax;          // s, 0-100 km/h; 0 when the car is not expected to reach it
  float upRpm;               // where the scripted driver shifts up
  uint64_t driveHash;        // kept state hash of the 60 s scripted drive
};

// Ranges are those of each car's class, wide enough for the class and tight
// enough to catch a car that is plainly wrong. The scripted driver shifts
// up near each engine's power peak (the formula car and the gearbox kart
// rev far higher than the road cars).
const CarCase kCases[] = {
    {0, 140.0f, 260.0f, 20.0f, 6500.0f, 0x469365349d8a8885ull},
    {1, 140.0f, 280.0f, 20.0f, 6500.0f, 0x5f39fa6516374685ull},
    {2, 120.0f, 240.0f, 25.0f, 6500.0f, 0xfb4ac2a688ccf1e8ull},
    {3, 160.0f, 320.0f, 15.0f, 6500.0f, 0x7c107ca02b42a5c5ull},
    {4, 160.0f, 340.0f, 15.0f, 12500.0f, 0x5f31be1d3234c77full},
    {5, 60.0f, 200.0f, 0.0f, 6500.0f, 0x761213fb7fca6513ull},
    {6, 60.0f, 240.0f, 0.0f, 12500.0f, 0x917012eb46e94505ull},
    {7, 140.0f, 320.0f, 20.0f, 7500.0f, 0xff719f38f8782a01ull},
};

class DriveAllCars : public ::testing::TestWithParam<CarCase> {};

// The test framework accepts only letters, digits and underscores in these names and needs each to
// be unique, which binds the entries of CarModelNames.
std::string CaseName(const ::testing::TestParamInfo<CarCase>& info) {
  return CarModelNames[info.param.model];
}

// Angle about the vertical axis in radians, positive anticlockwise seen from above. It jumps
// between +pi and -pi, so a difference of two headings may need unwrapping.
float Heading(const Car& car) { return SimAtan2(-car.orientation.m[1], car.orientation.m[4]); }

// The car settled, engine started, automatic clutch, first gear.
Car* ReadyCar(DrivingHarness* rig, int model, float heading = 0.0f) {
  // Returns null when the car can't be added, so callers check before use. The order matters: the
  // car settles for 2 s, then the engine runs for 1 s before a gear is engaged. Gear value 2 is
  // first, since 1 is neutral, and the request is withdrawn after one step.
  Car* car = rig->AddCar(model, 0.0f, 0.0f, heading);
  if (!car) return nullptr;
  rig->Run(200);
  rig->StartEngine(car);
  rig->Run(100);
  car->drivingOptions |= DRIVE_AUTO_CLUTCH;
  car->controls.item[CC_GEAR] = 2;
  rig->Run(1);
  car->controls.item[CC_GEAR] = 255;
  return car;
}

}  // namespace

// A step is 0.01 s, so the car gets 2 s to settle and is then watched for 10 s. The wheel loads
// must add up to mass times gravity within 2 %, both before and after, and the car may drift by
// less than 1 cm.
TEST_P(DriveAllCars, AtRestItSettlesOnEveryWheelCarriesItsWeightAndDoesNotCreep) {
  DrivingHarness rig;
  Car* car = rig.AddCar(GetParam().model);
  ASSERT_NE(car, nullptr);
  const float weight = car->mass * 9.81f;
  rig.Run(200);
  EXPECT_EQ(DrivingHarness::WheelsInContact(*car), car->wheelCount);
  EXPECT_NEAR(DrivingHarness::WheelLoadSum(*car), weight, 0.02f * weight);
  const FloatVec start = DrivingHarness::PositionMetres(*car);
  rig.Run(1000);
  EXPECT_EQ(DrivingHarness::WheelsInContact(*car), car->wheelCount);
  EXPECT_NEAR(DrivingHarness::WheelLoadSum(*car), weight, 0.02f * weight);
  EXPECT_LT(LengthOf(DrivingHarness::PositionMetres(*car) - start), 0.01f);
}

TEST_P(DriveAllCars, AfterIgnitionItIdlesNearOneThousandRpmInNeutral) {
  DrivingHarness rig;
  Car* car = rig.AddCar(GetParam().model);
  ASSERT_NE(car, nullptr);
  rig.Run(200);
  rig.StartEngine(car);
  rig.Run(300);
  EXPECT_EQ(car->engine.running, 1);
  // The engine's speed is kept in rad/s; dividing by the factor gives rpm, which must lie between
  // 850 and 1150.
  EXPECT_NEAR(car->engine.speed / ENGINE_RPM_TO_RAD, 1000.0f, 150.0f);
  EXPECT_LT(car->speed, 0.01f);
}

TEST_P(DriveAllCars, FullThrottleClimbsTheGearsOnceEachToAPlausibleTopSpeed) {
  const CarCase& c = GetParam();
  DrivingHarness rig;
  Car* car = ReadyCar(&rig, c.model);
  ASSERT_NE(car, nullptr);
  ShiftingDriver driver;
  driver.upRpm = c.upRpm;
  float hundredAt = -1.0f;
  int changes = 0;
  int lastGear = car->gear;
  int highestGear = car->gear;
  for (int s = 0; s < 6000; ++s) {
    rig.Run(1, [&](int, Car* k) { driver.Drive(k); });
    // Step s has already run, so the time is s + 1 steps. The value stays at -1 if 100 km/h is
    // never reached, which then fails the lower bound of 2 s below.
    if (hundredAt < 0.0f && car->speed * 3.6f >= 100.0f) hundredAt = (s + 1) * 0.01f;
    if (car->gear != lastGear) ++changes;
    if (car->gear < lastGear) ADD_FAILURE() << "shifted down at step " << s;
    lastGear = car->gear;
    if (car->gear > highestGear) highestGear = car->gear;
  }
  const float top = car->speed * 3.6f;
  // Starting in gear value 2, one change per gear gives highestGear - 2: ending in 6 takes four
  // changes. A skipped gear would make the count too small.
  EXPECT_EQ(changes, highestGear - 2);
  EXPECT_GT(top, c.topMin);
  EXPECT_LT(top, c.topMax);
  if (c.hundredMax > 0.0f) {
    EXPECT_GT(hundredAt, 2.0f);
    EXPECT_LT(hundredAt, c.hundredMax);
  }
  EXPECT_LT(std::fabs(Heading(*car)), 0.05f);
}

TEST_P(DriveAllCars, CoastingInNeutralSlowsAndItsEnergyNeverRises) {
  const CarCase& c = GetParam();
  DrivingHarness rig;
  Car* car = ReadyCar(&rig, c.model);
  ASSERT_NE(car, nullptr);
  ShiftingDriver driver;
  driver.upRpm = c.upRpm;
  int guard = 0;
  while (car->speed * 3.6f < 50.0f && ++guard < 3000) rig.Run(1, [&](int, Car* k) { driver.Drive(k); });
  // The guard reaches 3000, or 30 s, only if the car never gets to 50 km/h; the test then stops
  // instead of looping for ever.
  ASSERT_LT(guard, 3000);
  // From here the scripted driver is no longer called, so nothing overwrites neutral and the
  // closed throttle.
  car->controls.item[CC_GEAR] = 1;
  car->controls.item[CC_THROTTLE] = 0;
  rig.Run(1);
  car->controls.item[CC_GEAR] = 255;
  ASSERT_EQ(car->gear, 1);
  rig.Run(50);
  const float v0 = car->speed;
  float energy = 0.5f * car->mass * car->speed * car->speed;
  for (int s = 0; s < 500; ++s) {
    rig.Run(1);
    const float e = 0.5f * car->mass * car->speed * car->speed;
    // Each step is compared with the one before, not with the start, so a brief gain is caught
    // even while the car slows overall. The 0.01 % margin allows for rounding.
    ASSERT_LE(e, energy * 1.0001f) << s;
    energy = e;
  }
  // The 500 steps last 5 s, so this is the mean deceleration in m/s².
  const float slowing = (v0 - car->speed) / 5.0f;
  EXPECT_GT(slowing, 0.1f);
  EXPECT_LT(slowing, 3.0f);
}

TEST_P(DriveAllCars, BrakingStopsWithinTheDistanceOfPointSixToOnePointEightG) {
  const CarCase& c = GetParam();
  DrivingHarness rig;
  Car* car = ReadyCar(&rig, c.model);
  ASSERT_NE(car, nullptr);
  ShiftingDriver driver;
  driver.upRpm = c.upRpm;
  const float from = c.hundredMax > 0.0f ? 100.0f : 50.0f;  // km/h
  int guard = 0;
  while (car->speed * 3.6f < from && ++guard < 4000) rig.Run(1, [&](int, Car* k) { driver.Drive(k); });
  ASSERT_LT(guard, 4000);
  // The run-up ends on the first step at or above the target, so the limits use the speed actually
  // reached. Stopping from v takes v² / (2a): from 27.8 m/s that is about 22 m at 1.8 g and 66 m
  // at 0.6 g.
  const float v0 = car->speed;
  const FloatVec start = DrivingHarness::PositionMetres(*car);
  const float heading = Heading(*car);
  driver.throttle = 0.0f;
  driver.brake = 1.0f;
  guard = 0;
  while (car->speed > 0.05f && ++guard < 2000) rig.Run(1, [&](int, Car* k) { driver.Drive(k); });
  ASSERT_LT(guard, 2000);
  const float distance = LengthOf(DrivingHarness::PositionMetres(*car) - start);
  EXPECT_GT(distance, v0 * v0 / (2.0f * 1.8f * 9.81f));
  EXPECT_LT(distance, v0 * v0 / (2.0f * 0.6f * 9.81f));
  EXPECT_LT(std::fabs(Heading(*car) - heading), 5.0f * 0.017453292f);
}

TEST_P(DriveAllCars, ASlowCircleHasTheRadiusOfWheelbaseAndSteeringAndMirrors) {
  const CarCase& c = GetParam();
  // Centre is 0x8000, so these are equal steps to either side of it, a quarter of the way to the
  // end of the range.
  const uint16_t steers[2] = {0x8000 - 0x2000, 0x8000 + 0x2000};
  float radii[2];
  for (int i = 0; i < 2; ++i) {
    DrivingHarness rig;
    Car* car = ReadyCar(&rig, c.model);
    ASSERT_NE(car, nullptr);
    ShiftingDriver driver;
    driver.throttle = 0.12f;
    // The shift point is out of reach, so the car stays in first gear and its speed stays low.
    driver.upRpm = 1.0e9f;
    driver.steer = steers[i];
    rig.Run(500, [&](int, Car* k) { driver.Drive(k); });
    const float h0 = Heading(*car);
    rig.Run(100, [&](int, Car* k) { driver.Drive(k); });
    // The 500 steps before let the circle become steady. The 100 measured ones last 1 s, so the
    // angle turned is also the turning rate in rad/s, and speed divided by it is the radius: 5 m/s
    // at 0.5 rad/s gives 10 m.
    float turned = Heading(*car) - h0;
    // Undoes a jump across ±pi: from 3.0 to -2.9 the difference is -5.9, which becomes about 0.38.
    // This holds as long as the car turns less than half a circle in that second.
    if (turned > 3.14159265f) turned -= 6.2831853f;
    if (turned < -3.14159265f) turned += 6.2831853f;
    ASSERT_GT(car->speed, 1.0f);
    ASSERT_LT(car->speed, 10.0f);
    radii[i] = car->speed / std::fabs(turned);
    // The lower control value, the first of the pair, must turn the car anticlockwise.
    EXPECT_EQ(turned > 0.0f, i == 0) << i;
    const float angle = std::fabs(car->SteerAngleFromControl(steers[i]));
    // The radius of a car rolling without slip is wheelbase / tan(angle): 2.5 m at 0.25 rad gives
    // about 9.8 m. Tyre slip makes the real circle differ, hence the 25 % margin.
    const float expected = car->wheelbase / std::tan(angle);
    EXPECT_NEAR(radii[i], expected, 0.25f * expected) << i;
  }
  EXPECT_NEAR(radii[0], radii[1], 0.05f * radii[0]);
}

TEST_P(DriveAllCars, TheScriptedMinuteGivesTheSameBitsTwiceAndTheKeptHash) {
  const CarCase& c = GetParam();
  uint64_t hashes[2];
  // Rig and driver are new in each round, so nothing carries over and unequal hashes mean the
  // simulation itself does not repeat.
  for (uint64_t& hash : hashes) {
    DrivingHarness rig;
    Car* car = ReadyCar(&rig, c.model);
    ASSERT_NE(car, nullptr);
    ShiftingDriver driver;
    driver.upRpm = c.upRpm;
    rig.Run(6000, [&](int step, Car* k) {
      // Phases last 5 s and repeat every 20 s: straight, steering one way, braking straight,
      // steering the other way. Step 700 is in phase 1. The two steering angles differ, so the
      // turns do not mirror each other.
      const int phase = step / 500 % 4;
      driver.steer = static_cast<uint16_t>(0x8000 + (phase == 1 ? 0x1800 : phase == 3 ? -0x1400 : 0));
      driver.brake = phase == 2 ? 0.6f : 0.0f;
      driver.throttle = phase == 2 ? 0.0f : 0.8f;
      driver.Drive(k);
    });
    hash = rig.StateHash();
  }
  EXPECT_EQ(hashes[0], hashes[1]);
  // The kept result of this drive: a change of the car's data or arithmetic
  // shows here.
  EXPECT_EQ(hashes[0], c.driveHash) << std::hex << hashes[0];
}

INSTANTIATE_TEST_SUITE_P(EveryBuiltinCar, DriveAllCars, ::testing::ValuesIn(kCases), CaseName);
