// The AI driver's object: its controls (the pedal interlock, the limited
// rates, the throttle cut near the engine's limit), the waiting state, the
// stuck detector, a car out of play, and its ".drv" file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "base/sim_random.h"
#include "race/race.h"
#include "support/driving_harness.h"
#include "support/temp_folder.h"
#include "world/ai_driver.h"
#include "world/driver_file.h"
#include "world/world.h"

namespace {

// Drives an AI driver with a loaded car but no running session: a test sets targets or states by
// hand, calls a step function directly and reads the car's control items or the driver's fields.
// The fixture gives every test a new rig, car and driver; the driver gets its car before Reset,
// because values such as the steering rate come from that car. Pedal items run from 0 to 65535,
// and steering is centred near 32767. The file part builds driver files byte by byte and checks
// which values a load takes.
class AiDriverObject : public ::testing::Test {
 protected:
  void SetUp() override {
    car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    ai.car = car;
    ai.Reset();
    car->controls.Reset();
  }
  DrivingHarness rig;
  Car* car = nullptr;
  AiDriver ai;
};

// The four raw bytes of the value in the machine's own order; the explicit length keeps zero
// bytes, so 77 still gives four characters.
std::string Int(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string Float(float v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

TEST_F(AiDriverObject, ResetTakesTheCarsBrakesDownforceAndSteeringRate) {
  EXPECT_EQ(ai.state, AI_WAIT);
  EXPECT_EQ(ai.learnNode, -1);
  EXPECT_FLOAT_EQ(ai.predictTime, 0.2f);
  EXPECT_GT(ai.brakeDecel, 5.0f);
  // The rate falls with the root of the mass: 1500 gives about 3.14 per second, 6000 half of that.
  EXPECT_NEAR(ai.steerRate, std::sqrt(1500.0f / car->mass) * 3.14159265f, 1e-4);
  EXPECT_EQ(ai.stuckSamples[3].x, 24576);
}

TEST_F(AiDriverObject, OnePedalMovesOnlyWhileTheOtherRestsAtZero) {
  ai.throttleTarget = 1.0f;
  ai.brakeTarget = 1.0f;
  car->controls.item[CC_BRAKE] = 30000;
  AiDriverApplyControls(&ai, 0.01f);
  EXPECT_EQ(car->controls.item[CC_THROTTLE], 0) << "the brake is down: the throttle waits";
  EXPECT_NEAR(car->controls.item[CC_BRAKE], 30000 + 6554, 1) << "the brake moves by at most 10 x dt";
  ai.brakeTarget = 0.0f;
  int steps = 0;
  while (car->controls.item[CC_BRAKE] != 0 && steps < 20) {
    AiDriverApplyControls(&ai, 0.01f);
    // This holds even for the call that brings the brake to 0, so the throttle can open one call
    // later at the earliest.
    EXPECT_EQ(car->controls.item[CC_THROTTLE], 0) << "the throttle waits while the brake is read above 0";
    ++steps;
  }
  // Full travel is 65535, so 10 x 0.01 s moves a pedal by about 6554. From 36554, five steps leave
  // about 3786 and the sixth reaches 0.
  EXPECT_EQ(steps, 6);
  AiDriverApplyControls(&ai, 0.01f);
  EXPECT_NEAR(car->controls.item[CC_THROTTLE], 6554, 1);
  car->engine.speed = car->engine.maximumSpeed;
  AiDriverApplyControls(&ai, 0.01f);
  // The cut overwrites the target itself, so the 1.0 set above is gone and has to be set again to
  // get throttle.
  EXPECT_EQ(ai.throttleTarget, 0.0f) << "no throttle above 0.95 of the engine's limit";
}

TEST_F(AiDriverObject, SteeringNeverChangesFasterThanTheSteeringRate) {
  ai.steerTarget = 1.0f;
  const float perStep = 0.01f * ai.steerRate;
  int steps = 0;
  int previous = car->controls.item[CC_STEER];
  while (car->controls.item[CC_STEER] < 65535 && steps < 1000) {
    AiDriverApplyControls(&ai, 0.01f);
    // A steering target of 1.0 is 32767 units from the centre; the extra 1 allows for rounding to
    // whole units.
    EXPECT_LE(car->controls.item[CC_STEER] - previous, perStep * 32767.0f + 1.0f);
    previous = car->controls.item[CC_STEER];
    ++steps;
  }
  // Whole steps overshoot the exact time by up to 0.01 s: at a rate of 3.14 lock takes 32 steps,
  // 0.32 s against 0.318 s.
  EXPECT_NEAR(steps * 0.01f, 1.0f / ai.steerRate, 0.011f) << "centre to full lock";
  ai.steerTarget = std::nanf("");
  AiDriverApplyControls(&ai, 0.01f);
  // Steering stands at full lock here, so a NaN target that was merely ignored would leave 65535
  // and fail.
  EXPECT_LT(car->controls.item[CC_STEER], 65535) << "a target that is no number steers back to the centre";
}

TEST_F(AiDriverObject, ACarOutOfPlayOnlyHasItsResetRequestCleared) {
  car->disabled = 1;
  car->controls.item[CC_RESET] = 1;
  ai.throttleTarget = 1.0f;
  ai.Update(0.01f);
  EXPECT_EQ(car->controls.item[CC_RESET], 0);
  EXPECT_EQ(car->controls.item[CC_THROTTLE], 0);
  EXPECT_EQ(ai.state, AI_WAIT);
}

TEST_F(AiDriverObject, TheFirstStuckDecisionNeedsThreeFreshSamples) {
  // Checks every 1.28 s: the fourth check, at 3.84 s, is the first that can
  // decide, when the three samples before it lie at the same spot.
  for (int check = 0; check < 3; ++check) EXPECT_EQ(ai.IsStuck(), 0) << check;
  // The car has not moved since the fixture placed it, so the three stored samples all match; a
  // positive answer also discards them.
  EXPECT_EQ(ai.IsStuck(), 1);
  for (int check = 0; check < 3; ++check) EXPECT_EQ(ai.IsStuck(), 0) << "the samples start again";
  EXPECT_EQ(ai.IsStuck(), 1);
  for (int check = 0; check < 3; ++check) EXPECT_EQ(ai.IsStuck(), 0);
  car->position.x += 8192;  // just beyond 1/8 m from the older samples
  // Without the move this fourth call would return 1, as it did twice above.
  EXPECT_EQ(ai.IsStuck(), 0);
}

TEST_F(AiDriverObject, WaitingBlipsTheEngineAtRandomStepsAndGoesOnGreen) {
  Race race;
  race.laps = 3;
  CurrentRace = &race;
  World world;
  world.lightState = 3;  // the third red lamp
  CurrentWorld = &world;
  car->engine.speed = 0.0f;
  SimRandomSeed = 1;
  int opened = 0;
  for (int s = 0; s < 1600; ++s) {
    // Cleared on each turn so that a blip is counted once, in the step that opens the throttle.
    ai.throttleTarget = 0.0f;
    ai.WaitForStart();
    opened += ai.throttleTarget == 1.0f;
  }
  EXPECT_EQ(car->controls.item[CC_HANDBRAKE], 65535);
  // 1600 / 16 = 100 expected; the fixed seed makes the count repeatable.
  EXPECT_NEAR(opened, 100, 40) << "about one step in sixteen";
  car->engine.speed = car->engine.maximumPowerSpeed;
  ai.throttleTarget = 1.0f;
  ai.WaitForStart();
  EXPECT_EQ(ai.throttleTarget, 0.0f) << "closed once the engine reaches the start revs";
  EXPECT_EQ(ai.state, AI_WAIT);
  world.lightState = 4;
  ai.WaitForStart();
  EXPECT_EQ(ai.state, AI_DRIVE) << "green";
  // Back to waiting by hand, now without a world, so that no lamp can start the car and only the
  // race clock is left to do it.
  ai.state = AI_WAIT;
  CurrentWorld = nullptr;
  race.laps = 0;
  race.raceClock = 100;
  ai.WaitForStart();
  EXPECT_EQ(ai.state, AI_DRIVE) << "a session without laps starts at 100 steps";
  // The race is a local object, and the global pointer would dangle after the test.
  CurrentRace = nullptr;
}

TEST(AiDriverFile, TheNameIsCleanedAndTheRatesAreReadAsTheirDefaults) {
  TempFolder dir;
  char path[DRIVER_FILE_NAME_SIZE];
  ASSERT_TRUE(DriverFileName(path, sizeof path, "^1..\\..\\etc/x:y*Very Long Driver Name Indeed"));
  EXPECT_STREQ(path, "data\\drv\\....etcxyVery Long Driv.drv") << "no separators, 23 characters";
  EXPECT_FALSE(DriverFileName(path, sizeof path, "..")) << "nothing of a name is left";

  dir.WriteFile("data/drv/keep", "");
  AiDriver d;
  std::strcpy(d.name, "Ada");
  d.params.targetSlip = 1.25f;
  d.params.third = 3.0f;
  d.SaveParams();
  // Eight bytes of header (six letters, a zero, the version) and five floats of four bytes.
  EXPECT_EQ(dir.ReadFile("data/drv/Ada.drv").size(), 28u);
  AiDriver back;
  back.params.targetSlip = 9.0f;
  back.LoadParams("data\\drv\\Ada.drv", nullptr);
  EXPECT_EQ(back.params.targetSlip, 1.25f);
  EXPECT_EQ(back.params.third, 3.0f);

  // Version 210 has one integer first; the second and fourth values are
  // never taken from a file.
  const std::string header = std::string("KVDRVR", 6) + '\0';
  // The integer 77 sits before the floats; a reader that did not skip it would take every value
  // four bytes too early.
  dir.WriteFile("old.drv", header + static_cast<char>(210) + Int(77) + Float(0.9f) + Float(0.5f) + Float(2.5f) +
                               Float(0.5f) + Float(11.0f));
  back.LoadParams("old.drv", nullptr);
  EXPECT_EQ(back.params.targetSlip, 0.9f);
  EXPECT_EQ(back.params.learnRateUp, 0.05f);
  EXPECT_EQ(back.params.third, 2.5f);
  EXPECT_EQ(back.params.learnRateDown, 0.15f);
  EXPECT_EQ(back.params.fifth, 11.0f);
  // Obsolete, damaged and missing files keep the values held.
  dir.WriteFile("obsolete.drv", header + static_cast<char>(196) + std::string(20, '\x01'));
  // The header is current but only one of five floats follows; its 5.0 must not reach targetSlip,
  // so nothing may be stored before the whole file is read.
  dir.WriteFile("short.drv", header + static_cast<char>(246) + Float(5.0f));
  back.LoadParams("obsolete.drv", nullptr);
  back.LoadParams("short.drv", nullptr);
  back.LoadParams("missing.drv", nullptr);
  EXPECT_EQ(back.params.targetSlip, 0.9f);
}

}  // namespace
