// A car shown alone (garage, race set-up): stepped by itself to the frame
// time, it settles on its wheels on the ground plane; a long frame is caught
// up by 100 ms only.
#include <gtest/gtest.h>

#include "app/frame_loop.h"
#include "car_test_support.h"

class CarAloneTest : public CarTest {
 protected:
  void TearDown() override {
    FrameMs = savedFrameMs_;
    CarTest::TearDown();
  }
  // n frames of ms each.
  static void Frames(Car* car, int n, int32_t ms) {
    FrameMs = ms;
    for (int i = 0; i < n; ++i) car->SimulateAlone();
  }

 private:
  int32_t savedFrameMs_ = FrameMs;
};

TEST_F(CarAloneTest, EveryBuiltInCarSettlesOnItsFourWheels) {
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    Car car;
    ASSERT_EQ(LoadModel(&car, model), 1) << model;
    const Fixed placed = car.position.z;
    Frames(&car, 100, 20);  // two seconds
    EXPECT_EQ(car.stepCounter, 200) << model;
    EXPECT_EQ(car.outOfWorld, 0) << model;
    EXPECT_LT(car.speed, 0.05f) << model;
    EXPECT_LT(car.position.z, placed) << model << " has come down onto its wheels";
    EXPECT_GT(car.orientation.m[8], 0.99f) << model << " stands upright";
    for (int32_t w = 0; w < car.wheelCount; ++w) EXPECT_EQ(car.wheels[w].inContact, 1) << model << " wheel " << w;
  }
}

TEST_F(CarAloneTest, StepsFollowTheFrameTimeAndALongFrameCatchesUpOnlyATenthOfASecond) {
  Car car;
  ASSERT_EQ(LoadModel(&car, 0), 1);
  struct Case {
    int32_t frameMs;
    int32_t stepsAfter;  // the car's step counter after the frame
  };
  const Case cases[] = {
      {0, 0},       // no time, no step
      {25, 3},      // stepped until past the clock: 30 ms
      {5, 3},       // the clock reaches 30 ms: nothing owed
      {1000, 13},   // a hidden second: 100 ms caught up
      {10, 14},
  };
  for (const Case& c : cases) {
    Frames(&car, 1, c.frameMs);
    EXPECT_EQ(car.stepCounter, c.stepsAfter) << "after a frame of " << c.frameMs << " ms";
  }
}
