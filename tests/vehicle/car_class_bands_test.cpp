// Every built-in car against the figures of its class, measured on the flat
// ground plane by a scripted driver: full throttle from rest with the
// automatic clutch and automatic shifting, then a straight stop with the
// brake pedal down. One table row per car.
#include <gtest/gtest.h>

#include <cmath>

#include "base/sim_math.h"
#include "support/driving_harness.h"
#include "vehicle/car_definition.h"
#include "vehicle/car_models.h"
#include "vehicle/physics_float_ops.h"

namespace {

struct Band {
  float low, high;
};

struct ClassRow {
  int model;
  const char* carClass;
  float sprintTo;   // km/h the sprint and the stop are measured to and from
  Band sprint;      // s from rest to sprintTo
  Band top;         // km/h
  Band stop;        // m from sprintTo to rest, no aids
  Band power;       // kW of the engine's maximum power; {0, 0} where the class names none
};

// Karts sprint and stop from 80 km/h, the others from 100 km/h.
const ClassRow kRows[] = {
    {0, "hot front-drive hatch", 100.0f, {6.5f, 8.0f}, {220.0f, 245.0f}, {34.0f, 39.0f}, {0.0f, 0.0f}},
    {1, "rear-drive roadster", 100.0f, {5.5f, 8.0f}, {200.0f, 250.0f}, {33.0f, 37.0f}, {0.0f, 0.0f}},
    {2, "light rear-drive buggy", 100.0f, {5.5f, 8.0f}, {170.0f, 210.0f}, {34.0f, 40.0f}, {0.0f, 0.0f}},
    {3, "grand tourer on semi-slicks", 100.0f, {3.5f, 4.5f}, {280.0f, 310.0f}, {30.0f, 33.0f}, {300.0f, 400.0f}},
    {4, "formula car with wings and slicks", 100.0f, {2.8f, 4.0f}, {230.0f, 290.0f}, {24.0f, 30.0f}, {0.0f, 0.0f}},
    {5, "club kart, single gear", 80.0f, {4.0f, 6.0f}, {100.0f, 130.0f}, {15.0f, 20.0f}, {7.0f, 10.0f}},
    {6, "gearbox kart", 80.0f, {3.0f, 4.5f}, {130.0f, 160.0f}, {15.0f, 20.0f}, {17.0f, 23.0f}},
    {7, "single-seater without wings", 100.0f, {4.0f, 5.5f}, {200.0f, 240.0f}, {28.0f, 34.0f}, {0.0f, 0.0f}},
};

std::string RowName(const ::testing::TestParamInfo<ClassRow>& info) { return CarModelNames[info.param.model]; }

float Heading(const Car& car) { return SimAtan2(-car.orientation.m[1], car.orientation.m[4]); }

// The angle from one heading to another, within +-pi.
float Turned(float from, float to) {
  float d = to - from;
  while (d > 3.14159265f) d -= 6.2831853f;
  while (d < -3.14159265f) d += 6.2831853f;
  return d;
}

// A car settled on the ground plane with its engine running, in first gear
// with the automatic clutch and shifting on and the driver's other aids as
// given; traction control as the car has it unless switched off.
Car* ReadyCar(DrivingHarness* rig, int model, int32_t aids, bool tractionControl) {
  Car* car = rig->AddCar(model);
  if (!car) return nullptr;
  rig->Run(200);
  rig->StartEngine(car);
  rig->Run(100);
  car->drivingOptions = (car->drivingOptions & ~(DRIVE_BRAKE_HELP | DRIVE_TRACTION_HELP)) | DRIVE_AUTO_CLUTCH |
                        DRIVE_AUTO_SHIFT | aids;
  if (!tractionControl) car->tractionControl = 0;
  car->controls.item[CC_GEAR] = 2;
  rig->Run(1);
  car->controls.item[CC_GEAR] = 255;
  return car;
}

void Pedals(Car* car, float throttle, float brake) {
  car->controls.item[CC_THROTTLE] = Pedal(throttle);
  car->controls.item[CC_BRAKE] = Pedal(brake);
  car->controls.item[CC_STEER] = 0x8000;
}

struct Sprint {
  float time = -1.0f;      // s to the sprint speed, -1 when not reached
  float top = 0.0f;        // km/h at the end
  float worstLoss = 0.0f;  // km/h, the largest fall of speed below the best so far
};

// Full throttle from rest until the speed no longer grows (at most 120 s).
Sprint FullThrottle(DrivingHarness* rig, Car* car, float sprintTo) {
  Sprint s;
  float best = 0.0f, lastCheck = 0.0f;
  for (int step = 0; step < 12000; ++step) {
    rig->Run(1, [](int, Car* k) { Pedals(k, 1.0f, 0.0f); });
    const float kmh = car->speed * 3.6f;
    if (s.time < 0.0f && kmh >= sprintTo) s.time = (step + 1) * 0.01f;
    if (kmh > best) best = kmh;
    if (best - kmh > s.worstLoss) s.worstLoss = best - kmh;
    if (step % 500 == 499) {
      if (step > 2000 && kmh - lastCheck < 0.2f) break;
      lastCheck = kmh;
    }
  }
  s.top = car->speed * 3.6f;
  return s;
}

struct Stop {
  float distance = -1.0f;  // m from the brake's first step to rest
  float yaw = 0.0f;        // rad turned on the way
};

// Up to the speed under full throttle, then the brake pedal fully down.
Stop StraightStop(DrivingHarness* rig, Car* car, float from) {
  Stop s;
  int guard = 0;
  while (car->speed * 3.6f < from && ++guard < 6000) rig->Run(1, [](int, Car* k) { Pedals(k, 1.0f, 0.0f); });
  if (guard >= 6000) return s;
  const FloatVec start = DrivingHarness::PositionMetres(*car);
  const float heading = Heading(*car);
  guard = 0;
  while (car->speed > 0.05f && ++guard < 3000) {
    rig->Run(1, [](int, Car* k) { Pedals(k, 0.0f, 1.0f); });
    const float yaw = std::fabs(Turned(heading, Heading(*car)));
    if (yaw > s.yaw) s.yaw = yaw;
  }
  if (guard >= 3000) return s;
  s.distance = LengthOf(DrivingHarness::PositionMetres(*car) - start);
  return s;
}

class CarClassBands : public ::testing::TestWithParam<ClassRow> {};

void ExpectWithin(float value, Band band, const char* what) {
  EXPECT_GE(value, band.low) << what;
  EXPECT_LE(value, band.high) << what;
}

TEST_P(CarClassBands, SprintsTopsOutAndStopsLikeItsClass) {
  const ClassRow& row = GetParam();
  Sprint sprint;
  Stop stop;
  float kilowatts = 0.0f;
  {
    DrivingHarness rig;
    Car* car = ReadyCar(&rig, row.model, 0, true);
    ASSERT_NE(car, nullptr);
    kilowatts = car->engine.maximumPower * 0.001f;
    sprint = FullThrottle(&rig, car, row.sprintTo);
  }
  {
    DrivingHarness rig;
    stop = StraightStop(&rig, ReadyCar(&rig, row.model, 0, true), row.sprintTo);
  }
  SCOPED_TRACE(row.carClass);
  if (row.power.high > 0.0f) ExpectWithin(kilowatts, row.power, "maximum power, kW");
  ExpectWithin(sprint.time, row.sprint, "s to the sprint speed");
  ExpectWithin(sprint.top, row.top, "top speed, km/h");
  ExpectWithin(stop.distance, row.stop, "stopping distance, m");
  EXPECT_LT(stop.yaw, 0.05f);
}

TEST_P(CarClassBands, BrakeHelpStopsStraightAndNotMuchLater) {
  const ClassRow& row = GetParam();
  Stop plain, helped;
  {
    DrivingHarness rig;
    plain = StraightStop(&rig, ReadyCar(&rig, row.model, 0, true), row.sprintTo);
  }
  {
    DrivingHarness rig;
    helped = StraightStop(&rig, ReadyCar(&rig, row.model, DRIVE_BRAKE_HELP, true), row.sprintTo);
  }
  ASSERT_GT(plain.distance, 0.0f);
  ASSERT_GT(helped.distance, 0.0f);
  EXPECT_LT(helped.yaw, 0.05f) << row.carClass;
  EXPECT_LE(helped.distance, 1.15f * plain.distance) << row.carClass;
}

TEST_P(CarClassBands, WithoutTractionControlFullThrottleNeverLosesSpeed) {
  const ClassRow& row = GetParam();
  DrivingHarness rig;
  Car* car = ReadyCar(&rig, row.model, 0, false);
  ASSERT_NE(car, nullptr);
  const Sprint s = FullThrottle(&rig, car, row.sprintTo);
  EXPECT_GT(s.time, 0.0f) << row.carClass;
  EXPECT_LT(s.worstLoss, 1.0f) << row.carClass;
}

TEST_P(CarClassBands, TractionControlNeverMakesTheSprintSlower) {
  const ClassRow& row = GetParam();
  Sprint with, without;
  {
    DrivingHarness rig;
    Car* car = ReadyCar(&rig, row.model, 0, true);
    ASSERT_NE(car, nullptr);
    if (!car->tractionControl) GTEST_SKIP() << "no traction control";
    with = FullThrottle(&rig, car, row.sprintTo);
  }
  {
    DrivingHarness rig;
    without = FullThrottle(&rig, ReadyCar(&rig, row.model, 0, false), row.sprintTo);
  }
  ASSERT_GT(with.time, 0.0f);
  EXPECT_LE(with.time, without.time) << row.carClass;
}

// The wheel slip at which the traction control cuts the engine: it cuts
// when the driven wheels turn faster than the others by the factor
// (v1 / speed + 1) v0 + 1, a longitudinal slip of 1 - 1 / factor.
float TractionCutSlip(const Car& car, float speed) {
  const float factor = (car.tractionValues[1] / speed + 1.0f) * car.tractionValues[0] + 1.0f;
  return 1.0f - 1.0f / factor;
}

TEST_P(CarClassBands, TractionControlLetsTheDrivenWheelsReachTheirPeakSlip) {
  const ClassRow& row = GetParam();
  DrivingHarness rig;
  Car* car = ReadyCar(&rig, row.model, 0, true);
  ASSERT_NE(car, nullptr);
  if (!car->tractionControl) GTEST_SKIP() << "no traction control";
  // The driven wheels' peak slip all the way to the top speed, once they
  // roll fast enough for the slip model (below it the tyre sticks and
  // keeps the peak slip it starts with).
  float peak = 0.0f, top = 0.0f;
  for (int step = 0; step < 6000; ++step) {
    rig.Run(1, [](int, Car* k) { Pedals(k, 1.0f, 0.0f); });
    if (car->speed < 2.0f) continue;
    for (int32_t i = 0; i < car->wheelCount; ++i)
      if (car->wheels[i].driven && car->wheels[i].inContact) peak = std::fmax(peak, car->wheels[i].peakSlip);
    top = std::fmax(top, car->speed);
  }
  ASSERT_GT(peak, 0.0f);
  for (float speed = 2.0f; speed <= top; speed *= 1.25f)
    EXPECT_GT(TractionCutSlip(*car, speed), peak) << row.carClass << " at " << speed << " m/s";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(EveryBuiltinCar, CarClassBands, ::testing::ValuesIn(kRows), RowName);
