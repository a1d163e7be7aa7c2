/*
 * Holds the control bindings and turns raw controller, mouse and key state into the car's inputs.
 * ReadAxes polls the controllers and then fills the analogue outputs in Bindings through Centred
 * and Fraction, which apply the invert flags. IsControlDown answers for single controls from the
 * button and key tables; its button states are as fresh as the last poll, so ReadAxes should run
 * first in a frame.
 */
#include "input/control_bindings.h"

#include "input/game_controllers.h"
#include "base/config.h"
#include "app/main_window.h"
#include "base/config.h"
#include "input/game_controllers.h"
#include "base/language_texts.h"

namespace {

// KeyState codes of the defaults.
constexpr int32_t KEY_MOUSE_LEFT = 1;
constexpr int32_t KEY_MOUSE_RIGHT = 2;
constexpr int32_t KEY_SPACE = 32;
constexpr int32_t KEY_RIGHT_ARROW = 258;
constexpr int32_t KEY_LEFT_ARROW = 259;
// Exclusive upper limit for key codes in IsControlDown; the arrow codes 258 and 259 lie just below
// it.
constexpr int KEY_STATES = 260;

// Indexed by ControlFunction, so the order must follow that enum. The eight unbound entries at the
// end are reverse and the seven gears.
const int32_t DEFAULT_KEYS[CONTROL_COUNT] = {
    KEY_LEFT_ARROW, KEY_RIGHT_ARROW, BINDING_NONE, BINDING_NONE, KEY_MOUSE_LEFT, KEY_MOUSE_RIGHT,
    'W', 'E', 'R', 'D', 'S', 'C', 'Q', 'B', 'G', KEY_SPACE, '5', '6',
    BINDING_NONE, BINDING_NONE, BINDING_NONE, BINDING_NONE, BINDING_NONE, BINDING_NONE, BINDING_NONE, BINDING_NONE,
};

// Steer on X, combined and throttle on Y, brake on Z of the first controller.
const int32_t DEFAULT_AXES[AXIS_FN_COUNT] = {0, 1, 1, 2, AXIS_NONE, AXIS_NONE, AXIS_NONE, AXIS_NONE, AXIS_NONE};

// Holds the addresses of the text pointers, not the texts, so a name is looked up when asked for
// and follows a later change of the text. The order is that of ControlFunction.
const char* const* const CONTROL_NAMES[CONTROL_COUNT] = {
    &TXT_3a_kasteerl, &TXT_3a_kasteerr, &TXT_3a_kasteerf, &TXT_3a_kasteers, &TXT_3a_kaaccelr, &TXT_3a_kabrakes,
    &TXT_3a_kaleftvw, &TXT_3a_karightv, &TXT_3a_karearvw, &TXT_3a_kashiftu, &TXT_3a_kashiftd, &TXT_3a_kaclutch,
    &TXT_3a_kahandbr, &TXT_3a_kahornbt, &TXT_3a_kaflashl, &TXT_3a_karesetc, &TXT_3a_kazoomin, &TXT_3a_kazoomou,
    &TXT_3a_karevers, &TXT_3a_kasfirst, &TXT_3a_kasecond, &TXT_3a_kasthird, &TXT_3a_kasfourt, &TXT_3a_kasfifth,
    &TXT_3a_kassixth, &TXT_3a_kasevent,
};

const char* const* const AXIS_NAMES[AXIS_FN_COUNT] = {
    &TXT_3a_axsteers, &TXT_3a_axcombin, &TXT_3a_axthrott, &TXT_3a_axbraket, &TXT_3a_axlookhd,
    &TXT_3a_axlookpt, &TXT_3a_axlookrl, &TXT_3a_axclutch, &TXT_3a_axhandbr,
};

// -1..1, negated when inverted; 0 when unbound.
float Centred(int function) {
  int32_t axis = Bindings.axis[function];
  // Only -1 means unbound; the mouse axes -3 and -2 are also negative and must reach
  // GetAxisCentred.
  if (axis == AXIS_NONE) return 0.0f;
  float v = GetAxisCentred(axis);
  return Bindings.invert[function] ? -v : v;
}

// 0..1, 1 - value when inverted; 0 when unbound.
float Fraction(int function) {
  int32_t axis = Bindings.axis[function];
  if (axis == AXIS_NONE) return 0.0f;
  float v = GetAxisFraction(axis);
  return Bindings.invert[function] ? 1.0f - v : v;
}

// Keeps 0 and 1 fixed for any k and flattens the start of the travel for k between 0 and 1: x =
// 0.5 with k = 0.5 gives 0.0625 + 0.25 = 0.3125.
float NonLinear(float x, float k) { return k * x * x * x + (1.0f - k) * x; }

ControlBindings DefaultBindings() {
  ControlBindings b{};
  for (int i = 0; i < CONTROL_COUNT; ++i) {
    b.key[i] = DEFAULT_KEYS[i];
    // Accelerate onwards take the first controller's buttons 0, 1, 2 ...
    b.button[i] = i >= CONTROL_ACCELERATE ? i - CONTROL_ACCELERATE : BINDING_NONE;
  }
  for (int i = 0; i < AXIS_FN_COUNT; ++i) {
    b.axis[i] = DEFAULT_AXES[i];
    b.invert[i] = 0;
  }
  b.pedalMode = PEDALS_COMBINED;
  return b;
}

}  // namespace

