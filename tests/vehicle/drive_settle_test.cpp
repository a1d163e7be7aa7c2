// A car placed on the ground plane settles on its four wheels, carries its
// weight on them and does not creep.
#include <gtest/gtest.h>

#include "support/driving_harness.h"
#include "vehicle/physics_float_ops.h"

TEST(DriveSettle, ModelZeroSettlesOnItsWheelsWithinTwoSecondsAndDoesNotCreep) {
  DrivingHarness rig;
  Car* car = rig.AddCar(0);
  ASSERT_NE(car, nullptr);
  const float weight = car->mass * 9.81f;
  rig.Run(200);
  EXPECT_EQ(DrivingHarness::WheelsInContact(*car), 4);
  EXPECT_NEAR(DrivingHarness::WheelLoadSum(*car), weight, 0.02f * weight);
  const FloatVec start = DrivingHarness::PositionMetres(*car);
  for (int second = 0; second < 10; ++second) {
    rig.Run(100);
    EXPECT_EQ(DrivingHarness::WheelsInContact(*car), 4) << second;
    EXPECT_NEAR(DrivingHarness::WheelLoadSum(*car), weight, 0.02f * weight) << second;
    EXPECT_LT(car->speed, 0.01f) << second;
  }
  const FloatVec end = DrivingHarness::PositionMetres(*car);
  EXPECT_LT(LengthOf(end - start), 0.01f);
  EXPECT_EQ(car->outOfWorld, 0);
}
