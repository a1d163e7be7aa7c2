// Brake and throttle help of a human driver and the AI's traction and
// launch aid.
#include <gtest/gtest.h>

#include "vehicle/car_class_presets.h"
#include "support/driving_harness.h"
#include "vehicle/traction_aid.h"

namespace {

class AidsTraction : public ::testing::Test {
 protected:
  void SetUp() override {
    car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    for (int32_t i = 0; i < car->wheelCount; ++i) {
      car->wheels[i].inContact = 1;
      car->wheels[i].peakSlipForAids = 0.1f;
      car->wheels[i].combinedSlip = 0.0f;
      car->wheels[i].treadTorque = 10.0f;
    }
    car->brakeCapTimer = 0.0f;
  }
  // Every wheel of the driven axles slides (slip 0.5 > 2 x 0.1), pulling
  // back when reverse is set.
  void SlideDrivenAxles(bool reverse) {
    for (int32_t i = 0; i < car->wheelCount; ++i)
      if (DrivenAxleMask(car) & (car->wheels[i].axleIndex ? 2 : 1)) {
        car->wheels[i].combinedSlip = 0.5f;
        if (reverse) car->wheels[i].treadTorque = -5.0f;
      }
  }
  void SetSpeed(float v) {
    car->speed = v;
    car->velocity = FloatVec{car->orientation.m[1] * v, car->orientation.m[4] * v, car->orientation.m[7] * v};
  }
  DrivingHarness rig;
  Car* car = nullptr;
};

}  // namespace

TEST_F(AidsTraction, SlipFlagsClearPerAxleOnGripAndOnPullingBack) {
  car->wheels[0].combinedSlip = 0.25f;  // above 2 x peak
  AxleSlipFlags f = ComputeAxleSlipFlags(car, 2.0f);
  // One gripping wheel on each axle clears the axle.
  EXPECT_EQ(f.sliding[0], 0);
  EXPECT_EQ(f.sliding[1], 0);
  EXPECT_EQ(f.noReverseTorque[0], 1);
  for (int32_t i = 0; i < car->wheelCount; ++i) car->wheels[i].inContact = 0;
  f = ComputeAxleSlipFlags(car, 2.0f);
  EXPECT_EQ(f.sliding[0], 1);  // nothing touches the ground
  EXPECT_EQ(f.sliding[1], 1);
}

TEST_F(AidsTraction, BrakeHelpStartsTheCapOnlyAboveFiveMetresASecond) {
  SlideDrivenAxles(false);
  struct Case {
    float speed;
    int32_t help;
    float cap;
  };
  const Case cases[] = {{4.9f, 1, 0.0f}, {5.0f, 1, 0.0f}, {5.1f, 1, 0.2f}, {30.0f, 0, 0.0f}};
  for (const Case& c : cases) {
    car->brakeCapTimer = 0.0f;
    car->speed = c.speed;
    float b = 1.0f, t = 0.0f;
    TractionAid(car, 2.0f, &b, &t, c.help, 0);
    EXPECT_FLOAT_EQ(car->brakeCapTimer, c.cap) << c.speed;
    EXPECT_FLOAT_EQ(b, 1.0f);
  }
  // A running cap is not restarted.
  car->brakeCapTimer = 0.05f;
  car->speed = 30.0f;
  float b = 1.0f, t = 0.0f;
  TractionAid(car, 2.0f, &b, &t, 1, 0);
  EXPECT_FLOAT_EQ(car->brakeCapTimer, 0.05f);
}

