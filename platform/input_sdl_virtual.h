// Virtual controllers inside SDL, so that tests can drive the real
// controller backend without hardware: a virtual controller is listed,
// opened, read, unplugged and plugged in again exactly like a real one.
// It has no force feedback. The input system must be open (InputOpen over
// the real backend) while virtual controllers exist.
#pragma once
#include <cstdint>

// Hat directions for SetVirtualHat; combine two for a diagonal.
constexpr uint8_t VIRTUAL_HAT_UP = 1;
constexpr uint8_t VIRTUAL_HAT_RIGHT = 2;
constexpr uint8_t VIRTUAL_HAT_DOWN = 4;
constexpr uint8_t VIRTUAL_HAT_LEFT = 8;

// Plugs in a controller with that name and counts; returns its number
// (0, 1, ...) or -1. Plugging in the same name again after a detach gives a
// controller the input layer knows as the same device.
int AttachVirtualController(const char* name, int axes, int hats, int buttons);
// Unplugs it.
void DetachVirtualController(int controller);
// Raw readings: an axis -32768..32767, a hat's VIRTUAL_HAT_* bits, a button.
void SetVirtualAxis(int controller, int axis, int16_t value);
void SetVirtualHat(int controller, int hat, uint8_t directions);
void SetVirtualButton(int controller, int button, bool down);
