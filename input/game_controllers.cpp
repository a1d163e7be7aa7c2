// Opening, polling and closing the game controllers.
#include "input/game_controllers.h"

#include <algorithm>
#include <cstring>

#include "input/game_controllers_local.h"
#include "base/config.h"
#include "app/main_window.h"
#include "base/config.h"
#include "input/game_controllers.h"
#include "gfx/engine/display_setup.h"
#include "app/window_messages.h"
#include "platform/input.h"

// One table for all controllers: each owns a run of records starting at its firstAxis, in kind
// order, and bindings refer to positions in this table.
AxisRecord Axes[MAX_AXES];
ControllerDevice Controllers[MAX_CONTROLLERS];
// Each controller's buttons start at its buttonOffset, followed by four bytes for each of its POV
// hats.
uint8_t ButtonStates[BUTTON_STATE_BYTES];
int32_t ControllerCount = 0;
int32_t AxisCount = 0;
int32_t NextButtonOffset = 0;
int32_t DirectInputStarted = 0;
int32_t CalibrationLock = 0;

namespace {

// A device that keeps saying it was lost is tried this often per poll.
constexpr int ACQUIRE_TRIES = 8;

void EmptyTables() {
  for (ControllerDevice& c : Controllers) c = ControllerDevice{};
  ControllerCount = 0;
  AxisCount = 0;
  NextButtonOffset = 0;
  std::memset(ButtonStates, 0, sizeof ButtonStates);
  // Only kind and value are cleared; the ranges in min and max stay.
  for (AxisRecord& a : Axes) {
    a.kind = 0;
    a.value = 0;
  }
}

bool AddController(const InputDeviceInfo& info, void*) {
  if (ControllerCount >= MAX_CONTROLLERS) return false;
  InputDevice* device = nullptr;
  if (InputCreateDevice(info.id, &device) != INPUT_OK || !device) return true;  // skipped
  // The count grows only for a device that was created, so the entries below ControllerCount can
  // be polled and released without a null check.
  Controllers[ControllerCount++].device = device;
  return true;
}

// Collects which axis kinds a device has, so that SetUpController can create the records in kind
// order whatever order the objects are reported in.
struct ObjectScan {
  ControllerDevice* controller;
  bool axisPresent[8];
};

bool ScanObject(const InputObject& object, void* context) {
  ObjectScan* scan = static_cast<ObjectScan*>(context);
  ControllerDevice* c = scan->controller;
  bool axis = object.type <= INPUT_OBJ_RZ_AXIS || object.type == INPUT_OBJ_SLIDER;
  if (axis && InputSetAxisRange(c->device, object, -1000, 1000) != INPUT_OK) return false;
  if (object.type <= INPUT_OBJ_RZ_AXIS) {
    // The object types up to the Z rotation axis double as the axis kind, so they index the array
    // directly.
    scan->axisPresent[object.type] = true;
  } else if (object.type == INPUT_OBJ_SLIDER) {
    // One slider object marks both slider kinds, so both slider readings get a record.
    scan->axisPresent[AXIS_SLIDER1] = true;
    scan->axisPresent[AXIS_SLIDER2] = true;
  } else if (object.type == INPUT_OBJ_POV && c->povCount < MAX_POVS) {
    ++c->povCount;
  }
  return true;
}

// Opens one controller's objects: data format, window, ranges, the axis
// records (in kind order, as PollControllers fills them) and button bytes.
int SetUpController(ControllerDevice* c) {
  c->firstAxis = AxisCount;
  c->buttonOffset = NextButtonOffset;
  int result = InputSetDataFormat(c->device);
  if (result != INPUT_OK) return result;
  result = InputSetCooperativeLevel(c->device, MainWindow);
  if (result != INPUT_OK) return result;
  ObjectScan scan{c, {}};
  InputEnumObjects(c->device, ScanObject, &scan);
  for (int kind = 0; kind < 8; ++kind) {
    // A kind left out here keeps axisPresent 0, so PollControllers skips it and its record index
    // stays in step.
    if (!scan.axisPresent[kind] || AxisCount >= MAX_AXES) continue;  // a full table takes no more
    c->axisPresent[kind] = 1;
    Axes[AxisCount].kind = static_cast<int16_t>(kind);
    Axes[AxisCount].value = 0;
    ++AxisCount;
  }
  if (CfgDeadZoneOff) InputSetDeadZone(c->device, 0);
  NextButtonOffset += BUTTONS_PER_CONTROLLER + MAX_POVS * c->povCount;
  return INPUT_OK;
}

// Learning: the reading widens the range. Calibrated: the reading is held
// within it, unless the range is not known (min not below max).
void UpdateAxis(AxisRecord* a, int32_t reading) {
  // Clamped before the cast, because a larger reading would change its value when narrowed to 16
  // bits.
  int16_t r = static_cast<int16_t>(std::clamp(reading, -32768, 32767));
  if (CalibrationLock && a->min < a->max) {
    a->value = std::clamp(r, a->min, a->max);
  } else {
    a->value = r;
    // After ResetAxisRanges a first reading of 200 sets both min and max to 200; the range is then
    // 0 and the axis reads 0 until it moves.
    a->min = std::min(a->min, r);
    a->max = std::max(a->max, r);
  }
}

float MouseCentred(int32_t position, int32_t size) {
  if (size <= 0) return 0.0f;
  // On a screen 800 wide, position 600 gives (600 - 400) x 2 / 800 = 0.5.
  float v = (static_cast<float>(position) - static_cast<float>(size) / 2.0f) * 2.0f / static_cast<float>(size);
  return std::clamp(v, -1.0f, 1.0f);
}

float MouseFraction(int32_t position, int32_t size) {
  if (size <= 0) return 0.0f;
  return std::clamp(static_cast<float>(position) / static_cast<float>(size), 0.0f, 1.0f);
}

// Null for a position past the axes found, such as a binding made while more controllers were
// attached; the readers then return 0.
const AxisRecord* AxisInUse(int axis) { return axis >= 0 && axis < AxisCount ? &Axes[axis] : nullptr; }

}  // namespace

