// The controls half of the car's step: gear selection and its latches, the
// clutch, the hold, the switches and lights, and the steering target.
#include <gtest/gtest.h>

#include "vehicle/car_class_presets.h"
#include "support/driving_harness.h"
#include "world/world.h"

namespace {

// Drives StepControls directly on one car from the rig, without the motion half of the step, so
// each test sees the effect of single 0.01 s control steps. Gear numbers are slot indices: 0 is
// reverse, 1 neutral and 2 first, except in the classes without reverse. Tests set car fields by
// hand between steps to reach states that would otherwise need driving.
class CarStepControls : public ::testing::Test {
 protected:
  void SetUp() override {
    car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    car->engine.speed = 300.0f;  // above the stall speed
  }
  // One controls step with the items given.
  void Press(int item, uint16_t value) {
    // The item keeps its value after the step unless StepControls clears it, so a second Press
    // with the same value acts as a button still held.
    car->controls.item[item] = value;
    car->StepControls(0.01f);
  }
  void Release(int item) { Press(item, 0); }
  // Finds a class without reverse by its property, so the test does not depend on the order of the
  // classes; -1 means there is none.
  static int NeutralBetweenClass() {
    for (int c = 0; c < CAR_CLASS_COUNT; ++c)
      if (GetCarClass(c).noReverse) return c;
    return -1;
  }
  DrivingHarness rig;
  Car* car = nullptr;
};

}  // namespace

TEST_F(CarStepControls, HeldShiftButtonsChangeOneGearPerPressWithinTheSlots) {
  car->drivingOptions |= DRIVE_AUTO_CLUTCH;
  ASSERT_EQ(car->gear, 1);
  Press(CC_SHIFT_UP, 1);
  EXPECT_EQ(car->gear, 2);
  Press(CC_SHIFT_UP, 1);  // still held: no second change
  EXPECT_EQ(car->gear, 2);
  // The change loaded the timer with shiftTime and the second step took off its 0.01 s; another
  // change would have loaded it afresh.
  EXPECT_FLOAT_EQ(car->shiftTimer, car->shiftTime - 0.01f);  // held: the clutch stays open
  for (int i = 0; i < 20; ++i) {
    // The step with the button up frees the latch; without it the next press would count as held
    // and change nothing.
    Release(CC_SHIFT_UP);
    Press(CC_SHIFT_UP, 1);
  }
  EXPECT_EQ(car->gear, car->gearSlotCount - 1);
  EXPECT_EQ(car->requestedGear, car->gearSlotCount - 1);
  for (int i = 0; i < 20; ++i) {
    Release(CC_SHIFT_DOWN);
    Press(CC_SHIFT_DOWN, 1);
  }
  EXPECT_EQ(car->gear, 0);
  EXPECT_EQ(car->lightOn[7], 1);  // reverse lights
}

TEST_F(CarStepControls, ASelectedGearIsClampedToTheSlotsWhenEngaged) {
  car->drivingOptions |= DRIVE_AUTO_CLUTCH;
  struct Case {
    uint16_t selected;
    int32_t engaged;
  };
  // The item names a slot outright instead of stepping towards it: 3 engages 3, 0 then goes
  // straight to reverse, and 200 and 254 both end in the last slot.
  const Case cases[] = {{3, 3}, {0, 0}, {200, car->gearSlotCount - 1}, {254, car->gearSlotCount - 1}};
  for (const Case& c : cases) {
    Press(CC_GEAR, c.selected);
    EXPECT_EQ(car->gear, c.engaged) << c.selected;
    car->StepControls(0.01f);  // the drive ratio follows the gear from the next step
    EXPECT_FLOAT_EQ(car->engine.driveRatio, car->gearRatios[car->gear] * car->finalDrive) << c.selected;
  }
}

