// Game controllers: wheels, pedals and joysticks, and force feedback.
//
// Every attached controller is opened and its axes read in a common range
// of -1000 to 1000. Each frame PollControllers reads them into one table of
// axis records and one table of button bytes; the control bindings
// (app/control_bindings.h) turn those into steering, pedals and the rest.
//
// An axis's range is either learned (every reading widens it) or, once the
// user has calibrated, held from "data\misc\cfg.clb". One controller that
// can push back carries a constant-force effect whose strength the race
// sets every frame.
#pragma once
#include <cstdint>

struct InputDevice;
struct InputEffect;

constexpr int MAX_CONTROLLERS = 8;
constexpr int MAX_AXES = 64;
constexpr int BUTTON_STATE_BYTES = 384;
constexpr int BUTTONS_PER_CONTROLLER = 32;
constexpr int MAX_POVS = 4;

// Kinds of axis, in the order a controller's axes are read.
enum AxisKind : int16_t {
  AXIS_X = 0,
  AXIS_Y = 1,
  AXIS_Z = 2,
  AXIS_RX = 3,       // rotation about X
  AXIS_RY = 4,
  AXIS_RZ = 5,
  AXIS_SLIDER1 = 6,
  AXIS_SLIDER2 = 7,
};

// One axis of one controller. Axis index n in the bindings is Axes[n].
struct AxisRecord {
  int16_t kind;   // AxisKind
  int16_t value;  // last reading, -1000..1000
  int16_t min;    // range: learned or calibrated; min >= max = not known yet
  int16_t max;
};

// One opened controller.
struct ControllerDevice {
  InputDevice* device;
  int32_t firstAxis;       // index of its first AxisRecord
  uint8_t axisPresent[8];  // 1 for each AxisKind it has
  int32_t povCount;        // 0..4
  int32_t buttonOffset;    // its 32 button bytes start here in ButtonStates
};

// ---- The controller tables: emptied by StartDirectInput and StopDirectInput.
extern AxisRecord Axes[MAX_AXES];
extern ControllerDevice Controllers[MAX_CONTROLLERS];
// Per controller from its button offset: 32 button bytes (non-zero = down),
// then 4 bytes per POV hat: up, right, down, left, each 0xFF when the hat
// points exactly that way (diagonals set none).
extern uint8_t ButtonStates[BUTTON_STATE_BYTES];
extern int32_t ControllerCount;   // controllers in use
extern int32_t AxisCount;         // axis records in use
extern int32_t NextButtonOffset;  // next free byte of ButtonStates
extern int32_t DirectInputStarted;  // 1 between StartDirectInput and StopDirectInput

// 0 = learning (readings widen the ranges), else calibrated (readings are
// held within the stored ranges). Saved in "data\misc\cfg.clb".
extern int32_t CalibrationLock;

// ---- Force feedback.
extern InputDevice* ForceDevice;  // the force-feedback device, or null
extern InputEffect* ForceEffect;  // its constant-force effect
extern int32_t ForceAxes;         // axes the force pushes: 1 or 2
extern int32_t LastForce;         // last level sent, -10000..10000
extern int32_t ForceDeviceCounter;  // force-feedback controllers counted at set-up

// (Re)opens every controller (at most 8; the main window gets them while it
// is in front), loads the calibration, polls once and sets up force
// feedback as the "Use FF" and "Skip FF" settings ask. Returns 0 or a
// negative input error; the controllers opened before an error stay open.
int StartDirectInput();

// Releases every controller, the effect and the input system, and empties
// the tables. Axis ranges and the calibration mode stay.
void StopDirectInput();

// Reads every controller into the tables. A lost controller is acquired
// again and the remaining controllers wait for the next call (the axes keep
// their last values); returns 0 then. Returns a negative error when a
// controller's state cannot be read.
int PollControllers();

// Every axis record becomes kind 0, value 0, min 1000, max -1000, so that
// the next readings in learning mode set each range afresh.
void ResetAxisRanges();

// Writes "data\misc\cfg.clb" ("KVCALI", version 246): the calibration mode
// and the 64 min / max pairs. The file is replaced whole or not at all.
void SaveCalibration();

// Reads "data\misc\cfg.clb" over the calibration mode and the ranges. A
// missing file changes nothing; so do a wrong magic, a later version and a
// file too short to hold every pair, which are reported in the message
// lines ("File failed header check :", "File was created by a later
// version :", "File is too short :" with the path). A pair whose min is not
// below its max is taken as not calibrated (min 1000, max -1000).
void LoadCalibration();

// The axis from -1 (at its min) to 1 (at its max); 0 when its range is
// empty. Index -3 is the mouse x position, -2 the mouse y position across
// the window. An index that names no axis in use reads 0.
float GetAxisCentred(int axis);

// The axis from 0 (at its min) to 1 (at its max); 0 when its range is
// empty. Index -3 and -2 are the mouse as for GetAxisCentred.
float GetAxisFraction(int axis);

// Sets the constant force: force nominally -1 to 1, sent as a level of
// round(force x 10000) held within +-10000, every call. Returns the input
// layer's result, 0 without a force-feedback device.
int SetForceFeedback(float force);
