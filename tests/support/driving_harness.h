// DrivingHarness: a headless driving rig for tests. It loads built-in car
// models, places them on the ground plane (or the current world's ground),
// and steps them through the physics step of an active set under scripted
// controls, one 10 ms step at a time.
//
// Use: construct (it binds the language texts and fills the class and grip
// tables), AddCar for each car, then Run with a script that writes the
// controls of every car before each step. The harness owns its cars.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vehicle/active_set.h"
#include "vehicle/car.h"

class DrivingHarness {
 public:
  // Called before each step with the step number (0 = the first step of
  // this Run) and the car to drive; it writes car->controls.
  using Script = std::function<void(int step, Car* car)>;

  DrivingHarness();
  ~DrivingHarness();

  // Loads built-in model m (index into CarDefinitionNames) with its setup 0,
  // places it at (x, y) metres with the heading (radians) and adds it to the
  // set. Returns the car, or null when the model does not load.
  Car* AddCar(int model, float x = 0.0f, float y = 0.0f, float heading = 0.0f);

  // Steps every car `steps` times (10 ms each), calling the script for each
  // car before every step.
  void Run(int steps, const Script& script = nullptr);

  // Turns the engine of the car on (the ignition edge) and steps once.
  void StartEngine(Car* car);

  // FNV-1a hash of the bits of every car's position, orientation, velocity,
  // angular momentum, engine speed and gear, in car order.
  uint64_t StateHash() const;

  // Horizontal speed of the car along its forward axis, m/s.
  static float ForwardSpeed(const Car& car);
  // The car's position in metres.
  static FloatVec PositionMetres(const Car& car);
  // Sum of the wheels' vertical loads, N.
  static float WheelLoadSum(const Car& car);
  // Number of wheels touching the ground.
  static int WheelsInContact(const Car& car);

  // Steps taken so far.
  int steps = 0;
  std::vector<std::unique_ptr<Car>> cars;
  ActiveSet set{};
};

// Pedal value of a fraction 0..1.
uint16_t Pedal(float fraction);
