#include "app/main_window.h"

#include <cstring>

#include "app/window_messages.h"
#include "gfx/mesh_object.h"
#include "base/config.h"
#include "base/main_window_handle.h"
#include "gfx/engine/display_setup.h"
#include "platform/window.h"
#include "ui/key_state.h"

int CreateMainWindow(HINSTANCE, int showCommand, int console) {
  SetWindowProcedure(WindowProc);
  HWND window = CreatePlatformWindow("Droventa", 64, 32, console ? 200 : 0, console ? 352 : 0, !console);
  if (!window) return 0;
  MainWindow = window;
  SetMainWindowNativeHandle(window);
  if (!console && CfgStartWindowed) ApplyWindowStyle();
  ShowPlatformWindow(window, showCommand != 0);
  std::memset(KeyState, 0, 256);
  return 1;
}

void ApplyWindowStyle() {
  if (!MainWindow) return;
  SetWindowFramed(MainWindow, CfgStartWindowed != 0);
  ShowPlatformWindow(MainWindow, true);
  SetWindowClientSize(MainWindow, ScreenWidth, ScreenHeight);
  if (!CfgStartWindowed) SetWindowPosition(MainWindow, 0, 0);
}

void CentreCursor() {
  if (MainWindow) {
    RECT r;
    GetWindowRect(MainWindow, &r);
    SetCursorPosition((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  Mouse.x = ScreenWidth / 2;
  Mouse.y = ScreenHeight / 2;
}

void SelectQuickMode(int modeIndex) {
  if (modeIndex != -1 && (CfgStartWindowed || modeIndex != DisplayModeIndex)) SelectDisplayMode(modeIndex);
}
