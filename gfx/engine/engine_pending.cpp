/*
 * Defines the settings with their starting values and gives the window, field-of-view and texture
 * calls bodies that do nothing or return a simple result.
 */
#include "gfx/engine/engine_pending.h"

int UseHvs = 1;
int ZbdSelect = -1;
int UseHaze = -1;
int VerticalSync = 0;
int StartWindowed = 0;
int EnableDither = 1;
int EnableMipFilter = 0;
float BiasMip = -2.0f;
ScreenInfoSetting ScreenInfo = {1, 0, 1024, 768};

int ScreenWidth = 1024, ScreenHeight = 768;
int DesktopWidth = 1024, DesktopHeight = 768;
HWND MainWindow = nullptr;
void UpdateFovScale() {}
void ApplyWindowStyle() {}
void ApplyMouseClip() {}
int ShowWindow(HWND, int) { return 1; }
HWND SetActiveWindow(HWND window) { return window; }
int SetForegroundWindow(HWND) { return 1; }
// Ignores the window and reports ScreenWidth by ScreenHeight from the origin; rect must not be
// null.
int GetClientRect(HWND, RECT* rect) {
  *rect = RECT{0, 0, ScreenWidth, ScreenHeight};
  return 1;
}

int CreateSpecialTextures() { return 1; }
void ClearSpecialTargets() {}
void StartTexturePreload() {}
