// Runs the determinism scenario for 10,000 steps and prints the bit
// patterns of every body's state. Built once without and once with
// optimisation; the two outputs must be the same.
#include <cstdio>

#include "vehicle/physics_scenario.h"

int main() {
  PhysicsScenario scenario;
  scenario.Run(10000);
  std::fputs(scenario.Dump().c_str(), stdout);
  return 0;
}
