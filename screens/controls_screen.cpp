/*
 * Rebuilds the controls page from the settings and bindings on every update and lets clicks on its
 * rows change them in place. Clicks only start a capture by storing the control's number and a
 * copy of the current key or button states; a later update compares the live states with that copy
 * and writes the binding. At most one of three waiting values, each -1 when idle, is acted on by a
 * key event, which can cancel it or unbind its target. Settings that the controllers depend on go
 * through a restart of direct input, and everything is saved when the screen is closed, unless it
 * is nested.
 */
#include "screens/controls_screen.h"
#include "base/sim_math.h"

#include <cstdio>
#include <cstring>

#include "ui/button_list.h"
#include "base/config.h"
#include "ui/control_rows.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "sound/sound_samples.h"
#include "screens/settings_saver.h"
#include "ui/key_state.h"
#include "gfx/display_mode_stack.h"
#include "gfx/engine/display_setup.h"
#include "gfx/palette.h"
#include "race/input_indicators.h"
#include "race/race.h"
#include "race/replay_recording.h"
#include "race/spr_replay.h"
#include "screens/controller_axes_page.h"

namespace {

constexpr float kFullLock = kPi / 4.0f;  // radians
constexpr int32_t kEscape = 27;
constexpr int32_t kNone = -1;

constexpr float kRowsTop = -0.65f;
// The rows under the type buttons must end above the tabs at y = -0.11. The longest set, eight
// rows for stabilised keyboard steering, ends at -0.65 + 8 * 0.06 = -0.17.
constexpr float kRowStep = 0.06f;
constexpr float kListTop = 0.04f;  // first binding row

// Key codes with names of their own.
constexpr int kKeyZero = 0, kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 3, kWheelUp = 4, kWheelDown = 5;
constexpr int kSpace = 32, kUpArrow = 256, kDownArrow = 257, kRightArrow = 258, kLeftArrow = 259;
constexpr int kTab = 9, kHome = 6;

const Colour* LightYellow() { return &Palette[11]; }
const Colour* LightGrey() { return &Palette[18]; }
const Colour* Grey() { return &Palette[8]; }

// The position in each table is the value of the setting it describes, so the order must follow
// the settings. The tables hold addresses of the text variables, not the texts, so the text is
// fetched at use.
const char* const* const kSteerKbTexts[] = {&TXT_3e_kbt_mous, &TXT_3e_kbt_nohe, &TXT_3e_kbt_stab};
const char* const* const kOffOnTexts[] = {&TXT_3a_smlofbrk, &TXT_3a_smlonbrk};
const char* const* const kDualAxisTexts[] = {&TXT_3a_dc_combi, &TXT_3a_dc_separ, &TXT_3a_dc_butts};
const char* const* const kShiftTexts[] = {&TXT_3a_shftauto, &TXT_3a_shftsequ, &TXT_3a_shftshft};
const char* const* const kAxisButtonTexts[] = {&TXT_3a_axb_axis, &TXT_3a_axb_butt};
const char* const* const kTabTexts[] = {&TXT_3a_msbutt_1, &TXT_3a_mdbutt_2, &TXT_3a_mdaxesff, &TXT_3a_mdshiftr};

struct ReservedKey {
  int code;
  const char* const* text;
};
// Some of these codes, such as 'T' and '1', also pass IsAssignableKey, so a capture has to look
// here first.
const ReservedKey kReservedKeys[] = {
    {'1', &TXT_3a_rswtch_r}, {'2', &TXT_3a_rssave_r}, {'3', &TXT_3a_rsload_r}, {',', &TXT_3a_rsless_f},
    {'.', &TXT_3a_rsmore_f}, {kTab, &TXT_3a_rstab_ne}, {kHome, &TXT_3a_rshome_o}, {'T', &TXT_3a_rstalk_t},
    {'P', &TXT_3a_rspausep}, {'H', &TXT_3a_rshistor}, {'V', &TXT_3a_rsview_v}, {'F', &TXT_3a_rsforces},
    {'N', &TXT_3a_rsnamesn},
};
// Shown under "SHIFT +" only: the session handles them with SHIFT held.
const char* const* const kShiftKeyTexts[] = {
    &TXT_3a_shchhorn, &TXT_3a_shrescon, &TXT_3a_shressnd, &TXT_3a_shsoundo, &TXT_3a_shmirmod, &TXT_3a_shuservw,
    &TXT_3a_shskiptn, &TXT_3b_shdriver, &TXT_3b_shslowrp, &TXT_3b_shfastrp, &TXT_3a_shwindow,
};

// The controls of each binding tab, in row order; -1 ends a list.
const int kTabControls[4][11] = {
    {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, -1},
    {6, 7, 8, 13, 14, 15, 16, 17, -1},
    {-1},
    {18, 19, 20, 21, 22, 23, 24, 25, -1},
};

// The cast holds only while head stays the first member of ControlsScreen.
ControlsScreen* AsControls(Screen* screen) { return reinterpret_cast<ControlsScreen*>(screen); }

bool WheelControl() { return CfgControlType == 1; }

void AddLabel(float x0, float y0, float x1, float y1, const char* text, int32_t kind, const Colour* colour) {
  AddButton(nullptr, x0, y0, x1, y1, 0, text, 0, 0, kind, colour, nullptr);
}

// Plays the sound that says a capture or choice waits.
void WaitSound() { StartSound(SAMPLE_SYS_MESSAGE, 0.5f, 0.5f); }

// The requested steering of the preview: the player's input x (-1..1)
// through the centre reduction c, c x^3 + (1 - c) x, at full lock pi / 4.
float PreviewAngle(float x, float c) {
  // With c = 0 the curve is a straight line. In general x = 0.5 and c = 0.5 give 0.5 * 0.125 + 0.5
  // * 0.5 = 0.3125 of full lock, while x = 1 or -1 reaches full lock for every c.
  if (c == 0.0f) return x * kFullLock;
  return (c * x * x * x + (1.0f - c) * x) * kFullLock;
}

// Only the first angle changes here; the other two keep the values set at creation. With wheel
// control the ReadAxes call also refreshes the button states that CaptureButton compares later in
// the same update.
void UpdateSteerPreview(ControlsScreen* s) {
  float x;
  float c;
  if (WheelControl()) {
    ReadAxes();
    x = -Bindings.steer;
    c = CfgSteerNonLinear;
  } else {
    float half = static_cast<float>(ScreenWidth) * 0.5f;
    // Left of the screen's centre is positive. On a screen 1920 wide with the mouse at 240 this is
    // (960 - 240) / 960 = 0.75; a zero width gives 0 instead of a division by zero.
    x = half > 0.0f ? (half - static_cast<float>(Mouse.x)) / half : 0.0f;
    c = CfgMouseNonLinear;
  }
  s->steerPreview[0] = PreviewAngle(x, c);
}

void AddTypeButtons(ControlsScreen* s) {
  Screen* owner = &s->head;
  AddButton(owner, -0.45f, -0.9f, -0.15f, -0.8f, 0, TXT_3a_mouse_kb, 0, 0, BUTTON_CLICK,
            WheelControl() ? LightGrey() : LightYellow(), SetControlType);
  AddButton(owner, -0.1f, -0.9f, 0.2f, -0.8f, 1, TXT_3a_wheel_js, 0, 0, BUTTON_CLICK,
            WheelControl() ? LightYellow() : LightGrey(), SetControlType);
}

void AddWheelRows(Screen* owner) {
  float y = kRowsTop;
  AddSliderRow(owner, TXT_3a_crrdcval, y, &CfgSteerNonLinear, 0.0f, 1.0f, nullptr, nullptr);
  y += kRowStep;
  AddSliderRow(owner, TXT_3a_force_st, y, &CfgFFStrength, 0.0f, CfgFFMax, nullptr, nullptr);
  y += kRowStep;
  AddChoiceRow(owner, TXT_3a_thrbrkax, y, &CfgDualAxis, 3, kDualAxisTexts, RestartControllers, nullptr);
  y += kRowStep;
  AddChoiceRow(owner, TXT_3a_shifttyp, y, &CfgShiftMode, 3, kShiftTexts, MarkControlsChanged, nullptr);
  y += kRowStep;
  AddChoiceRow(owner, TXT_3a_clutchop, y, &CfgButtonClutch, 2, kAxisButtonTexts, RestartControllers, nullptr);
  y += kRowStep;
  AddChoiceRow(owner, TXT_3a_handbrko, y, &CfgButtonHandbrake, 2, kAxisButtonTexts, RestartControllers, nullptr);
  y += kRowStep;
  AddSliderRow(owner, TXT_3a_thrbrkrv, y, &CfgCombinedNonLinear, 0.0f, 1.0f, nullptr, nullptr);
}

void AddMouseRows(Screen* owner) {
  float y = kRowsTop;
  AddSliderRow(owner, TXT_3a_btnratev, y, &CfgThrBrkRate, 2.0f, 6.0f, nullptr, nullptr);
  y += kRowStep;
  AddCycleRow(owner, TXT_3a_kbsteero, y, &CfgSteerKB, 3, kSteerKbTexts, MarkControlsChanged, nullptr);
  y += kRowStep;
  AddCycleRow(owner, TXT_3a_autogear, y, &CfgMouseAutoShift, 2, kOffOnTexts, MarkControlsChanged, nullptr);
  y += kRowStep;
  // Mouse steering (0) needs only its curve, so the keyboard rates are left out. Both keyboard
  // modes show the rates, and mode 2 adds the limit multiplier as the last row.
  if (CfgSteerKB == 0) {
    AddSliderRow(owner, TXT_3a_crrdcval, y, &CfgMouseNonLinear, 0.0f, 1.0f, nullptr, nullptr);
    return;
  }
  AddSliderRow(owner, TXT_3a_strratev, y, &CfgKBSteerRate, 0.0f, 1.0f, nullptr, nullptr);
  y += kRowStep;
  AddSliderRow(owner, TXT_3e_retratev, y, &CfgKBReturnRate, 0.0f, 1.0f, nullptr, nullptr);
  y += kRowStep;
  AddSliderRow(owner, TXT_3e_strfastv, y, &CfgKBFastMul, 1.0f, 3.0f, nullptr, nullptr);
  y += kRowStep;
  AddSliderRow(owner, TXT_3e_strslowv, y, &CfgKBSlowMul, 0.0f, 1.0f, nullptr, nullptr);
  y += kRowStep;
  if (CfgSteerKB == 2) AddSliderRow(owner, TXT_3a_lmtmultv, y, &CfgKBLimitMul, 0.4f, 1.2f, nullptr, nullptr);
}

// "Buttons 1", "Buttons 2", then with wheel / joystick "Axes / FF", and
// with the gear shifter also "Shifter"; the n tabs share x -0.7 to 0.2.
void AddTabs(ControlsScreen* s) {
  int n = 2;
  if (WheelControl()) n = CfgShiftMode == 2 ? 4 : 3;
  for (int k = 0; k < n; ++k) {
    // The 0.05 is the gap to the left of each tab. With three tabs, k = 1 runs from -0.7 + 0.3 +
    // 0.05 = -0.35 to -0.1. The tab number k is also the page number passed to SelectControlsPage.
    float x0 = -0.7f + static_cast<float>(k) * 0.9f / static_cast<float>(n) + 0.05f;
    float x1 = -0.7f + static_cast<float>(k + 1) * 0.9f / static_cast<float>(n);
    AddButton(&s->head, x0, -0.11f, x1, -0.05f, k, *kTabTexts[k], 0, 0, BUTTON_CLICK,
              s->page == k ? LightYellow() : LightGrey(), SelectControlsPage);
  }
}

// Controls 0 to 3 steer with keys: listed only for keyboard steering.
bool ControlListed(int control) {
  if (control > CONTROL_STEER_SLOW) return true;
  return !WheelControl() && CfgSteerKB != 0;
}

void AddBindingRow(ControlsScreen* s, int control, float y) {
  Screen* owner = &s->head;
  float y1 = y + kRowStep;
  // Each control has text buffers of its own in the screen, so formatting one row does not
  // overwrite the text of another.
  FormatKeyText(Bindings.key[control], s->keyTexts[control]);
  AddButton(owner, -0.65f, y, -0.4f, y1, control, s->keyTexts[control], 0, 0, BUTTON_CLICK,
            s->keyCapture == control ? LightYellow() : LightGrey(), StartKeyCapture);
  AddLabel(-0.475f, y, 0.025f, y1, ControlName(control), BUTTON_CENTRED_TEXT,
           IsControlDown(control, 1) ? LightYellow() : LightGrey());
  if (!WheelControl()) return;
  bool pedal = control == CONTROL_ACCELERATE || control == CONTROL_BRAKE;
  // While the pedals are on axes, a blank field without a callback takes the place of the button
  // field, so no button capture can start for Accelerate or Brake.
  if (pedal && CfgDualAxis < 2) {
    AddButton(nullptr, -0.05f, y, 0.2f, y1, 0, "", 0, 0, BUTTON_CLICK, Grey(), nullptr);
    return;
  }
  char* text = s->buttonTexts[control];
  int32_t button = Bindings.button[control];
  // The language text goes through "%s" so that a percent sign in it is not taken as a format; the
  // numbered text is itself the format and receives the button number.
  if (button < 0) std::snprintf(text, CONTROL_TEXT_SIZE, "%s", TXT_3a_oht_none);
  else std::snprintf(text, CONTROL_TEXT_SIZE, TXT_3a_butt_num, static_cast<int>(button));
  AddButton(owner, -0.05f, y, 0.2f, y1, control, text, 0, 0, BUTTON_CLICK,
            s->buttonCapture == control ? LightYellow() : LightGrey(), StartButtonCapture);
}

void AddBindingPage(ControlsScreen* s) {
  AddLabel(-0.65f, -0.02f, -0.4f, 0.04f, TXT_3a_heyb_hdr, BUTTON_CENTRED_TEXT, LightGrey());
  if (WheelControl()) AddLabel(-0.05f, -0.02f, 0.2f, 0.04f, TXT_3a_whbt_hdr, BUTTON_CENTRED_TEXT, LightGrey());
  float y = kListTop;
  // The page indexes the table directly and so must stay within 0 to 3. Controls that are not
  // listed are skipped without moving y, so the rows close up.
  for (const int* c = kTabControls[s->page]; *c >= 0; ++c) {
    if (!ControlListed(*c)) continue;
    AddBindingRow(s, *c, y);
    y += kRowStep;
  }
}

// There are 26 lines, two headings with 13 and 11 entries, running from y = -0.95 to 0.61; each
// further entry moves the end down by 0.06.
void AddReservedKeys() {
  float y = -0.95f;
  auto line = [&y](const char* text, const Colour* colour) {
    AddLabel(0.3f, y, 0.95f, y + kRowStep, text, BUTTON_RIGHT_LABEL, colour);
    y += kRowStep;
  };
  line(TXT_3a_reskeysh, LightYellow());
  for (const ReservedKey& k : kReservedKeys) line(*k.text, LightGrey());
  line(TXT_3a_shftplus, LightYellow());
  for (const char* const* t : kShiftKeyTexts) line(*t, LightGrey());
}

// Any difference from the snapshot counts, a release as well as a press, and the lowest changed
// code that is reserved or assignable wins. A reserved key ends the capture with a message and
// leaves the binding alone; other codes that cannot be assigned are passed over and the capture
// goes on waiting.
void CaptureKey(ControlsScreen* s) {
  int control = s->keyCapture;
  for (int code = 0; code < KEY_STATE_SIZE; ++code) {
    if (KeyState[code] == s->keySnapshot[code]) continue;
    if (const char* reserved = ReservedKeyText(code)) {
      s->keyCapture = kNone;
      ShowMessage(&s->head, reserved);
      return;
    }
    if (!IsAssignableKey(code)) continue;
    // A key serves one control at a time, so its former owner loses it. Clearing must come before
    // the assignment, or choosing the key a control already has would unbind it.
    for (int c = 0; c < CONTROL_COUNT; ++c)
      if (Bindings.key[c] == code) Bindings.key[c] = kNone;
    Bindings.key[control] = code;
    s->keyCapture = kNone;
    return;
  }
}

// Works as CaptureKey does, but the index of the changed byte is itself the button number, and no
// button is reserved.
void CaptureButton(ControlsScreen* s) {
  int control = s->buttonCapture;
  for (int i = 0; i < BUTTON_STATE_BYTES; ++i) {
    if (ButtonStates[i] == s->buttonSnapshot[i]) continue;
    for (int c = 0; c < CONTROL_COUNT; ++c)
      if (Bindings.button[c] == i) Bindings.button[c] = kNone;
    Bindings.button[control] = i;
    s->buttonCapture = kNone;
    return;
  }
}

// A pedal on buttons reads 1 while its control is held, else its axis.
float PedalLevel(bool onButtons, int control, float axis) {
  if (onButtons) return static_cast<float>(IsControlDown(control, 0));
  return axis;
}

void DrawPedalBars() {
  float handbrake = PedalLevel(CfgButtonHandbrake != 0, CONTROL_HANDBRAKE, Bindings.handbrake);
  float clutch = PedalLevel(CfgButtonClutch != 0, CONTROL_CLUTCH, Bindings.clutch);
  float brake = PedalLevel(CfgDualAxis == 2, CONTROL_BRAKE, Bindings.brake);
  float throttle = PedalLevel(CfgDualAxis == 2, CONTROL_ACCELERATE, Bindings.throttle);
  DrawControlBars(handbrake, clutch, brake, throttle, 1.0f, 1.0f);
}

bool OnMenuBackground() { return DisplayModeStack[DisplayModeDepth] == 0; }

// Ends the screen: the running race hears of changed controls; the
// settings and the calibration are saved unless the first-start sequence
// saves them itself.
Screen* CloseControls(ControlsScreen* s) {
  // The fields are read before the record is freed, and the null return tells the caller that the
  // screen is gone.
  if (CurrentRace && s->changed) CurrentRace->SendLocalPlayerInfo();
  if (!s->nested) {
    SavePlayerSettings();
    SaveCalibration();
  }
  delete s;
  return nullptr;
}

}  // namespace

