// Stand-ins for what the controllers need from neighbours whose code is not
// here yet: the main window's key and mouse state, the window size, the
// head-tracker state kept by start-up, and the settings of "cfg.txt".
#pragma once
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
extern int32_t DeadZoneOff;          // "Dead Zone Off"
extern int32_t UseFF;                // "Use FF"
extern int32_t SkipFF;               // "Skip FF"
extern float CombinedNonLinear;      // "Combined Non Linear"
extern float ThrBrkRate;             // "Thr Brk Rate"
extern float KBSteerRate;            // "KB Steer Rate"
extern float KBReturnRate;           // "KB Return Rate"
extern float KBFastMul;              // "KB Fast Mul"
extern float KBSlowMul;              // "KB Slow Mul"
extern float KBLimitMul;             // "KB Limit Mul"
extern float SpeedSteerReductionKB;  // "Speed Steer Reduction KB"
extern float HalfReduceSpeedKB;      // "Half Reduce Speed m/s KB"
