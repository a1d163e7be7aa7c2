// A busy physics scene for the determinism checks: tumbling boxes dropped
// onto a track floor and onto each other, and a car driven into resting
// cones that it wakes, with the race clock running so that settle passes
// happen. Nothing in it depends on time, addresses or randomness.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class PhysicsScenario {
 public:
  PhysicsScenario();   // builds the scene and makes it current
  ~PhysicsScenario();  // clears the current world, race and set

  // Runs the steps (one race clock tick each).
  void Run(int steps);

  // Every body's position, orientation, velocity, angular momentum and
  // predicted pose as the hexadecimal bit patterns of the values, one line
  // per body, then a line with a 64-bit hash of them all.
  std::string Dump() const;

  struct Scene;

 private:
  std::unique_ptr<Scene> scene_;
};
