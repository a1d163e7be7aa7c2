// The common part of the controller layer: devices, data format,
// acquisition, axis ranges and dead zones over a raw backend.
#include "platform/input.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/input_backend.h"

// Owned by the Devices list from InputCreateDevice to InputReleaseDevice. The record outlives its
// backend handle: after an unplug it keeps its ranges, dead zone and effects, and InputAcquire can
// give it a new handle.
struct InputDevice {
  int32_t id;
  void* handle;              // the backend's handle; null while unplugged
  InputDeviceShape shape;
  bool dataFormat;
  bool acquired;
  HWND window;
  // Entries 0 to 5 are the axes in InputObjectType order and 6 and 7 the sliders, the same order
  // InputPoll uses for the raw readings.
  int32_t rangeMin[8];       // per axis and slider value
  int32_t rangeMax[8];
  int32_t deadZone;          // 0..10000 of the half range
  InputJoyState state;       // the last poll
  std::vector<InputEffect*> effects;
};

// Belongs to its device and is deleted with it, so a caller's pointer ends there too. A null
// handle means the device was lost; the effect then has to be released and created again.
struct InputEffect {
  InputDevice* device;
  void* handle;              // the backend's effect
  InputConstantForce params;
};

namespace {

// Set on first use by CurrentInputBackend. Other functions use the pointer directly, which works
// because devices exist only between InputOpen and InputClose.
InputBackend* Backend = nullptr;
bool IsOpen = false;
std::vector<InputDevice*> Devices;

// A 16-bit raw reading in [lo, hi]: the dead zone first (as a fraction of
// the half range around the centre), then a linear map with rounding.
int32_t ScaleAxis(int32_t raw, int32_t lo, int32_t hi, int32_t deadZone) {
  raw = std::clamp(raw, -32768, 32767);
  if (deadZone > 0) {
    // A dead zone of 1000 gives a limit of 3276, so readings from -3275 to 3275 become 0. Readings
    // outside are not rescaled, so the output steps at the edge.
    int64_t limit = static_cast<int64_t>(deadZone) * 32768 / 10000;
    if (std::abs(static_cast<int64_t>(raw)) < limit) raw = 0;
  }
  // 64 bits are needed because the product of span and offset can exceed 32 bits for wide ranges.
  int64_t span = static_cast<int64_t>(hi) - lo;
  int64_t offset = static_cast<int64_t>(raw) + 32768;  // 0..65535
  // Adding half the divisor rounds to nearest. For raw 0 in -1000..1000 the quotient is (32768 *
  // 2000 * 2 + 65535) / 131070 = 1000, so the centre maps to exactly 0.
  return static_cast<int32_t>(lo + (offset * span * 2 + 65535) / (2 * 65535));
}

void ClearState(InputJoyState* s) {
  std::memset(s, 0, sizeof *s);
  // Hats need their own resting value after the zero fill, so hats the device lacks also read as
  // centred.
  for (uint32_t& p : s->pov) p = INPUT_POV_CENTRED;
}

// Leaves the device's effect list alone, so the caller must drop the entry. The backend is called
// only while both handles exist; after an unplug just the record is freed.
void ReleaseEffectOnly(InputEffect* effect) {
  if (effect->device->handle && effect->handle)
    Backend->ReleaseEffect(effect->device->handle, effect->handle);
  delete effect;
}

}  // namespace

InputBackend* CurrentInputBackend() {
  if (!Backend) Backend = SdlInputBackend();
  return Backend;
}

void SelectInputBackend(InputBackend* backend) {
  // Closing first releases the open devices through the backend that created their handles. A null
  // backend makes the next use pick the default again.
  InputClose();
  Backend = backend;
}

int InputOpen() {
  if (IsOpen) return INPUT_OK;
  int result = CurrentInputBackend()->Open();
  if (result == INPUT_OK) IsOpen = true;
  return result;
}

// Devices go before the backend closes because releasing them calls into it. InputReleaseDevice
// takes each one off the list, which ends the loop, and device pointers held by callers are
// invalid afterwards.
void InputClose() {
  while (!Devices.empty()) InputReleaseDevice(Devices.back());
  if (IsOpen) Backend->Close();
  IsOpen = false;
}

int InputEnumDevices(int forceFeedbackOnly, InputDeviceCallback callback, void* context) {
  if (!IsOpen) return INPUT_ERR_NOT_OPEN;
  std::vector<InputDeviceInfo> list;
  int result = Backend->ListDevices(&list);
  if (result != INPUT_OK) return result;
  for (const InputDeviceInfo& info : list) {
    if (forceFeedbackOnly && !info.forceFeedback) continue;
    // A callback that returns zero ends the enumeration, which still counts as success.
    if (!callback(info, context)) break;
  }
  return INPUT_OK;
}

