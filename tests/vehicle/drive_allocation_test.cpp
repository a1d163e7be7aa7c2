// A driving car's steps allocate nothing, fine or coarse.
#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "support/driving_harness.h"

TEST(DriveAllocation, CarStepsAllocateNothing) {
  for (int coarse = 0; coarse < 2; ++coarse) {
    DrivingHarness rig;
    Car* car = rig.AddCar(0);
    ASSERT_NE(car, nullptr);
    car->coarseStep = static_cast<uint8_t>(coarse);
    rig.StartEngine(car);
    car->drivingOptions |= DRIVE_AUTO_CLUTCH | DRIVE_AUTO_SHIFT | DRIVE_FLEXIBLE_STEER;
    // Gear item 2 asks for first gear, and 255 later withdraws the request so that the automatic
    // shift is free to act.
    car->controls.item[CC_GEAR] = 2;
    rig.Run(100);
    car->controls.item[CC_GEAR] = 255;
    car->controls.item[CC_THROTTLE] = 40000;
    car->controls.item[CC_STEER] = 0x9000;
    // Counting starts after the 100 warm-up steps, so what setting up allocates stays out of it.
    StartCountingAllocations();
    for (int s = 0; s < 200; ++s) car->Step(0.01f, -9.81f);
    EXPECT_EQ(StopCountingAllocations(), 0) << coarse;
  }
}
