/*
 * Keeps one process-wide handle, which the setter replaces and the getter returns.
 */
#include "base/main_window_handle.h"

namespace {
void* nativeHandle = nullptr;
}

void* MainWindowNativeHandle() { return nativeHandle; }
void SetMainWindowNativeHandle(void* handle) { nativeHandle = handle; }
