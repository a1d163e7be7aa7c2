// Helpers for tests that drive the game controllers through fake devices.
#pragma once
#include <cmath>
#include <cstdint>

#include "platform/input_fake.h"

// The raw 16-bit reading that a device with the range -1000..1000 reports
// as the value v.
inline int32_t RawFor(int v) {
  return static_cast<int32_t>(std::lround((v + 1000) * 65535.0 / 2000.0)) - 32768;
}

// A wheel: X steering, Y and Z pedals, one POV hat, 12 buttons.
inline FakeDeviceLayout WheelLayout(int32_t forceAxes = 0) {
  FakeDeviceLayout s;
  s.name = "Fake Wheel";
  s.axes = 3;
  s.povs = 1;
  s.buttons = 12;
  s.forceAxes = forceAxes;
  return s;
}
