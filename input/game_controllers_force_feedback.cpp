// The force-feedback controller and its constant-force effect.
#include <cmath>

#include "base/config.h"
#include "app/main_window.h"
#include "base/config.h"
#include "platform/input.h"

InputDevice* ForceDevice = nullptr;
InputEffect* ForceEffect = nullptr;
int32_t ForceAxes = 0;
int32_t LastForce = 0;
int32_t ForceDeviceCounter = 0;

namespace {

bool CountForceAxis(const InputObject& object, void* context) {
  int32_t* count = static_cast<int32_t*>(context);
  if (object.forceActuator && *count < 2) ++*count;
  return true;
}

// Opens the controller for force feedback: joystick format, window, no
// spring to the centre, and a constant force on X (and Y when it pushes
// two axes) that starts at zero and never ends. Keeps the device only when
// the effect exists.
void TakeForceDevice(const InputDeviceInfo& info) {
  InputDevice* device = nullptr;
  if (InputCreateDevice(info.id, &device) != INPUT_OK || !device) return;
  InputSetDataFormat(device);
  InputSetCooperativeLevel(device, MainWindow);
  InputSetAutoCentre(device, 0);
  int32_t axes = 0;
  InputEnumObjects(device, CountForceAxis, &axes);
  InputConstantForce params{};
  params.axisCount = axes >= 2 ? 2 : 1;
  params.direction[0] = 0;
  params.direction[1] = 0;
  params.magnitude = 0;
  params.durationUs = INPUT_INFINITE;
  params.gain = 10000;
  params.triggerButton = INPUT_NO_TRIGGER;
  InputEffect* effect = nullptr;
  if (axes > 0) InputCreateConstantForce(device, params, &effect);
  if (!effect) {
    InputReleaseDevice(device);
    return;
  }
  ForceDevice = device;
  ForceEffect = effect;
  ForceAxes = params.axisCount;
}

bool VisitForceController(const InputDeviceInfo& info, void*) {
  if (ForceDeviceCounter == CfgSkipFF && !ForceDevice) TakeForceDevice(info);
  ++ForceDeviceCounter;
  return true;
}

}  // namespace

void SetUpForceFeedback() {
  for (int pass = 0; pass < 2; ++pass) {
    ForceDeviceCounter = 0;
    if (InputEnumDevices(1, VisitForceController, nullptr) != INPUT_OK) return;
    if (ForceDevice) {
      InputAcquire(ForceDevice);
      InputStartEffect(ForceEffect);
    }
    // "Skip FF" beyond the controllers found starts again from the first.
    if (ForceDeviceCounter == 0 || CfgSkipFF < ForceDeviceCounter) return;
    CfgSkipFF = 0;
  }
}

void ReleaseForceFeedback() {
  if (ForceDevice) {
    InputUnacquire(ForceDevice);
    InputReleaseEffect(ForceEffect);
    InputReleaseDevice(ForceDevice);
  }
  ForceDevice = nullptr;
  ForceEffect = nullptr;
  ForceAxes = 0;
  LastForce = 0;
  ForceDeviceCounter = 0;
}

int SetForceFeedback(float force) {
  if (!ForceDevice || !ForceEffect) return 0;
  float scaled = std::isnan(force) ? 0.0f : force * 10000.0f;
  int32_t level;
  if (scaled >= 10000.0f) level = 10000;
  else if (scaled <= -10000.0f) level = -10000;
  else level = static_cast<int32_t>(std::lround(scaled));
  LastForce = level;
  int32_t direction[2] = {0, 0};
  int32_t magnitude = level;
  if (ForceAxes == 2) {
    direction[0] = level;
    magnitude = level < 0 ? -level : level;
  }
  return InputSetConstantForce(ForceEffect, direction, magnitude, 1);
}
