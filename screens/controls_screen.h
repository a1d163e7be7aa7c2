// The controls screen: page 5 of the options and step 2 of the first start.
//
// The player chooses mouse / keyboard or wheel / joystick control, sets the
// rates and curves of that control type and binds a key and a controller
// button to each of the 26 driving controls. A steering indicator and the
// pedal bars show live what the controls do. Its tabs are "Buttons 1",
// "Buttons 2", "Axes / FF" (wheel / joystick only: the axes page of
// screens/controller_axes_page.h) and "Shifter" (wheel / joystick with the
// gear shifter only). The creator is declared in screens/option_pages.h.
//
// While a key or button capture waits, the next key or controller button
// that changes state is bound; Esc cancels and Delete unbinds. Closing the
// screen saves "cfg.txt" and "cfg.clb", except when the first-start
// sequence opened it (that sequence saves at its own end).
#pragma once
#include <cstdint>

#include "input/control_bindings.h"
#include "input/game_controllers.h"
#include "app/main_window.h"
#include "ui/screen.h"
#include "gfx/colour.h"

constexpr int CONTROL_TEXT_SIZE = 32;    // bytes of one key or button text
constexpr int CONTROLS_PROMPT_SIZE = 128;

// The tabs, by page number.
enum ControlsPage : int32_t {
  CONTROLS_PAGE_BUTTONS_1 = 0,
  CONTROLS_PAGE_BUTTONS_2 = 1,
  CONTROLS_PAGE_AXES = 2,
  CONTROLS_PAGE_SHIFTER = 3,
};

struct ControlsScreen {
  Screen head;                               // UpdateControlsScreen, HandleControlsInput
  float steerPreview[3];                     // asked-for angle, actual angle (0), full lock (pi / 4); radians
  int32_t buttonCapture;                     // control waiting for a controller button; -1 none
  int32_t keyCapture;                        // control waiting for a key; -1 none
  int32_t axisChoice;                        // axis function waiting for an axis; -1 none
  uint8_t buttonSnapshot[BUTTON_STATE_BYTES];  // ButtonStates when the button capture began
  int32_t changed;                           // 1 once a change alters how the player drives
  int32_t nested;                            // 1 when the first-start sequence opened it
  int32_t page;                              // ControlsPage shown
  uint8_t keySnapshot[KEY_STATE_SIZE];       // KeyState when the key capture began
  char prompt[CONTROLS_PROMPT_SIZE];         // the capture or axis-choice prompt of this frame
  char keyTexts[CONTROL_COUNT][CONTROL_TEXT_SIZE];
  char buttonTexts[CONTROL_COUNT][CONTROL_TEXT_SIZE];
};

// The update callback: closes (sending the player's controls to a running
// race when they changed, saving unless nested, freeing the record; returns
// null), or runs the child, the steering preview, the prompt, builds the
// page and scans for the key or button being captured; returns the screen.
Screen* UpdateControlsScreen(Screen* screen);

// The input callback. Keys: Esc ends a waiting capture or axis choice,
// Delete also unbinds (key, button or axis); other keys while a capture
// waits are left to the update's scan; with nothing waiting, keys close
// the screen as HandleDefaultKeys does, except when nested (ignored).
// Mouse events reach the buttons only while no key or button capture waits.
void HandleControlsInput(Screen* screen, int32_t kind, void* data);

// Click callbacks, called as (screen, ignored, value).
// Stores the control type (0 mouse / keyboard, 1 wheel / joystick), stops
// the controllers and starts them again for type 1, marks the change and
// shows the first tab.
void SetControlType(Screen* screen, int32_t ignored, intptr_t type);
// Shows the tab (0..3; other values are ignored) and drops a waiting axis
// choice.
void SelectControlsPage(Screen* screen, int32_t ignored, intptr_t page);
// Waits for a key for the control: the key states are remembered and the
// "SysMessage" sound plays.
void StartKeyCapture(Screen* screen, int32_t ignored, intptr_t control);
// Waits for a controller button for the control: the controllers are read
// and their button states remembered, and the "SysMessage" sound plays.
void StartButtonCapture(Screen* screen, int32_t ignored, intptr_t control);

// A change that alters how the player drives: the single-player replay
// being recorded is closed and the screen's changed flag set. Also the
// change callback of the rows that need it.
void MarkControlsChanged(Screen* screen, int32_t ignored = 0, intptr_t unused = 0);

// Starts the controllers again (opened, calibration loaded). While the
// "Dual Axis" setting keeps the pedals on axes (below 2), Accelerate and
// Brake lose their controller buttons. The change callback of the rows
// whose setting the controllers read at their start.
void RestartControllers(Screen* screen = nullptr, int32_t ignored = 0, intptr_t unused = 0);

// 1 for the key codes a control may be bound to: 0 to 5 (mouse buttons and
// wheel), 32 (space), "0" to "9", "A" to "Z" and 256 to 259 (the arrows).
int IsAssignableKey(int code);

// The text of a reserved key (one the game session handles itself), or
// null when the code is not reserved.
const char* ReservedKeyText(int code);

// Writes the interface text of a key code into out (CONTROL_TEXT_SIZE
// bytes): "[none]" for -1, the names of the mouse codes, space and the
// arrows, else the character itself.
void FormatKeyText(int code, char* out);

// The blinking green of prompts: (100, 220, 60) and (0, 255, 0) by turns
// every half second.
const Colour* ControlsBlinkColour();
