/*
 * Builds the controller axes page, where the player binds axes to functions, and handles its
 * clicks. Binding takes two steps held together by axisChoice in the screen record:
 * ChooseAxisFunction stores the function, and AssignAxis gives it the clicked axis and clears the
 * choice. While a choice is pending, the function rows go inert and the axes list becomes
 * clickable. DrawAxesPage places the switch rows below the function rows, whose number depends on
 * the pedal setting, and builds the list at the right from the live axis records.
 */
#include "screens/controller_axes_page.h"

#include <algorithm>
#include <cstdio>

#include "ui/button_list.h"
#include "base/config.h"
#include "input/control_bindings.h"
#include "ui/control_rows.h"
#include "input/game_controllers.h"
#include "base/language_texts.h"
#include "sound/sound_samples.h"
#include "gfx/colour.h"
#include "gfx/palette.h"
#include "platform/input.h"
#include "screens/controls_screen.h"

namespace {

constexpr float kRowStep = 0.06f;
constexpr float kFunctionsTop = 0.04f;
constexpr float kListX0 = 0.5f, kListX1 = 0.8f;
constexpr int kMaxForceDevices = 8;  // "Skip FF" reaches 0..7

const Colour* LightGrey() { return &Palette[18]; }
const Colour* Grey() { return &Palette[8]; }

// These tables hold the addresses of the text pointers, so the strings are looked up when a row is
// built and not when the table is.
const char* const* const kOffOnTexts[] = {&TXT_3a_smlofbrk, &TXT_3a_smlonbrk};
const char* const* const kNoYesTexts[] = {&TXT_3a_smlnobrk, &TXT_3a_smlysbrk};
const char* const* const kAxisKindTexts[] = {&TXT_3d_aa_xaxis, &TXT_3d_aa_yaxis, &TXT_3d_aa_zaxis,
                                             &TXT_3d_aarxaxis, &TXT_3d_aaryaxis, &TXT_3d_aarzaxis,
                                             &TXT_3d_aaslidr1, &TXT_3d_aaslidr2};

// The names of the force-feedback controllers, as the "FF Device" row
// shows them; refilled every frame the row is built.
struct ForceDeviceNames {
  // The names are copies cut to 63 characters; texts and slots add the two levels of pointers that
  // a choice row takes.
  char names[kMaxForceDevices][64];
  const char* texts[kMaxForceDevices];
  const char* const* slots[kMaxForceDevices];
  int count;
};
// Kept outside any function so that the pointers given to the choice row stay valid after the row
// is built.
ForceDeviceNames forceNames;

bool CollectForceName(const InputDeviceInfo& info, void*) {
  ForceDeviceNames& f = forceNames;
  // Further devices are ignored, as a ninth would write past the arrays.
  if (f.count >= kMaxForceDevices) return false;
  std::snprintf(f.names[f.count], sizeof f.names[0], "%s", info.name);
  f.texts[f.count] = f.names[f.count];
  f.slots[f.count] = &f.texts[f.count];
  ++f.count;
  return true;
}

int CollectForceNames() {
  forceNames.count = 0;
  // A failed enumeration may have added some names already; they are dropped, and the device row
  // is then left out.
  if (InputEnumDevices(1, CollectForceName, nullptr) != INPUT_OK) forceNames.count = 0;
  return forceNames.count;
}

// Functions listed for the "Dual Axis" setting: combined pedals hide
// Throttle and Brake, separate pedals hide the combined axis, pedals on
// buttons hide all three.
bool FunctionShown(int function) {
  bool separate = function == AXIS_FN_THROTTLE || function == AXIS_FN_BRAKE;
  if (function == AXIS_FN_COMBINED) return CfgDualAxis == 0;
  if (separate) return CfgDualAxis == 1;
  return true;
}

void AddBox(float x0, float y0, float x1, float y1, const char* text) {
  AddButton(nullptr, x0, y0, x1, y1, 0, text, 0, 0, BUTTON_CLICK, Grey(), nullptr);
}

// A button that works (light grey) or is inert (grey).
void AddActive(Screen* owner, bool active, float x0, float y0, float x1, float y1, intptr_t value, const char* text,
               ButtonCallback callback) {
  // Without an owner the button cannot be clicked, so the callback may be passed either way.
  AddButton(active ? owner : nullptr, x0, y0, x1, y1, static_cast<int>(value), text, 0, 0, BUTTON_CLICK,
            active ? LightGrey() : Grey(), callback);
}

void AddAxisBox(int32_t axis, float y) {
  float y1 = y + kRowStep;
  if (axis >= 0) {
    // Axes are counted from 0 but shown from 1, matching the numbers in the axes list. Negative
    // values are the two mouse axes or no axis.
    AddButton(nullptr, 0.1f, y, 0.2f, y1, axis + 1, TXT_3a_axis_num, 0, 0, BUTTON_INT_BOX, Grey(), nullptr);
    return;
  }
  AddBox(0.1f, y, 0.2f, y1, axis == AXIS_MOUSE_X ? TXT_3d_aamousex : axis == AXIS_MOUSE_Y ? TXT_3d_aamousey
                                                                                          : TXT_3a_smalnone);
}

// One function row each; returns the y below the last.
float AddFunctionRows(ControlsScreen* s, bool choosing) {
  Screen* owner = &s->head;
  float y = kFunctionsTop;
  for (int f = 0; f < AXIS_FN_COUNT; ++f) {
    // A hidden function takes no space, since y moves on only after a row is built, but it keeps
    // its binding.
    if (!FunctionShown(f)) continue;
    float y1 = y + kRowStep;
    AddActive(owner, !choosing, -0.2f, y, 0.1f, y1, f, AxisFunctionName(f), ChooseAxisFunction);
    AddAxisBox(Bindings.axis[f], y);
    AddActive(owner, !choosing, 0.2f, y, 0.35f, y1, f, Bindings.invert[f] ? TXT_3a_invert_1 : TXT_3a_invert_0,
              ToggleAxisInvert);
    y = y1;
  }
  return y;
}

void AddSwitchRows(ControlsScreen* s, bool choosing, float y) {
  Screen* owner = &s->head;
  // The choice rows get the address of the setting itself, and the callback then puts the new
  // value into effect. They stay usable while an axis is being chosen.
  AddChoiceRow(owner, TXT_3a_frcfdbak, y, &CfgUseFF, 2, kOffOnTexts, RestartControllers, nullptr);
  y += kRowStep;
  // The row makes sense only with a choice of devices. The counter is tested first, so the
  // enumeration does not run every frame when there is at most one.
  if (ForceDeviceCounter > 1 && CollectForceNames() > 1) {
    AddChoiceRow(owner, TXT_3a_ffdevice, y, &CfgSkipFF, forceNames.count, forceNames.slots, RestartControllers,
                 nullptr);
    y += kRowStep;
  }
  AddChoiceRow(owner, TXT_3a_caliblok, y, &CalibrationLock, 2, kOffOnTexts,
               [](Screen*, int32_t, intptr_t) { SaveCalibration(); }, nullptr);
  y += kRowStep;
  AddActive(owner, !choosing, -0.2f, y, 0.2f, y + kRowStep, 0, TXT_3a_recaliba, Recalibrate);
  y += kRowStep;
  AddCycleRow(owner, TXT_3a_removedz, y, &CfgDeadZoneOff, 2, kNoYesTexts, RestartControllers, nullptr);
}

void AddAxisBar(int axis, float y) {
  // Clamping keeps the split inside the bar.
  float value = std::clamp(static_cast<float>(Axes[axis].value), -1000.0f, 1000.0f);
  // The bar runs from 0.8 to 1.0: a value of 0 splits it at 0.9, and 500 at 0.8 + 0.2 x 1500 /
  // 2000 = 0.95.
  float split = 0.8f + 0.2f * (value + 1000.0f) / 2000.0f;
  float y0 = y + 0.02f, y1 = y + kRowStep - 0.02f;
  // A flat button takes its packed colour through the value argument.
  AddButton(nullptr, 0.8f, y0, split, y1, static_cast<int>(PackColour(180, 180, 60)), 0, 0, 0, BUTTON_FLAT,
            nullptr, nullptr);
  AddButton(nullptr, split, y0, 1.0f, y1, static_cast<int>(PackColour(60, 60, 200)), 0, 0, 0, BUTTON_FLAT, nullptr,
            nullptr);
}

void AddAxesList(ControlsScreen* s, bool choosing) {
  Screen* owner = &s->head;
  // The count is limited to the size of the Axes array before it is used as an index.
  int n = std::clamp(static_cast<int>(AxisCount), 0, MAX_AXES);
  float y = AxesListTop(n);
  AddButton(nullptr, kListX0, y, kListX1, y + kRowStep, 0, TXT_3a_availaxs, 0, 0, BUTTON_LABEL,
            choosing ? ControlsBlinkColour() : LightGrey(), nullptr);
  y += kRowStep;
  AddActive(owner, choosing, kListX0, y, kListX1, y + kRowStep, AXIS_MOUSE_X, TXT_3d_aamousex, AssignAxis);
  y += kRowStep;
  AddActive(owner, choosing, kListX0, y, kListX1, y + kRowStep, AXIS_MOUSE_Y, TXT_3d_aamousey, AssignAxis);
  y += kRowStep;
  for (int i = 0; i < n; ++i) {
    float y1 = y + kRowStep;
    int kind = Axes[i].kind;
    // An unknown kind shows an empty name, but the axis can still be assigned.
    const char* name = kind >= 0 && kind < 8 ? *kAxisKindTexts[kind] : "";
    AddButton(nullptr, 0.5f, y, 0.55f, y1, i + 1, "%d", 0, 0, BUTTON_INT_BOX, Grey(), nullptr);
    AddActive(owner, choosing, 0.55f, y, 0.75f, y1, i, name, AssignAxis);
    // Centring works whether or not a function is being chosen.
    AddActive(owner, true, 0.75f, y, 0.8f, y1, i, "C", CentreAxisRange);
    AddAxisBar(i, y);
    y = y1;
  }
}

ControlsScreen* AsControls(Screen* screen) { return reinterpret_cast<ControlsScreen*>(screen); }

}  // namespace

