#include <gtest/gtest.h>

#include "vehicle/allocation_counter.h"
#include "vehicle/physics_scenario.h"

TEST(PhysicsStep, AllocatesNoMemory) {
  PhysicsScenario scenario;
  scenario.Run(10);  // bodies in contact, cones being reached
  StartCountingAllocations();
  scenario.Run(1500);
  long made = StopCountingAllocations();
  EXPECT_EQ(made, 0);
  // The counter itself counts.
  StartCountingAllocations();
  int* volatile kept = new int(3);
  delete kept;
  EXPECT_EQ(StopCountingAllocations(), 1);
}
