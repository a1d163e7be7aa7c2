// The device side of platform/input: what a backend must offer. The common
// code of platform/input.cpp keeps the data format, acquisition, ranges and
// dead zones; a backend only lists devices, opens them and reads them raw.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/input.h"

// What a device carries, fixed while it is attached.
struct InputDeviceShape {
  int32_t axisPresent[6];  // X, Y, Z, RX, RY, RZ: 1 when present
  int32_t sliderCount;     // 0..2 (all in one slider object)
  int32_t povCount;        // 0..4
  int32_t buttonCount;     // 0..32
  int32_t forceAxes;       // axes a force can push (0 = no force feedback), X first
  int32_t deadZone;        // the device's own dead zone, 0..10000
};

// One raw reading.
struct InputRawState {
  int32_t axis[8];     // X, Y, Z, RX, RY, RZ, slider 1, slider 2: -32768..32767
  uint32_t pov[4];     // hundredths of a degree, INPUT_POV_CENTRED when centred
  uint8_t buttons[32]; // non-zero while down
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  virtual int Open() = 0;
  virtual void Close() = 0;
  // The attached devices now, in a fixed order.
  virtual int ListDevices(std::vector<InputDeviceInfo>* out) = 0;
  // Opens the device with the id; null when it is not attached or fails.
  virtual void* OpenHandle(int32_t id, InputDeviceShape* shape) = 0;
  virtual void CloseHandle(void* handle) = 0;
  // False once the device behind the handle is gone.
  virtual bool Attached(void* handle) = 0;
  // Reads the device; false when it is gone.
  virtual bool Read(void* handle, InputRawState* raw) = 0;
  virtual int SetAutoCentre(void* handle, int32_t on) = 0;
  // Effects: null or an error when the device cannot carry one.
  virtual void* CreateEffect(void* handle, const InputConstantForce& params) = 0;
  virtual int UpdateEffect(void* handle, void* effect, const InputConstantForce& params, int start) = 0;
  virtual int StartEffect(void* handle, void* effect) = 0;
  virtual void ReleaseEffect(void* handle, void* effect) = 0;
};

// The backend in use: SDL unless a test switched to the fake one.
InputBackend* CurrentInputBackend();
// Backends (one instance each, owned by their file).
InputBackend* SdlInputBackend();
InputBackend* FakeInputBackend();
// Switches backend; every device must be released first.
void SelectInputBackend(InputBackend* backend);