Screen* CreateControlsScreen(Screen* parent, int nested) {
  ControlsScreen* s = new ControlsScreen{};
  InitScreen(&s->head, parent, UpdateControlsScreen, HandleControlsInput);
  s->nested = nested;
  s->steerPreview[0] = 0.0f;
  s->steerPreview[1] = 0.0f;
  s->steerPreview[2] = kFullLock;
  s->page = CONTROLS_PAGE_BUTTONS_1;
  // The waiting values must be set explicitly: the zeroed record would otherwise mean that control
  // 0 is being captured.
  s->buttonCapture = kNone;
  s->keyCapture = kNone;
  s->axisChoice = kNone;
  s->changed = 0;
  return SetActiveScreen(&s->head);
}

Screen* UpdateControlsScreen(Screen* screen) {
  ControlsScreen* s = AsControls(screen);
  if (!screen->alive) return CloseControls(s);
  UpdateChildScreen(screen);
  UpdateSteerPreview(s);

  // Taken before the scans at the end of the update, so the prompt still appears in the frame in
  // which the capture finishes. The steering indicator gives way to a capture and to a waiting
  // axis choice.
  bool capturing = s->keyCapture >= 0 || s->buttonCapture >= 0;
  if (capturing) {
    int control = s->keyCapture >= 0 ? s->keyCapture : s->buttonCapture;
    const char* what = s->keyCapture >= 0 ? TXT_3a_smallkey : TXT_3a_smallbut;
    std::snprintf(s->prompt, sizeof s->prompt, TXT_3a_prsxforx, what, ControlName(control));
    AddLabel(-0.65f, 0.85f, 0.65f, 0.95f, s->prompt, BUTTON_LABEL, ControlsBlinkColour());
  } else if (s->axisChoice < 0 && OnMenuBackground() && !NoRender) {
    DrawSteerIndicator(s->steerPreview, 1.0f);
  }
  // While a child is open no rows are added and neither capture is scanned, so a waiting capture
  // stays as it is.
  if (screen->child || NoRender) return screen;

  Screen* owner = &s->head;
  BeginRows(TXT_3a_tit_cont, 4, -0.4f);
  AddTypeButtons(s);
  if (WheelControl()) AddWheelRows(owner);
  else AddMouseRows(owner);
  AddTabs(s);
  if (s->page == CONTROLS_PAGE_AXES) {
    DrawAxesPage(s);
  } else {
    AddBindingPage(s);
    AddReservedKeys();
  }

  // The scans run after the rows are built, so a new binding first shows in the next update.
  if (s->page != CONTROLS_PAGE_AXES && s->keyCapture >= 0) CaptureKey(s);
  if (WheelControl() && s->buttonCapture >= 0) CaptureButton(s);
  if (WheelControl() && OnMenuBackground()) DrawPedalBars();
  return screen;
}