TEST_F(CarStepControls, BothShiftButtonsTogetherCancelThePendingRequest) {
  // Manual clutch in gear with the clutch loaded: the request waits.
  car->gear = car->requestedGear = 3;
  car->engine.clutchTorque = car->engine.clutchTorqueLimit;
  Press(CC_SHIFT_UP, 1);
  EXPECT_EQ(car->requestedGear, 4);
  EXPECT_EQ(car->gear, 3);
  Release(CC_SHIFT_UP);
  // Written without a step of its own, so that the next step sees both buttons down at once. The
  // request then falls back from 4 to the engaged gear 3.
  car->controls.item[CC_SHIFT_DOWN] = 1;
  Press(CC_SHIFT_UP, 1);
  EXPECT_EQ(car->requestedGear, 3);
  EXPECT_EQ(car->gear, 3);
}

TEST_F(CarStepControls, ManualClutchEngagesFromNeutralOnlyWhenOpenOrSynchronised) {
  // High engine speed, wheels stopped: no gear.
  car->engine.speed = 500.0f;
  car->engine.clutchEngagement = 1.0f;
  Press(CC_SHIFT_UP, 1);
  EXPECT_EQ(car->gear, 1);
  EXPECT_EQ(car->requestedGear, 2);
  // The pedal pressed: the engagement falls below 0.25 and the gear goes in.
  car->controls.item[CC_CLUTCH] = 65535;
  car->StepControls(0.01f);
  EXPECT_FLOAT_EQ(car->engine.clutchEngagement, 0.0f);
  // This step begins with the engagement already at 0, which lets the waiting request for gear 2
  // through.
  car->StepControls(0.01f);
  EXPECT_EQ(car->gear, 2);
}

TEST_F(CarStepControls, NeutralBetweenShiftOrderDependsOnSpeed) {
  const int kartClass = NeutralBetweenClass();
  ASSERT_GE(kartClass, 0);
  car->carClass = kartClass;
  car->drivingOptions |= DRIVE_AUTO_CLUTCH;
  struct Case {
    int32_t from;
    int button;
    float speed;
    int32_t to;
  };
  // Neutral (1) lies between 2 and 3 here. Shifting up from 2 stops in neutral at 1.9 m/s but goes
  // on to 3 from 2.0 m/s, and shifting down from neutral gives 2, the lowest gear.
  const Case cases[] = {
      {2, CC_SHIFT_UP, 1.9f, 1},   {2, CC_SHIFT_UP, 2.0f, 3},   {1, CC_SHIFT_DOWN, 0.0f, 2},
      {0, CC_SHIFT_DOWN, 0.0f, 1}, {2, CC_SHIFT_DOWN, 0.0f, 2}, {4, CC_SHIFT_DOWN, 5.0f, 3},
      {1, CC_SHIFT_UP, 0.0f, 1},   {0, CC_SHIFT_UP, 0.0f, 1},
  };
  for (const Case& c : cases) {
    car->gear = car->requestedGear = c.from;
    // No step with the buttons up runs between the cases, so the latches are freed by hand;
    // otherwise a button used in the case before could still count as held.
    car->upLatch = car->downLatch = 0;
    car->controls.item[CC_SHIFT_UP] = car->controls.item[CC_SHIFT_DOWN] = 0;
    car->speed = c.speed;
    Press(c.button, 1);
    EXPECT_EQ(car->gear, c.to) << c.from << " " << c.button << " " << c.speed;
  }
}

TEST_F(CarStepControls, BelowTheStallSpeedTheClutchOpensForTheNextStep) {
  car->gear = car->requestedGear = 2;
  car->engine.speed = 70.0f;
  car->StepControls(0.01f);
  EXPECT_FLOAT_EQ(car->shiftTimer, car->shiftTime);
  // The speed is healthy again before the second step, so the open clutch can only come from the
  // shift timer loaded in the first.
  car->engine.speed = 300.0f;
  car->StepControls(0.01f);
  EXPECT_FLOAT_EQ(car->engine.clutchEngagement, 0.0f);
}

