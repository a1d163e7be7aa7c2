// The automatic shift decision and AutoGear's timers.
#include <gtest/gtest.h>

#include "support/driving_harness.h"
#include "vehicle/auto_gear.h"

namespace {

// Nothing holds back a shift in this state: clutch and throttle are full, there is no pause, and
// each wheel is on the ground without slip. A test then sets gear and engine speed and breaks one
// condition at a time.
class AidsGearChange : public ::testing::Test {
 protected:
  void SetUp() override {
    car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    car->gearSlotCount = 7;
    // Slots start with reverse at 0 and neutral at 1, so slot 2 is first gear and slot 6 the
    // highest.
    const float ratios[7] = {-3.0f, 0.0f, 3.0f, 2.2f, 1.6f, 1.25f, 1.0f};
    for (int i = 0; i < 7; ++i) car->gearRatios[i] = ratios[i];
    car->engine.clutchEngagement = 1.0f;
    car->engine.throttle = 1.0f;
    car->shiftPause = 0.0f;
    for (int32_t i = 0; i < car->wheelCount; ++i) {
      car->wheels[i].inContact = 1;
      car->wheels[i].combinedSlip = 0.0f;
      car->wheels[i].peakSlipForAids = 0.1f;
    }
  }
  // Engine speed where, one gear up at the same road speed, the engine
  // lands at its maximum-power speed.
  float UpshiftSpeed(int g) const {
    // For gear 3 this gives 2.2 / 1.6 = 1.375 times the maximum-power speed. g must be 2 to 5:
    // slot 0 would divide by neutral's 0, and no ratio is set above slot 6.
    return car->engine.maximumPowerSpeed * car->gearRatios[g] / car->gearRatios[g + 1];
  }
  DrivingHarness rig;
  Car* car = nullptr;
};

}  // namespace

TEST_F(AidsGearChange, PowerCountsFrictionAndTheBoostOfATurbo) {
  Engine& e = car->engine;
  const float w = e.maximumPowerSpeed;
  e.flags &= ~1;
  EXPECT_FLOAT_EQ(ShiftPower(e, w), (e.FrictionTorque(w) + e.DriveTorque(w)) * w);
  // Bit 0 turns the boost on: a maximumBoost of 0.5 scales the drive torque by 1 + 0.5 and leaves
  // the friction torque unscaled.
  e.flags |= 1;
  e.maximumBoost = 0.5f;
  EXPECT_FLOAT_EQ(ShiftPower(e, w), (e.FrictionTorque(w) + e.DriveTorque(w) * 1.5f) * w);
}

TEST_F(AidsGearChange, UpshiftsPastMaximumPowerWhenTheNextGearGivesMore) {
  for (int g = 2; g <= 5; ++g) {
    car->gear = g;
    car->engine.speed = UpshiftSpeed(g);
    // These preconditions give the expected 2 (shift up) its reason: the engine is past its peak
    // and weaker there than at the speed the next gear would bring.
    ASSERT_GT(car->engine.speed, car->engine.maximumPowerSpeed);
    ASSERT_LT(ShiftPower(car->engine, car->engine.speed), ShiftPower(car->engine, car->engine.maximumPowerSpeed));
    EXPECT_EQ(car->DecideGearChange(), 2) << "gear " << g;
  }
  // Never from the highest slot.
  car->gear = 6;
  car->engine.speed = car->engine.maximumPowerSpeed * 1.3f;
  EXPECT_EQ(car->DecideGearChange(), 0);
}

TEST_F(AidsGearChange, KeepsTheGearInNeutralWithASlippingClutchOrASlidingDrivenWheel) {
  car->gear = 3;
  car->engine.speed = UpshiftSpeed(3);
  // The upshift is confirmed first, so that each 0 below comes from the one condition changed.
  // Clutch, slip and contact are restored before the next condition is tried.
  ASSERT_EQ(car->DecideGearChange(), 2);
  car->engine.clutchEngagement = 0.99f;
  EXPECT_EQ(car->DecideGearChange(), 0);
  car->engine.clutchEngagement = 1.0f;
  int driven = -1;
  for (int32_t i = 0; i < car->wheelCount; ++i)
    if (car->wheels[i].driven) driven = i;
  ASSERT_GE(driven, 0);
  car->wheels[driven].combinedSlip = 0.2f;
  EXPECT_EQ(car->DecideGearChange(), 0);
  car->wheels[driven].combinedSlip = 0.0f;
  car->wheels[driven].inContact = 0;
  EXPECT_EQ(car->DecideGearChange(), 0);
  car->wheels[driven].inContact = 1;
  car->gear = 1;
  EXPECT_EQ(car->DecideGearChange(), 0);
}