void HandleControlsInput(Screen* screen, int32_t kind, void* data) {
  ControlsScreen* s = AsControls(screen);
  if (kind == INPUT_MOUSE) {
    // During a capture a click must not press a row, since mouse buttons can be bound as keys. An
    // axis choice lets the mouse through because the axis is picked by clicking it in the list.
    if (s->keyCapture < 0 && s->buttonCapture < 0) HandleButtonMouse(screen, static_cast<MouseState*>(data));
    return;
  }
  if (kind != INPUT_KEY) return;
  int32_t key = *static_cast<int32_t*>(data);
  int32_t* waiting = nullptr;
  int32_t* bound = nullptr;
  // The target is looked up while the waiting value still holds the control's number. With
  // keyCapture = 5, Delete writes -1 to Bindings.key[5] and then to keyCapture; Esc does only the
  // second, so the old binding stays.
  if (s->keyCapture >= 0) {
    waiting = &s->keyCapture;
    bound = &Bindings.key[s->keyCapture];
  } else if (s->buttonCapture >= 0) {
    waiting = &s->buttonCapture;
    bound = &Bindings.button[s->buttonCapture];
  } else if (s->axisChoice >= 0) {
    waiting = &s->axisChoice;
    bound = &Bindings.axis[s->axisChoice];
  }
  if (waiting) {
    if (key == KEY_DELETE) *bound = kNone;
    if (key == kEscape || key == KEY_DELETE) *waiting = kNone;
    return;  // a key capture's other keys are read from the key states
  }
  if (s->nested) return;
  HandleDefaultKeys(screen, kind, data);
}

