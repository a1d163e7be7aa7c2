#include "base/main_window_handle.h"

HWND MainWindow = nullptr;

namespace {
void* nativeHandle = nullptr;
}

void* MainWindowNativeHandle() { return nativeHandle; }
void SetMainWindowNativeHandle(void* handle) { nativeHandle = handle; }