TEST_F(CarStepControls, IdleFloorRaisesTheThrottleAtLowEngineSpeed) {
  struct Case {
    float speed;
    float pedal;
    float target;
  };
  // The floor is 1 - speed / 104.71, not below 0, and the larger of floor and pedal wins: at
  // 52.355 rad/s the floor is 0.5, so a released pedal gives 0.5 and a pedal at 0.8 stays 0.8.
  const Case cases[] = {{0.0f, 0.0f, 1.0f}, {52.355f, 0.0f, 0.5f}, {52.355f, 0.8f, 0.8f}, {200.0f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    car->engine.speed = c.speed;
    car->engine.throttle = c.target;  // already there: the rate limit does not hide the target
    car->controls.item[CC_THROTTLE] = Pedal(c.pedal);
    car->StepControls(0.01f);
    EXPECT_NEAR(car->engine.throttle, c.target, 1e-3f) << c.speed << " " << c.pedal;
  }
  // The throttle moves by at most 10 x dt per step.
  car->engine.speed = 200.0f;
  car->engine.throttle = 0.0f;
  car->controls.item[CC_THROTTLE] = 65535;
  car->StepControls(0.01f);
  EXPECT_FLOAT_EQ(car->engine.throttle, 0.1f);
}

TEST_F(CarStepControls, HazardIndicatorsBlinkBothSidesWithAOneSecondPeriod) {
  Press(CC_INDICATORS, 4);
  EXPECT_EQ(car->controls.item[CC_INDICATORS], 0);
  EXPECT_EQ(car->indicatorState, 3);
  int onSteps = 0;
  // 200 steps of 0.01 s cover two whole periods, each lit for half its length, which makes 100 lit
  // steps.
  for (int s = 0; s < 200; ++s) {
    car->StepControls(0.01f);
    EXPECT_EQ(car->lightOn[3], car->lightOn[4]);
    onSteps += car->lightOn[3];
  }
  EXPECT_EQ(onSteps, 100);
  EXPECT_EQ(car->lightOn[3], 1);  // on at the end of each period
  // With the hazards on, asking for one side switches both off instead of selecting that side.
  Press(CC_INDICATORS, 1);
  EXPECT_EQ(car->indicatorState, 0);
  EXPECT_EQ(car->lightOn[3] + car->lightOn[4], 0);
}

TEST_F(CarStepControls, EdgeSwitchesActOnceAndAreCleared) {
  Press(CC_HEADLIGHTS, 1);
  EXPECT_EQ(car->headlightsOn, 1);
  EXPECT_EQ(car->lightOn[1] + car->lightOn[2], 2);
  // The step consumes the press. Left set, the item would toggle the lights again on the next
  // step.
  EXPECT_EQ(car->controls.item[CC_HEADLIGHTS], 0);
  Press(CC_AUTO_SHIFT, 1);
  EXPECT_NE(car->drivingOptions & DRIVE_AUTO_SHIFT, 0);
  Press(CC_AUTO_SHIFT, 1);
  EXPECT_EQ(car->drivingOptions & DRIVE_AUTO_SHIFT, 0);
  Press(CC_IGNITION, 1);
  EXPECT_EQ(car->engine.running, 1);
  EXPECT_GE(car->engine.speed, 104.7198f);
  Press(CC_IGNITION, 1);
  EXPECT_EQ(car->engine.running, 0);
}

TEST_F(CarStepControls, HandbrakeHoldsAStoppedCarInNeutral) {
  car->speed = 0.5f;
  Press(CC_HANDBRAKE, Pedal(0.3f));
  EXPECT_NEAR(car->handbrakeFilter, 0.3f, 1e-4f);
  Release(CC_HANDBRAKE);
  // The filter goes to 1 although the pedal is released, because the car is in neutral at 0.5 m/s.
  // At 3 m/s below, the same release lets it fall to 0.
  EXPECT_FLOAT_EQ(car->handbrakeFilter, 1.0f);  // stopped in neutral: kept on
  car->speed = 3.0f;
  Release(CC_HANDBRAKE);
  EXPECT_FLOAT_EQ(car->handbrakeFilter, 0.0f);
}

TEST_F(CarStepControls, TheStartCountdownHoldsTheCarInFirstWithTheHandbrakeOn) {
  World world;
  struct Current {
    // Clears the global pointer on every way out of the test, a failed assertion included, before
    // the local world it points to is destroyed.
    explicit Current(World* w) { CurrentWorld = w; }
    ~Current() { CurrentWorld = nullptr; }
  } current(&world);
  car->speed = 0.0f;
  // Every light state before green, a shift press among them.
  for (int lights = 0; lights <= 3; ++lights) {
    world.lightState = lights;
    // Each light state starts again from neutral, so reaching first is the work of that one step.
    car->gear = car->requestedGear = 1;
    car->controls.item[CC_SHIFT_UP] = lights == 2 ? 1 : 0;
    Release(CC_HANDBRAKE);
    EXPECT_EQ(car->gear, 2) << lights;
    EXPECT_EQ(car->requestedGear, 2) << lights;
    EXPECT_FLOAT_EQ(car->handbrakeFilter, 1.0f) << lights;
    EXPECT_FLOAT_EQ(car->shiftTimer, car->shiftTime) << lights;  // the clutch stays open
  }
  car->controls.item[CC_SHIFT_UP] = 0;
  // Green: the car goes in first, the handbrake as the driver holds it.
  world.lightState = 4;
  Press(CC_HANDBRAKE, Pedal(0.3f));
  EXPECT_EQ(car->gear, 2);
  EXPECT_NEAR(car->handbrakeFilter, 0.3f, 1e-4f);
  Release(CC_HANDBRAKE);
  EXPECT_FLOAT_EQ(car->handbrakeFilter, 0.0f);
  // A world still loading holds nothing, and neither does no world.
  world.lightState = 0;
  world.phase = 3;
  // A hold would pull the car from 3 to first, so staying in 3 shows that none took place.
  car->gear = car->requestedGear = 3;
  Release(CC_HANDBRAKE);
  EXPECT_EQ(car->gear, 3);
  EXPECT_FLOAT_EQ(car->handbrakeFilter, 0.0f);
  // With the phase back at 0 and the lights still at 0 the world would hold the car again, so only
  // the null pointer can explain the free car below.
  world.phase = 0;
  CurrentWorld = nullptr;
  Release(CC_HANDBRAKE);
  EXPECT_EQ(car->gear, 3);
  EXPECT_FLOAT_EQ(car->handbrakeFilter, 0.0f);
}

TEST_F(CarStepControls, SteeringTargetFromTheSteerItem) {
  const float lock = car->setup.maxLock;
  struct Case {
    uint16_t steer;
    float angle;
  };
  // The item is centred on 0x8000 and falls as the wheel turns left, the positive side: the angle
  // is (0x8000 - steer) / 0x8000 x lock, so 0xC000 gives minus half the lock.
  const Case cases[] = {{0x8000, 0.0f}, {0, lock}, {0xC000, -0.5f * lock}, {0x4000, 0.5f * lock}};
  for (const Case& c : cases) EXPECT_NEAR(car->SteerAngleFromControl(c.steer), c.angle, 1e-6f) << c.steer;
  Press(CC_STEER, 0x4000);
  Press(CC_STEER, 0xC000);
  // Each step moves the old target to previousSteerTarget before storing the new one, so two steps
  // are needed to see both.
  EXPECT_NEAR(car->previousSteerTarget, 0.5f * lock, 1e-6f);
  EXPECT_NEAR(car->steerTarget, -0.5f * lock, 1e-6f);
}

TEST_F(CarStepControls, ARemoteCarSilentFor201StepsIsNoLongerSimulated) {
  car->remote = 1;
  car->collides = 1;
  car->lastPacketStep = 0;
  // Silence is counted in steps since lastPacketStep: 200 is still accepted and 201 is not. The
  // return value tells whether the car is still simulated, and the age is 201 x 0.01 = 2.01 s.
  car->stepCounter = 200;
  EXPECT_EQ(car->StepControls(0.01f), 1);
  EXPECT_EQ(car->stale, 0);
  car->stepCounter = 201;
  EXPECT_EQ(car->StepControls(0.01f), 0);
  EXPECT_EQ(car->stale, 1);
  EXPECT_EQ(car->collides, 0);
  EXPECT_FLOAT_EQ(car->packetAge, 2.01f);
}