int InputCreateDevice(int32_t id, InputDevice** device) {
  *device = nullptr;
  if (!IsOpen) return INPUT_ERR_NOT_OPEN;
  InputDevice* d = new InputDevice{};
  d->id = id;
  // The record joins Devices only once the handle is open, so a failure leaves the list unchanged
  // and the caller's pointer null.
  d->handle = Backend->OpenHandle(id, &d->shape);
  if (!d->handle) {
    delete d;
    return INPUT_ERR_UNPLUGGED;
  }
  d->deadZone = std::clamp(d->shape.deadZone, 0, 10000);
  for (int i = 0; i < 8; ++i) {
    d->rangeMin[i] = 0;  // until a range is set, axes read 0..65535
    d->rangeMax[i] = 65535;
  }
  ClearState(&d->state);
  Devices.push_back(d);
  *device = d;
  return INPUT_OK;
}

void InputReleaseDevice(InputDevice* device) {
  if (!device) return;
  // Effects go first, since releasing them in the backend needs the device handle that is closed
  // below.
  while (!device->effects.empty()) {
    ReleaseEffectOnly(device->effects.back());
    device->effects.pop_back();
  }
  if (device->handle) Backend->CloseHandle(device->handle);
  Devices.erase(std::remove(Devices.begin(), Devices.end(), device), Devices.end());
  delete device;
}

int InputSetDataFormat(InputDevice* device) {
  if (!device) return INPUT_ERR_GENERIC;
  if (device->acquired) return INPUT_ERR_GENERIC;  // only while not acquired
  device->dataFormat = true;
  return INPUT_OK;
}

int InputSetCooperativeLevel(InputDevice* device, HWND window) {
  if (!device) return INPUT_ERR_GENERIC;
  device->window = window;
  return INPUT_OK;
}

int InputEnumObjects(InputDevice* device, InputObjectCallback callback, void* context) {
  if (!device) return INPUT_ERR_GENERIC;
  const InputDeviceShape& s = device->shape;
  std::vector<InputObject> objects;
  for (int k = 0; k < 6; ++k)
    if (s.axisPresent[k]) objects.push_back({static_cast<InputObjectType>(k), 0, 0});
  // Force actuators sit on the first axes present, X first.
  int forced = 0;
  // The list holds only axes at this point, so a slider is never marked. With X, Y and RZ present
  // and two force axes, X and Y get the mark.
  for (InputObject& o : objects)
    if (forced < s.forceAxes) {
      o.forceActuator = 1;
      ++forced;
    }
  // One slider object stands for however many sliders there are; InputSetAxisRange applies its
  // range to both slots.
  if (s.sliderCount > 0) objects.push_back({INPUT_OBJ_SLIDER, 0, 0});
  for (int i = 0; i < std::min(s.povCount, 4); ++i) objects.push_back({INPUT_OBJ_POV, i, 0});
  for (int i = 0; i < std::min(s.buttonCount, 32); ++i) objects.push_back({INPUT_OBJ_BUTTON, i, 0});
  for (const InputObject& o : objects)
    if (!callback(o, context)) break;
  return INPUT_OK;
}

int InputSetAxisRange(InputDevice* device, const InputObject& object, int32_t min, int32_t max) {
  // An empty or reversed range is refused, so the span in ScaleAxis is positive.
  if (!device || min >= max) return INPUT_ERR_GENERIC;
  // Axis types double as indices into the range arrays.
  if (object.type <= INPUT_OBJ_RZ_AXIS) {
    device->rangeMin[object.type] = min;
    device->rangeMax[object.type] = max;
  } else if (object.type == INPUT_OBJ_SLIDER) {
    for (int i = 6; i < 8; ++i) {
      device->rangeMin[i] = min;
      device->rangeMax[i] = max;
    }
  } else {
    return INPUT_ERR_UNSUPPORTED;
  }
  return INPUT_OK;
}

int InputSetDeadZone(InputDevice* device, int32_t deadZone) {
  if (!device || deadZone < 0 || deadZone > 10000) return INPUT_ERR_GENERIC;
  device->deadZone = deadZone;
  return INPUT_OK;
}

int InputSetAutoCentre(InputDevice* device, int32_t on) {
  if (!device) return INPUT_ERR_GENERIC;
  if (!device->handle) return INPUT_ERR_UNPLUGGED;
  return Backend->SetAutoCentre(device->handle, on ? 1 : 0);
}

int InputAcquire(InputDevice* device) {
  if (!device) return INPUT_ERR_GENERIC;
  if (!device->dataFormat) return INPUT_ERR_NO_DATA_FORMAT;
  // A stale handle is closed and a new one tried in the same call, so acquiring again is enough to
  // recover after a replug. Existing effects do not come back: their calls return
  // INPUT_ERR_INPUT_LOST until they are recreated.
  if (device->handle && !Backend->Attached(device->handle)) {
    // Gone: its effects and handle go with it; a replugged device opens anew.
    for (InputEffect* e : device->effects) e->handle = nullptr;
    Backend->CloseHandle(device->handle);
    device->handle = nullptr;
  }
  if (!device->handle) {
    InputDeviceShape shape{};
    device->handle = Backend->OpenHandle(device->id, &shape);
    if (!device->handle) {
      device->acquired = false;
      return INPUT_ERR_UNPLUGGED;
    }
    // The shape is taken afresh with the new handle, while ranges and dead zone stay as the caller
    // set them.
    device->shape = shape;
  }
  device->acquired = true;
  return INPUT_OK;
}

