// Each wheel's place across the car from the setup's track, camber and the
// steering pivot offset (built-in model 0, "road" setup).
#include <cmath>

#include "car_test_support.h"

namespace {

using CarWheelGeometry = CarTest;

TEST_F(CarWheelGeometry, WheelsSitAtHalfTheTrackWithTheirCamberAndEdges) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 0), 1);
  const float R = 0.195f * 0.55f + 0.1905f;
  const float g = car.steeringOffset;
  EXPECT_NEAR(g, R * std::sin(0.2f - std::sin(-0.02f)) + 0.02f, 1e-6f);
  const struct {
    int axle;
    float x;       // placed lateral position, m
    float centre;  // tyre centre plane, m
    float camber;  // rad
  } expected[4] = {
      {0, -0.73f, -0.73f, 0.01f},  // rear track 1.46 m, camber -0.01 on the right
      {0, 0.73f, 0.73f, -0.01f},
      {1, -(0.74f - g), -0.74f, 0.02f},  // front track 1.48 m less the pivot offset
      {1, 0.74f - g, 0.74f, -0.02f},
  };
  ASSERT_EQ(car.wheelCount, 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Wheel& w = car.wheels[i];
    const auto& e = expected[i];
    EXPECT_EQ(w.axleIndex, e.axle);
    EXPECT_NEAR(w.position.x, e.x, 1e-6f);
    EXPECT_NEAR(w.camber, e.camber, 1e-7f);
    // The inner edge is the one nearer the centre line.
    const float h = e.x < 0.0f ? -0.0975f : 0.0975f;
    EXPECT_NEAR(w.innerEdge, e.centre - h, 1e-6f);
    EXPECT_NEAR(w.outerEdge, e.centre + h, 1e-6f);
    EXPECT_NEAR(w.spinAxis.x, std::cos(e.camber), 1e-6f);
    EXPECT_NEAR(w.spinAxis.z, -std::sin(e.camber), 1e-6f);
    const float d = e.centre - e.x;
    EXPECT_NEAR(w.centreOffset.x, -R * std::sin(e.camber) + d * std::cos(e.camber), 1e-6f);
    EXPECT_NEAR(w.centreOffset.z, -R * std::cos(e.camber) - d * std::sin(e.camber), 1e-6f);
  }
}

TEST_F(CarWheelGeometry, AWheelOnTheCentreLineStaysThereUpright) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 0), 1);
  car.wheels[0].position.x = 0.05f;
  car.wheels[0].position.y = 1.3f;  // now a front wheel
  car.ApplySetup();
  const Wheel& w = car.wheels[0];
  EXPECT_EQ(w.axleIndex, WHEEL_FRONT_AXLE);
  EXPECT_EQ(w.position.x, 0.0f);
  EXPECT_EQ(w.camber, 0.0f);
  EXPECT_NEAR(w.innerEdge, car.steeringOffset - 0.0975f, 1e-6f);
  EXPECT_NEAR(w.outerEdge, car.steeringOffset + 0.0975f, 1e-6f);
  EXPECT_EQ(w.spinAxis.x, 1.0f);
}

}  // namespace
