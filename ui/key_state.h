// The keyboard and mouse as the interface sees them: the key codes handed to
// screens, the mouse record, the held modifier keys and the key-state array
// the game reads directly.
//
// The window procedure of the shell fills them from the window's messages;
// the interface, sound, input and everything above read them.
#pragma once
#include <cstdint>

// Key codes delivered to screens with INPUT_KEY: a character code 0 to 255
// as typed, or one of these.
constexpr int32_t KEY_UP = 256;
constexpr int32_t KEY_DOWN = 257;
constexpr int32_t KEY_RIGHT = 258;
constexpr int32_t KEY_LEFT = 259;
constexpr int32_t KEY_DELETE = 260;
constexpr int32_t KEY_COPY = 261;
constexpr int32_t KEY_HOME = 262;
constexpr int32_t KEY_END = 263;
constexpr int32_t KEY_PASTE = 264;
constexpr int32_t KEY_F1 = 265;
constexpr int32_t KEY_F2 = 266;
constexpr int32_t KEY_F3 = 267;
constexpr int32_t KEY_INSERT = 268;

// The mouse record given to screens with INPUT_MOUSE.
struct MouseState {
  int32_t x, y;         // client coordinates of the cursor, pixels
  int32_t dx, dy;       // change since the previous mouse message
  int32_t leftDown;     // 1 while the left button is down
  int32_t rightDown;    // 1 while the right button is down
  int32_t press;        // 1 left / 2 right press, +4 with CTRL, +8 with SHIFT; else 0
  int32_t wheel;        // 0 none, 1 up, 2 down
  int32_t release;      // 1 left released, 2 right released, else 0
  int32_t doubleClick;  // the button (1, 2) of a press within 200 ms at the same place
};
extern MouseState Mouse;

// 1 while held.
extern int32_t ShiftHeld, CtrlHeld, AltHeld, PageUpHeld, PageDownHeld;
// Up, down, right, left; set only while no modal dialog is open.
extern int32_t ArrowHeld[4];
// Function key 1 to 12 pressed while a text-entry dialog is open; 0 = none.
extern int32_t PendingFunctionKey;

// One byte per key code, 1 while the key is down. 1, 2, 3: left, right and
// middle mouse buttons; 4 and 5: a wheel step up or down, cleared after
// each frame; 6 to 255: Windows virtual-key codes; 256 to 259: the arrows
// up, down, right, left.
constexpr int KEY_STATE_SIZE = 260;
extern uint8_t KeyState[KEY_STATE_SIZE];