int StartDirectInput() {
  if (DirectInputStarted) StopDirectInput();
  EmptyTables();
  ReleaseForceFeedback();
  // Set before anything can fail, so that after a partly failed start the next call still goes
  // through StopDirectInput and releases what was opened.
  DirectInputStarted = 1;

  int result = InputOpen();
  if (result != INPUT_OK) return result;
  result = InputEnumDevices(0, AddController, nullptr);
  if (result != INPUT_OK) return result;
  // Having no controller counts as success.
  if (ControllerCount == 0) return 0;

  for (int i = 0; i < ControllerCount; ++i) {
    result = SetUpController(&Controllers[i]);
    if (result != INPUT_OK) return result;
  }
  // Runs after the axis records exist and before the first poll, which already uses or widens the
  // ranges.
  LoadCalibration();
  PollControllers();
  if (CfgUseFF) SetUpForceFeedback();
  return 0;
}

// The devices are released before the input system is closed, and the tables are emptied last
// because the loop needs ControllerCount.
void StopDirectInput() {
  DirectInputStarted = 0;
  for (int i = 0; i < ControllerCount; ++i) {
    InputUnacquire(Controllers[i].device);
    InputReleaseDevice(Controllers[i].device);
  }
  ReleaseForceFeedback();
  InputClose();
  EmptyTables();
}

int PollControllers() {
  for (int i = 0; i < ControllerCount; ++i) {
    ControllerDevice& c = Controllers[i];
    if (InputPoll(c.device) != INPUT_OK) {
      int tries = 0;
      // Repeats only while the device reports itself lost, for at most eight calls. Whatever the
      // outcome, this poll ends here, and the axes and buttons not yet read keep their earlier
      // values until the next call.
      while (InputAcquire(c.device) == INPUT_ERR_INPUT_LOST && ++tries < ACQUIRE_TRIES) {
      }
      return 0;
    }
    InputJoyState state;
    int result = InputGetState(c.device, &state);
    if (result != INPUT_OK) return result;

    const int32_t readings[8] = {state.x,  state.y,  state.z,         state.rx,
                                 state.ry, state.rz, state.slider[0], state.slider[1]};
    // Advances only for the kinds present, matching the order in which SetUpController created the
    // records.
    int index = c.firstAxis;
    for (int kind = 0; kind < 8; ++kind)
      if (c.axisPresent[kind] && index < MAX_AXES) UpdateAxis(&Axes[index++], readings[kind]);

    uint8_t* bytes = ButtonStates + c.buttonOffset;
    std::memcpy(bytes, state.buttons, BUTTONS_PER_CONTROLLER);
    // Hat angles in hundredths of a degree. Only these exact values count, so a diagonal such as
    // 4500 sets none of the four bytes.
    static const uint32_t directions[4] = {0, 9000, 18000, 27000};  // up, right, down, left
    for (int p = 0; p < c.povCount; ++p)
      for (int d = 0; d < 4; ++d)
        bytes[BUTTONS_PER_CONTROLLER + 4 * p + d] = state.pov[p] == directions[d] ? 0xFF : 0;
  }
  return 0;
}

void ResetAxisRanges() {
  // Min above max marks the range as unknown, and the first reading then replaces both.
  for (AxisRecord& a : Axes) a = AxisRecord{0, 0, 1000, -1000};
}

float GetAxisCentred(int axis) {
  if (axis == -3) return MouseCentred(Mouse.x, ScreenWidth);
  if (axis == -2) return MouseCentred(Mouse.y, ScreenHeight);
  const AxisRecord* a = AxisInUse(axis);
  if (!a) return 0.0f;
  int range = a->max - a->min;
  if (range <= 0) return 0.0f;
  // The middle of the range is 0: with a range of -1000 to 1000, value 500 gives (0.75 - 0.5) x 2
  // = 0.5.
  return (static_cast<float>(a->value - a->min) / static_cast<float>(range) - 0.5f) * 2.0f;
}

float GetAxisFraction(int axis) {
  if (axis == -3) return MouseFraction(Mouse.x, ScreenWidth);
  if (axis == -2) return MouseFraction(Mouse.y, ScreenHeight);
  const AxisRecord* a = AxisInUse(axis);
  if (!a) return 0.0f;
  int range = a->max - a->min;
  // Covers an axis that has not moved yet as well as an unknown range, and avoids dividing by
  // zero.
  if (range <= 0) return 0.0f;
  return static_cast<float>(a->value - a->min) / static_cast<float>(range);
}
