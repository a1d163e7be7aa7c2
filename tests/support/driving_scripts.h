// Scripted drivers for the driving harness: small, reusable control
// programs that write a car's controls before each step.
#pragma once
#include "vehicle/car.h"

// Full throttle (or the given fraction) with the steering straight; shifts
// up one gear when the engine passes upRpm and down when it falls below
// downRpm (gears from first upward; a press lasts one step).
struct ShiftingDriver {
  float throttle = 1.0f;
  float brake = 0.0f;
  float upRpm = 6500.0f;
  float downRpm = 2500.0f;
  uint16_t steer = 0x8000;
  // Writes the controls for this step.
  void Drive(Car* car) const;
};