int InputUnacquire(InputDevice* device) {
  if (!device) return INPUT_ERR_GENERIC;
  device->acquired = false;
  return INPUT_OK;
}

int InputPoll(InputDevice* device) {
  if (!device) return INPUT_ERR_GENERIC;
  if (!device->acquired) return INPUT_ERR_NOT_ACQUIRED;
  InputRawState raw;
  // A failed read also ends the acquisition, so later polls return INPUT_ERR_NOT_ACQUIRED until
  // InputAcquire succeeds.
  if (!device->handle || !Backend->Read(device->handle, &raw)) {
    device->acquired = false;  // the last readings stay
    return INPUT_ERR_INPUT_LOST;
  }
  InputJoyState& s = device->state;
  // Cleared only after a successful read; axes the device lacks then stay 0.
  ClearState(&s);
  int32_t* axes[8] = {&s.x, &s.y, &s.z, &s.rx, &s.ry, &s.rz, &s.slider[0], &s.slider[1]};
  for (int k = 0; k < 8; ++k) {
    // Slots 6 and 7 are sliders 0 and 1: with one slider, slot 6 is present and slot 7 is not.
    bool present = k < 6 ? device->shape.axisPresent[k] != 0 : k - 6 < device->shape.sliderCount;
    if (present) *axes[k] = ScaleAxis(raw.axis[k], device->rangeMin[k], device->rangeMax[k], device->deadZone);
  }
  for (int i = 0; i < std::min(device->shape.povCount, 4); ++i) s.pov[i] = raw.pov[i];
  for (int i = 0; i < std::min(device->shape.buttonCount, 32); ++i) s.buttons[i] = raw.buttons[i] ? 0x80 : 0;
  return INPUT_OK;
}

int InputGetState(InputDevice* device, InputJoyState* state) {
  // Copies what the last InputPoll stored and does not read the device. Before the first poll that
  // is the cleared state.
  if (!device) return INPUT_ERR_GENERIC;
  if (!device->acquired) return INPUT_ERR_NOT_ACQUIRED;
  *state = device->state;
  return INPUT_OK;
}

int InputCreateConstantForce(InputDevice* device, const InputConstantForce& params, InputEffect** effect) {
  *effect = nullptr;
  if (!device) return INPUT_ERR_GENERIC;
  // A force needs the data format and an open handle, but the device does not have to be acquired.
  if (!device->dataFormat) return INPUT_ERR_NO_DATA_FORMAT;
  if (!device->handle) return INPUT_ERR_UNPLUGGED;
  if (device->shape.forceAxes <= 0 || params.axisCount < 1 || params.axisCount > device->shape.forceAxes)
    return INPUT_ERR_UNSUPPORTED;
  void* handle = Backend->CreateEffect(device->handle, params);
  if (!handle) return INPUT_ERR_UNSUPPORTED;
  InputEffect* e = new InputEffect{device, handle, params};
  device->effects.push_back(e);
  *effect = e;
  return INPUT_OK;
}

int InputSetConstantForce(InputEffect* effect, const int32_t direction[2], int32_t magnitude, int start) {
  if (!effect) return INPUT_ERR_GENERIC;
  // Both handles are checked because a reacquired device has a handle again while its old effects
  // do not.
  if (!effect->handle || !effect->device->handle) return INPUT_ERR_INPUT_LOST;
  effect->params.direction[0] = direction[0];
  effect->params.direction[1] = direction[1];
  // The record is changed before the backend is called, so it keeps the new direction and clamped
  // magnitude even when the update fails.
  effect->params.magnitude = std::clamp(magnitude, -10000, 10000);
  return Backend->UpdateEffect(effect->device->handle, effect->handle, effect->params, start);
}

int InputStartEffect(InputEffect* effect) {
  if (!effect) return INPUT_ERR_GENERIC;
  if (!effect->handle || !effect->device->handle) return INPUT_ERR_INPUT_LOST;
  return Backend->StartEffect(effect->device->handle, effect->handle);
}

void InputReleaseEffect(InputEffect* effect) {
  if (!effect) return;
  std::vector<InputEffect*>& list = effect->device->effects;
  // The entry must leave the device's list before the effect is deleted, or InputReleaseDevice
  // would free it a second time.
  list.erase(std::remove(list.begin(), list.end(), effect), list.end());
  ReleaseEffectOnly(effect);
}