TEST_F(AidsTraction, ThrottleHelpCutsBySlideAndGear) {
  struct Case {
    int gear;
    float engineSpeedOfMaxPower;  // engine speed as a multiple of the maximum-power speed
    bool pullingBack;
    float throttle;
  };
  const Case cases[] = {
      {2, 0.8f, false, 0.7f},  // first below maximum power: left alone
      {2, 1.1f, false, 0.0f},  // first past it: cut while sliding
      {1, 1.1f, true, 0.7f},   // neutral: left alone
      {3, 0.8f, false, 0.7f},  // sliding without pulling back: left alone
      {3, 0.8f, true, 0.0f},
      {0, 0.5f, true, 0.0f},  // reverse as the upper gears
  };
  for (const Case& c : cases) {
    SetUp();
    SlideDrivenAxles(c.pullingBack);
    car->gear = c.gear;
    car->engine.speed = car->engine.maximumPowerSpeed * c.engineSpeedOfMaxPower;
    float b = 0.0f, t = 0.7f;
    TractionAid(car, 2.0f, &b, &t, 0, 1);
    EXPECT_FLOAT_EQ(t, c.throttle) << "gear " << c.gear;
  }
  // A gripping car keeps its throttle.
  SetUp();
  car->gear = 3;
  float b = 0.0f, t = 0.7f;
  TractionAid(car, 2.0f, &b, &t, 0, 1);
  EXPECT_FLOAT_EQ(t, 0.7f);
}

TEST_F(AidsTraction, AiBrakeIsEasedWhileSlidingAlongTheCar) {
  SlideDrivenAxles(false);
  for (int32_t i = 0; i < car->wheelCount; ++i) car->wheels[i].combinedSlip = 0.5f;
  SetSpeed(20.0f);
  float b = 0.8f, t = 0.0f;
  const FloatVec ahead{car->orientation.m[1], car->orientation.m[4], car->orientation.m[7]};
  car->AiTractionAid(2.0f, &b, &t, ahead);
  EXPECT_FLOAT_EQ(b, 0.4f);  // travelling straight ahead: x 0.5
  SetSpeed(3.0f);
  b = 0.8f;
  car->AiTractionAid(2.0f, &b, &t, ahead);
  EXPECT_FLOAT_EQ(b, 0.8f);
}

TEST_F(AidsTraction, AiLaunchHoldsBothShiftButtonsUntilMaximumPower) {
  car->carClass = 0;
  ASSERT_EQ(CarClassPresets[0].noReverse, 0);
  car->gear = 2;
  SetSpeed(0.0f);
  car->engine.speed = 0.4f * car->engine.maximumTorqueSpeed;
  const FloatVec ahead{car->orientation.m[1], car->orientation.m[4], car->orientation.m[7]};
  float b = 0.0f, t = 1.0f;
  car->AiTractionAid(2.0f, &b, &t, ahead);
  EXPECT_EQ(car->aiLaunch, 1);
  EXPECT_EQ(car->controls.item[CC_SHIFT_UP], 1);
  EXPECT_EQ(car->controls.item[CC_SHIFT_DOWN], 1);
  EXPECT_FLOAT_EQ(t, 1.0f);
  // Still held, sliding or not, while the engine climbs.
  SlideDrivenAxles(false);
  car->engine.speed = car->engine.maximumPowerSpeed;
  car->AiTractionAid(2.0f, &b, &t, ahead);
  EXPECT_EQ(car->aiLaunch, 1);
  EXPECT_FLOAT_EQ(t, 1.0f);
  // Past maximum power the launch ends and the buttons are released.
  car->engine.speed = car->engine.maximumPowerSpeed * 1.01f;
  car->AiTractionAid(2.0f, &b, &t, ahead);
  EXPECT_EQ(car->aiLaunch, 0);
  EXPECT_EQ(car->controls.item[CC_SHIFT_UP], 0);
  EXPECT_EQ(car->controls.item[CC_SHIFT_DOWN], 0);
  EXPECT_FLOAT_EQ(t, 0.0f);  // first past maximum power, driven axle sliding
}

TEST_F(AidsTraction, AiInNeutralPressesShiftUpOnceForFirst) {
  car->gear = 1;
  float b = 0.0f, t = 1.0f;
  const FloatVec ahead{car->orientation.m[1], car->orientation.m[4], car->orientation.m[7]};
  car->AiTractionAid(2.0f, &b, &t, ahead);
  EXPECT_EQ(car->controls.item[CC_SHIFT_UP], 1);
  car->AiTractionAid(2.0f, &b, &t, ahead);
  EXPECT_EQ(car->controls.item[CC_SHIFT_UP], 0);  // released, to press again next time
}
