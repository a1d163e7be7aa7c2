// The window procedure and its handlers: keyboard and mouse messages become
// the program's key codes and mouse record (ui/key_state.h), the
// program-wide keys are handled here, and everything else goes to the
// active screen (or, in the console modes, to the host console).
#pragma once
#include <cstdint>

#include "platform/win_types.h"
#include "ui/key_state.h"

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
