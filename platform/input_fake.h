// Fake controllers for tests: devices that a test plugs in, moves, unplugs
// and plugs in again, and a record of everything sent to their force
// feedback. UseFakeInput switches platform/input over to them.
#pragma once
#include <cstdint>
#include <string>

#include "platform/input.h"

// What a fake device carries.
struct FakeDeviceLayout {
  std::string name = "Fake Controller";
  int32_t axes = 2;          // X, Y, ... in order, 0..6
  int32_t sliders = 0;       // 0..2
  int32_t povs = 0;          // 0..4
  int32_t buttons = 8;       // 0..32
  int32_t forceAxes = 0;     // 0 = no force feedback, else 1 or 2
  int32_t deadZone = 0;      // the device's own dead zone, 0..10000
  bool failOpen = false;     // opening it fails
};

// What the program last did with a fake device's force feedback.
struct FakeForceRecord {
  int32_t effects;           // effects alive now
  int32_t created;           // effects ever created
  InputConstantForce params; // the parameters as last created or updated
  int32_t updates;           // updates sent
  int32_t lastStart;         // the start flag of the last update
  int32_t starts;            // explicit starts, plus updates with the start flag
  int32_t autoCentre;        // last auto-centre value set; -1 never set
};

// Switches platform/input to the fake backend (on) or back to SDL (off),
// releasing every device, and removes every fake device.
void UseFakeInput(bool on);

// Plugs in a device after the existing ones; returns its id.
int32_t AddFakeDevice(const FakeDeviceLayout& layout);
// Unplugs (attached 0) or plugs in again (1) a device; it keeps its id.
void SetFakeAttached(int32_t id, bool attached);
// Raw readings: axis 0..7 (X, Y, Z, RX, RY, RZ, slider 1, slider 2) in
// -32768..32767, POV in hundredths of a degree or INPUT_POV_CENTRED, buttons.
void SetFakeAxis(int32_t id, int axis, int32_t raw);
void SetFakePov(int32_t id, int pov, uint32_t hundredths);
void SetFakeButton(int32_t id, int button, bool down);
// The force-feedback record of the device.
FakeForceRecord FakeForce(int32_t id);
// Number of handles open on the device now.
int32_t FakeOpenHandles(int32_t id);
