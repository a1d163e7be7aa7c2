// The window procedure and its handlers: keyboard and mouse messages become
// the program's key codes and mouse record, the program-wide keys are
// handled here, and everything else goes to the active screen (or, in the
// console modes, to the host console).
#pragma once
#include <cstdint>

#include "platform/win_types.h"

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

// A message handler: window, message, two parameters; returns the result.
typedef LRESULT (*MessageHandler)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

constexpr int MAX_MESSAGE_HANDLERS = 64;

// Appends {message, handler} when fewer than 64 are held; returns 1.
int AddMessageHandler(UINT message, MessageHandler handler);

// Number of handlers held.
int MessageHandlerCount();

// Fills the table (activate, paint, destroy, keys, characters, mouse,
// window size) and sets the mouse position to 0, 0.
void RegisterMessageHandlers();

// The first handler of the message handles it; other messages go to the
// default window procedure.
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT OnActivate(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnPaint(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnKeyDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnKeyUp(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnChar(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Hands a key code on: a value drag in progress is cancelled instead; in
// the console modes the host console gets it; else the active screen.
void DeliverKey(int32_t code);

// Forgets the ALT digits, the last press and the function-key time (tests).
void ResetInputState();
