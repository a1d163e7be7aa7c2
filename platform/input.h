// Game controllers and constant-force feedback.
//
// The program sees every attached wheel, pedal set or joystick as a device
// with a fixed list of objects: up to six axes (X, Y, Z and the rotations
// about them), one slider object carrying two sliders, up to four POV hats
// and up to 32 buttons. A device is opened, given a data format and a
// window, acquired, then polled once a frame; its state is read as one
// 80-byte record. A device that can push back (force feedback) can carry a
// constant-force effect on one or two of its axes.
//
// Every call returns 0 for success or one of the negative INPUT_ERR codes.
// The real backend reads SDL joysticks and haptic devices; tests switch to
// the fake backend of platform/input_fake.h.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

// Results (0 = success).
constexpr int INPUT_OK = 0;
constexpr int INPUT_ERR_GENERIC = -1;       // the call failed for another reason
constexpr int INPUT_ERR_NOT_OPEN = -2;      // InputOpen has not succeeded
constexpr int INPUT_ERR_NOT_ACQUIRED = -3;  // poll or read of a device not acquired
constexpr int INPUT_ERR_INPUT_LOST = -4;    // the device was lost; acquire it again
constexpr int INPUT_ERR_UNPLUGGED = -5;     // the device is not attached now
constexpr int INPUT_ERR_NO_DATA_FORMAT = -6;  // acquire before InputSetDataFormat
constexpr int INPUT_ERR_UNSUPPORTED = -7;   // the device cannot do what was asked

// Kinds of device objects, as InputEnumObjects reports them.
enum InputObjectType : int32_t {
  INPUT_OBJ_X_AXIS = 0,
  INPUT_OBJ_Y_AXIS = 1,
  INPUT_OBJ_Z_AXIS = 2,
  INPUT_OBJ_RX_AXIS = 3,  // rotation about X
  INPUT_OBJ_RY_AXIS = 4,
  INPUT_OBJ_RZ_AXIS = 5,
  INPUT_OBJ_SLIDER = 6,   // one slider object: two slider values
  INPUT_OBJ_POV = 7,      // a POV hat
  INPUT_OBJ_BUTTON = 8,
};

// One object of a device.
struct InputObject {
  InputObjectType type;
  int32_t instance;       // 0-based number among the objects of its type
  int32_t forceActuator;  // 1 when force feedback can push this axis
};

// One attached device, as InputEnumDevices reports it.
struct InputDeviceInfo {
  int32_t id;       // stable while the program runs; passed to InputCreateDevice
  char name[64];    // product name, Windows-1252, terminated
  int32_t forceFeedback;  // 1 when the device can carry a constant force
};

// A POV reading for a centred hat.
constexpr uint32_t INPUT_POV_CENTRED = 0xFFFFFFFFu;

// The 80-byte state of one device, in the order of the standard joystick
// format. Axes are in the range set with InputSetAxisRange; a device
// without an object reads 0 there (POV: centred).
struct InputJoyState {
  int32_t x, y, z;     // axes
  int32_t rx, ry, rz;  // rotations
  int32_t slider[2];   // the two sliders
  uint32_t pov[4];     // hundredths of a degree clockwise from up; centred 0xFFFFFFFF
  uint8_t buttons[32]; // 0x80 while down, else 0
};
static_assert(sizeof(InputJoyState) == 80, "the standard joystick state is 80 bytes");

struct InputDevice;  // an opened device
struct InputEffect;  // a constant-force effect on a device

// Parameters of a constant-force effect.
constexpr uint32_t INPUT_INFINITE = 0xFFFFFFFFu;  // duration that never ends
constexpr int32_t INPUT_NO_TRIGGER = -1;           // no trigger button
struct InputConstantForce {
  int32_t axisCount;      // 1 (X) or 2 (X and Y)
  int32_t direction[2];   // Cartesian direction on X, Y
  int32_t magnitude;      // -10000..10000
  uint32_t durationUs;    // microseconds, INPUT_INFINITE for ever
  int32_t gain;           // 0..10000
  int32_t triggerButton;  // INPUT_NO_TRIGGER
};

// Opens the input system. Returns 0 or an error; calling it again while
// open is harmless.
int InputOpen();
// Releases every device and effect still open and closes the input system.
void InputClose();

// Calls back once per attached controller (only those with force feedback
// when forceFeedbackOnly is set), in a fixed order; the callback returns
// false to stop. Returns 0 or an error.
using InputDeviceCallback = bool (*)(const InputDeviceInfo& info, void* context);
int InputEnumDevices(int forceFeedbackOnly, InputDeviceCallback callback, void* context);

// Opens the device; *device is null on failure.
int InputCreateDevice(int32_t id, InputDevice** device);
// Unacquires and releases the device (and any effect on it); null is ignored.
void InputReleaseDevice(InputDevice* device);

// Chooses the standard joystick format: reads give an InputJoyState.
int InputSetDataFormat(InputDevice* device);
// Ties the device to a window, for exclusive use while it is in front.
int InputSetCooperativeLevel(InputDevice* device, HWND window);

// Calls back once per object of the device, axes first in type order, then
// the slider, the POV hats and the buttons. The callback returns false to
// stop. Returns 0 or an error.
using InputObjectCallback = bool (*)(const InputObject& object, void* context);
int InputEnumObjects(InputDevice* device, InputObjectCallback callback, void* context);

// Range that an axis or slider object reads in (min below max).
int InputSetAxisRange(InputDevice* device, const InputObject& object, int32_t min, int32_t max);
// Dead zone of every axis of the device, 0..10000 of the half range: a
// reading nearer the centre than that reads as the centre.
int InputSetDeadZone(InputDevice* device, int32_t deadZone);
// Turns the device's own spring that pulls the wheel to the centre on (1)
// or off (0).
int InputSetAutoCentre(InputDevice* device, int32_t on);

// Acquire before polling; unacquire to give the device up.
int InputAcquire(InputDevice* device);
int InputUnacquire(InputDevice* device);
// Fetches fresh readings; INPUT_ERR_INPUT_LOST or INPUT_ERR_NOT_ACQUIRED when
// the device must be acquired again.
int InputPoll(InputDevice* device);
// The readings of the last poll.
int InputGetState(InputDevice* device, InputJoyState* state);

// Creates a constant-force effect with the parameters; *effect is null on
// failure. The device needs a data format; it need not be acquired yet.
int InputCreateConstantForce(InputDevice* device, const InputConstantForce& params, InputEffect** effect);
// Sends new direction and magnitude (the other parameters stay) and, when
// start is set, (re)starts the effect.
int InputSetConstantForce(InputEffect* effect, const int32_t direction[2], int32_t magnitude, int start);
// Starts the effect once.
int InputStartEffect(InputEffect* effect);
// Stops and frees the effect; null is ignored.
void InputReleaseEffect(InputEffect* effect);