// Holds the defaults from the start, so that nothing is bound to key 0 or
// button 0 before the settings are read.
ControlBindings Bindings = DefaultBindings();

void SetDefaultBindings() {
  Bindings = DefaultBindings();
}

void ReadAxes() {
  PollControllers();
  // While the controllers are not started the outputs keep their last values, including those of
  // mouse axes.
  if (!DirectInputStarted) return;
  ControlBindings& b = Bindings;
  b.steer = Centred(AXIS_FN_STEER);
  b.lookHeading = Centred(AXIS_FN_LOOK_HEADING);
  b.lookPitch = Centred(AXIS_FN_LOOK_PITCH);
  b.lookRoll = Centred(AXIS_FN_LOOK_ROLL);
  b.clutch = Fraction(AXIS_FN_CLUTCH);
  b.handbrake = Fraction(AXIS_FN_HANDBRAKE);

  if (b.pedalMode == PEDALS_SEPARATE) {
    b.throttle = Fraction(AXIS_FN_THROTTLE);
    b.brake = Fraction(AXIS_FN_BRAKE);
  } else if (b.pedalMode == PEDALS_COMBINED) {
    if (b.axis[AXIS_FN_COMBINED] == AXIS_NONE) {
      b.throttle = 0.0f;
      b.brake = 0.0f;
      return;
    }
    float v = Centred(AXIS_FN_COMBINED);  // forward (negative) is throttle
    // One axis drives one pedal at a time: -0.6 gives throttle 0.6 and brake 0, and 0.6 the
    // reverse.
    b.throttle = v < 0.0f ? -v : 0.0f;
    b.brake = v < 0.0f ? 0.0f : v;
  } else {
    return;  // pedals on buttons: the race reads them
  }

  float k = CfgCombinedNonLinear;
  if (k != 0.0f) {
    b.throttle = NonLinear(b.throttle, k);
    b.brake = NonLinear(b.brake, k);
  }
}

int IsControlDown(int control, int alsoKey) {
  if (control < 0 || control >= CONTROL_COUNT) return 0;
  int32_t button = Bindings.button[control];
  // The range checks guard the table reads, because bindings can be replaced by values from the
  // settings file and -1 means none.
  if (button >= 0 && button < BUTTON_STATE_BYTES && ButtonStates[button]) return 1;
  int32_t key = Bindings.key[control];
  if (alsoKey && key >= 0 && key < KEY_STATES && KeyState[key]) return 1;
  return 0;
}

const char* ControlName(int control) {
  return control >= 0 && control < CONTROL_COUNT ? *CONTROL_NAMES[control] : "";
}

const char* AxisFunctionName(int function) {
  return function >= 0 && function < AXIS_FN_COUNT ? *AXIS_NAMES[function] : "";
}