void SetControlType(Screen* screen, int32_t, intptr_t type) {
  ControlsScreen* s = AsControls(screen);
  CfgControlType = type ? 1 : 0;
  // The controllers are stopped whichever type is chosen, so clicking the wheel type again
  // restarts them. The page returns to the first tab because the axes and shifter tabs exist only
  // with wheel control.
  StopDirectInput();
  if (CfgControlType == 1) StartDirectInput();
  MarkControlsChanged(screen);
  s->page = CONTROLS_PAGE_BUTTONS_1;
}

void SelectControlsPage(Screen* screen, int32_t, intptr_t page) {
  ControlsScreen* s = AsControls(screen);
  if (page < CONTROLS_PAGE_BUTTONS_1 || page > CONTROLS_PAGE_SHIFTER) return;
  s->page = static_cast<int32_t>(page);
  // A choice left waiting would still take Esc and Delete after its tab had gone, and Delete would
  // unbind an axis the player no longer sees.
  s->axisChoice = kNone;
}

void StartKeyCapture(Screen* screen, int32_t, intptr_t control) {
  ControlsScreen* s = AsControls(screen);
  if (control < 0 || control >= CONTROL_COUNT) return;
  s->keyCapture = static_cast<int32_t>(control);
  // Keys already held at this moment are part of the snapshot, so holding them does not end the
  // capture.
  std::memcpy(s->keySnapshot, KeyState, sizeof s->keySnapshot);
  WaitSound();
}