float AxesListTop(int axisCount) {
  // The three extra rows are the title and the two mouse axes. As y grows downwards, the minimum
  // lets a long list start higher, while a short one starts at -0.02, level with the heading of
  // the functions.
  return std::min(0.8f - static_cast<float>(axisCount + 3) * AXES_LIST_ROW, -0.02f);
}

void DrawAxesPage(ControlsScreen* s) {
  // A choice outside the function range counts as none, so AxisFunctionName gets a valid index for
  // the prompt.
  bool choosing = s->axisChoice >= 0 && s->axisChoice < AXIS_FN_COUNT;
  if (choosing) {
    std::snprintf(s->prompt, sizeof s->prompt, TXT_3a_selaxfrx, AxisFunctionName(s->axisChoice));
    AddButton(nullptr, -0.65f, 0.85f, 0.65f, 0.95f, 0, s->prompt, 0, 0, BUTTON_LABEL, ControlsBlinkColour(),
              nullptr);
  } else {
    AddButton(nullptr, -0.2f, -0.02f, 0.35f, 0.04f, 0, TXT_3a_selfunca, 0, 0, BUTTON_LABEL, ControlsBlinkColour(),
              nullptr);
  }
  float y = AddFunctionRows(s, choosing);
  AddSwitchRows(s, choosing, y + kRowStep);
  AddAxesList(s, choosing);
}

