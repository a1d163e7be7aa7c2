// Stand-ins for what the controllers need from neighbours whose code is not
// here yet: the main window's key and mouse state, the window size, the
// head-tracker state kept by start-up, and the settings of "cfg.txt".
#pragma once
#include "app/config.h"
#include <cstdint>

#include "platform/win_types.h"

// Main window (app/main_window.h).
extern HWND MainWindow;
extern uint8_t KeyState[260];  // 1 while a key code is down

// The mouse record given to screens; x and y in client pixels.
struct MouseState {
  int32_t x, y, dx, dy, left, right, press, wheel, release, doubleClick;
};
extern MouseState Mouse;

// Size of the window's drawing area in pixels.
extern int32_t ScreenWidth;
extern int32_t ScreenHeight;

// 2 not yet tried, 0 loaded, 1 absent, else found but unusable.
extern int32_t HeadTrackerState;

// Settings (app/config.h).
