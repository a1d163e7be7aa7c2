// The main window's handle, for the callers below the window code that need
// it: the controllers and the head tracker register with it, the fatal
// error box takes it as its owner. The shell creates the window and sets
// both; each is null until the window exists and in the windowless mode.
#pragma once

#include "platform/win_types.h"

// The program's one top-level window.
extern HWND MainWindow;

// The same window as the platform's native handle.
void* MainWindowNativeHandle();
void SetMainWindowNativeHandle(void* handle);