void ChooseAxisFunction(Screen* screen, int32_t, intptr_t function) {
  if (function < 0 || function >= AXIS_FN_COUNT) return;
  // The page changes to the choosing state when it is next built.
  AsControls(screen)->axisChoice = static_cast<int32_t>(function);
  StartSound(SAMPLE_SYS_MESSAGE, 0.5f, 0.5f);
}

void AssignAxis(Screen* screen, int32_t, intptr_t axis) {
  ControlsScreen* s = AsControls(screen);
  int function = s->axisChoice;
  if (function < 0 || function >= AXIS_FN_COUNT) return;
  // One axis serves one function: if axis 2 was bound to another function, that one is left
  // without an axis. The loop also covers functions hidden by the pedal setting.
  for (int f = 0; f < AXIS_FN_COUNT; ++f)
    if (f != function && Bindings.axis[f] == axis) Bindings.axis[f] = AXIS_NONE;
  Bindings.axis[function] = static_cast<int32_t>(axis);
  // Ends the choice, which makes the function rows clickable again.
  s->axisChoice = -1;
}

void CentreAxisRange(Screen*, int32_t, intptr_t axis) {
  if (axis < 0 || axis >= AxisCount || axis >= MAX_AXES) return;
  AxisRecord& a = Axes[axis];
  int c = a.value;
  // The smaller distance to a limit becomes the half width, so neither limit moves outwards. With
  // a range of -1000 to 800 and a value of 200, h is min(600, 1200) = 600 and the range becomes
  // -400 to 800.
  int h = std::min(a.max - c, c - a.min);
  a.max = static_cast<int16_t>(c + h);
  a.min = static_cast<int16_t>(c - h);
}

void ToggleAxisInvert(Screen*, int32_t, intptr_t function) {
  if (function < 0 || function >= AXIS_FN_COUNT) return;
  // Stores exactly 0 or 1, whatever nonzero value was there.
  Bindings.invert[function] = Bindings.invert[function] ? 0 : 1;
}

void Recalibrate(Screen*, int32_t, intptr_t) {
  // The lock is released along with the reset, so the calibration lock row shows off afterwards.
  CalibrationLock = 0;
  ResetAxisRanges();
}