void StartButtonCapture(Screen* screen, int32_t, intptr_t control) {
  ControlsScreen* s = AsControls(screen);
  if (control < 0 || control >= CONTROL_COUNT) return;
  s->buttonCapture = static_cast<int32_t>(control);
  // Reading first makes the snapshot current; with older states, a button pressed before the click
  // could count as a change.
  ReadAxes();
  std::memcpy(s->buttonSnapshot, ButtonStates, sizeof s->buttonSnapshot);
  WaitSound();
}

void MarkControlsChanged(Screen* screen, int32_t, intptr_t) {
  if (SprRecording) CloseSpr();
  // The screen may be null; the replay is then still closed, but there is no flag to set.
  if (screen) AsControls(screen)->changed = 1;
}

void RestartControllers(Screen*, int32_t, intptr_t) {
  StartDirectInput();
  // This matches the blank field in AddBindingRow: no pedal button stays bound where the page
  // cannot show it. Returning to pedals on buttons does not bring the old buttons back.
  if (CfgDualAxis < 2) {
    Bindings.button[CONTROL_ACCELERATE] = BINDING_NONE;
    Bindings.button[CONTROL_BRAKE] = BINDING_NONE;
  }
}

// A result of 1 does not mean the key is free: 'P' passes here although it is reserved, so callers
// ask ReservedKeyText first.
int IsAssignableKey(int code) {
  if (code >= kKeyZero && code <= kWheelDown) return 1;
  if (code == kSpace) return 1;
  if (code >= '0' && code <= '9') return 1;
  if (code >= 'A' && code <= 'Z') return 1;
  return code >= kUpArrow && code <= kLeftArrow ? 1 : 0;
}

