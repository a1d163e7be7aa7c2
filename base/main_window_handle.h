// The native handle of the main window, for the few callers below the
// window code that need an owner (the fatal error box). Null until the
// window exists and in the windowless mode.
#pragma once

void* MainWindowNativeHandle();
void SetMainWindowNativeHandle(void* handle);
