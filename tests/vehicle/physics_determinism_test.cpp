/*
 * Runs the scenario for 10000 steps at once, then as 5000 plus 5000, and compares the dumped bit
 * patterns.
 */
#include <gtest/gtest.h>

#include "vehicle/physics_scenario.h"

TEST(PhysicsDeterminism, SameScenarioTwiceGivesTheSameBits) {
  std::string first;
  {
    PhysicsScenario scenario;
    scenario.Run(10000);
    first = scenario.Dump();
  }
  PhysicsScenario again;
  again.Run(5000);
  std::string halfway = again.Dump();
  again.Run(5000);
  EXPECT_EQ(again.Dump(), first);
  EXPECT_NE(halfway, first);
}