const char* ReservedKeyText(int code) {
  for (const ReservedKey& k : kReservedKeys)
    if (k.code == code) return *k.text;
  return nullptr;
}

// Codes without a printable character need a case here. The fallback narrows the code to a char,
// so 65 gives "A", but 256 would become 0 and leave the text empty.
void FormatKeyText(int code, char* out) {
  const char* name = nullptr;
  switch (code) {
    case kNone: name = TXT_3a_oht_none; break;
    case kKeyZero: name = TXT_3a_ass_zero; break;
    case kMouseLeft: name = TXT_3a_ass_mlft; break;
    case kMouseRight: name = TXT_3a_ass_mrgt; break;
    case kMouseMiddle: name = TXT_3a_ass_mmid; break;
    case kWheelUp: name = TXT_3a_ass_whup; break;
    case kWheelDown: name = TXT_3a_ass_whdn; break;
    case kSpace: name = TXT_3a_ass_spac; break;
    case kUpArrow: name = TXT_3a_ass_upar; break;
    case kDownArrow: name = TXT_3a_ass_dnar; break;
    case kRightArrow: name = TXT_3a_ass_rtar; break;
    case kLeftArrow: name = TXT_3a_ass_ltar; break;
    default: break;
  }
  if (name) std::snprintf(out, CONTROL_TEXT_SIZE, "%s", name);
  else std::snprintf(out, CONTROL_TEXT_SIZE, "%c", static_cast<char>(code));
}

const Colour* ControlsBlinkColour() { return &BlinkColours[1]; }
