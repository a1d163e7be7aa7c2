// Control bindings: which key, controller button and axis drive each of
// the car's controls.
//
// The race does not read controllers or keys itself. Once a frame it calls
// ReadAxes, which turns the polled axes into steering, pedals, look angles,
// clutch and handbrake, and it asks IsControlDown for each of the 26
// control functions. Defaults are set before "cfg.txt" is read, which then
// replaces them.
#pragma once
#include <cstdint>

// The 26 control functions, each with one button and one key.
enum ControlFunction : int32_t {
  CONTROL_STEER_LEFT = 0,
  CONTROL_STEER_RIGHT = 1,
  CONTROL_STEER_FAST = 2,
  CONTROL_STEER_SLOW = 3,
  CONTROL_ACCELERATE = 4,
  CONTROL_BRAKE = 5,
  CONTROL_LEFT_VIEW = 6,
  CONTROL_RIGHT_VIEW = 7,
  CONTROL_REAR_VIEW = 8,
  CONTROL_SHIFT_UP = 9,
  CONTROL_SHIFT_DOWN = 10,
  CONTROL_CLUTCH = 11,
  CONTROL_HANDBRAKE = 12,
  CONTROL_HORN = 13,
  CONTROL_FLASH = 14,
  CONTROL_RESET_CAR = 15,
  CONTROL_ZOOM_IN = 16,
  CONTROL_ZOOM_OUT = 17,
  CONTROL_REVERSE = 18,
  CONTROL_FIRST = 19,  // first to seventh gear: 19..25
  CONTROL_SEVENTH = 25,
  CONTROL_COUNT = 26,
};

// The nine analogue functions, each with one axis and an invert flag.
enum AxisFunction : int32_t {
  AXIS_FN_STEER = 0,
  AXIS_FN_COMBINED = 1,  // throttle and brake on one axis
  AXIS_FN_THROTTLE = 2,
  AXIS_FN_BRAKE = 3,
  AXIS_FN_LOOK_HEADING = 4,
  AXIS_FN_LOOK_PITCH = 5,
  AXIS_FN_LOOK_ROLL = 6,
  AXIS_FN_CLUTCH = 7,
  AXIS_FN_HANDBRAKE = 8,
  AXIS_FN_COUNT = 9,
};

// Axis binding values below 0.
constexpr int32_t AXIS_MOUSE_X = -3;
constexpr int32_t AXIS_MOUSE_Y = -2;
constexpr int32_t AXIS_NONE = -1;
// Button or key binding of none.
constexpr int32_t BINDING_NONE = -1;

// Pedal modes: throttle and brake from the combined axis, or from two axes.
constexpr int32_t PEDALS_COMBINED = 0;
constexpr int32_t PEDALS_SEPARATE = 1;

struct ControlBindings {
  // Outputs of ReadAxes.
  float steer;        // -1..1
  float throttle;     // 0..1
  float brake;        // 0..1
  float lookHeading;  // -1..1
  float lookPitch;    // -1..1
  float lookRoll;     // -1..1
  float clutch;       // 0..1
  float handbrake;    // 0..1
  int32_t button[CONTROL_COUNT];   // ButtonStates index, -1 none
  int32_t key[CONTROL_COUNT];      // KeyState index, -1 none
  int32_t axis[AXIS_FN_COUNT];     // Axes index, -3 mouse x, -2 mouse y, -1 none
  int32_t invert[AXIS_FN_COUNT];   // 1 = inverted
  int32_t pedalMode;               // PEDALS_COMBINED, PEDALS_SEPARATE (other values: pedals on buttons)
};

extern ControlBindings Bindings;

// The default bindings: arrows steer, the mouse buttons and the first
// controller's buttons 0 and 1 drive the pedals, letters for the rest; the
// first controller's X steers, its Y is the combined pedal axis (and the
// throttle), its Z the brake; nothing inverted; outputs 0.
void SetDefaultBindings();

// Polls the controllers and, while they are started, recomputes the eight
// outputs from the bound axes; throttle and brake then follow the
// "Combined Non Linear" curve k x^3 + (1 - k) x.
void ReadAxes();

// 1 when the control's button is bound and down, or, when alsoKey is set,
// its key is bound and down; else 0.
int IsControlDown(int control, int alsoKey);

// The interface text naming a control function or an analogue function.
const char* ControlName(int control);
const char* AxisFunctionName(int function);