TEST_F(AidsGearChange, BelowTheStallSpeedOnlyThirdAndAboveShiftDownUnderThrottle) {
  struct Case {
    int gear;
    float throttle;
    int expected;
  };
  // gear is a slot number, so 3 is the second forward gear, and an expected 1 means shift down.
  // Half throttle keeps the gear in slot 3, while 0.6 is enough in slot 5.
  const Case cases[] = {{2, 1.0f, 0}, {3, 1.0f, 1}, {5, 0.6f, 1}, {3, 0.5f, 0}};
  for (const Case& c : cases) {
    car->gear = c.gear;
    car->engine.speed = 70.0f;
    car->engine.throttle = c.throttle;
    EXPECT_EQ(car->DecideGearChange(), c.expected) << "gear " << c.gear << " throttle " << c.throttle;
  }
}

TEST_F(AidsGearChange, SecondGearIsNeverShiftedDownByThePowerComparison) {
  car->gear = 2;
  for (float f = 0.3f; f < 1.0f; f += 0.05f) {
    car->engine.speed = car->engine.maximumPowerSpeed * f;
    // Low speeds such as the 70 used in the test above are left out, because there the stall rule
    // decides and not the power comparison.
    if (car->engine.speed < 78.5325f) continue;
    EXPECT_NE(car->DecideGearChange(), 1) << f;
  }
}

TEST_F(AidsGearChange, AutoGearSetsTheShiftTimersAndThePause) {
  car->gear = 3;
  car->engine.speed = UpshiftSpeed(3);
  AutoGear(car);
  EXPECT_EQ(car->gear, 4);
  EXPECT_EQ(car->requestedGear, 4);
  EXPECT_FLOAT_EQ(car->cutTimer, car->upshiftCutTime);
  EXPECT_FLOAT_EQ(car->shiftTimer, car->shiftTime);
  EXPECT_FLOAT_EQ(car->shiftPause, 1.0f);

  // Cleared so that the values checked below can only come from the second call. shiftPause still
  // holds 1 here, and the downshift is expected all the same.
  car->shiftTimer = car->blipTimer = 0.0f;
  car->engine.speed = 70.0f;
  // A differing request, which the shift must overwrite with the gear it engages.
  car->requestedGear = 6;
  AutoGear(car);
  EXPECT_EQ(car->gear, 3);
  EXPECT_EQ(car->requestedGear, 3);
  EXPECT_FLOAT_EQ(car->shiftTimer, car->shiftTime);
  EXPECT_FLOAT_EQ(car->blipTimer, car->blipTime);
}

TEST_F(AidsGearChange, InNeutralTheThrottleAloneEngagesFirstGear) {
  // A car placed anywhere stands in neutral, where the decision keeps the
  // gear; the throttle takes it into first unless the driver is shifting.
  struct Case {
    const char* what;
    uint16_t throttle, up, down, selected;
    int32_t gear;
  };
  const Case cases[] = {
      {"full throttle", 65535, 0, 0, 255, 2},
      {"a touch of throttle", 1, 0, 0, 255, 2},
      {"no throttle", 0, 0, 0, 255, 1},
      {"shift up held", 65535, 1, 0, 255, 1},
      {"shift down held", 65535, 0, 1, 255, 1},
      {"neutral selected directly", 65535, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    car->gear = car->requestedGear = 1;
    car->shiftTimer = car->cutTimer = car->blipTimer = 0.0f;
    car->engine.speed = 900.0f;  // at the limiter
    car->controls.item[CC_THROTTLE] = c.throttle;
    car->controls.item[CC_SHIFT_UP] = c.up;
    car->controls.item[CC_SHIFT_DOWN] = c.down;
    car->controls.item[CC_GEAR] = c.selected;
    ASSERT_EQ(car->DecideGearChange(), 0) << c.what;  // the shift hint stays silent
    AutoGear(car);
    EXPECT_EQ(car->gear, c.gear) << c.what;
    EXPECT_EQ(car->requestedGear, c.gear) << c.what;
    // Engaging first runs the shift timer but no cut, unlike the upshift from slot 3 to 4 above.
    EXPECT_FLOAT_EQ(car->shiftTimer, c.gear == 2 ? car->shiftTime : 0.0f) << c.what;
    EXPECT_FLOAT_EQ(car->cutTimer, 0.0f) << c.what;
  }
}
