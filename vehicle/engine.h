// Engine: the car's engine. This is the least form the physics world step
// needs: running state and speed, and the restart after a car reset.
#pragma once
#include <cstdint>

struct Engine {
  uint8_t running = 0;   // the engine runs
  float speed = 0.0f;    // rad/s (1000 rpm = 104.7198 rad/s)

  // Running, and at least 104.7198 rad/s.
  void Start();
};
