// Settings and neighbouring calls the engine uses that other areas are
// building at the same time. Declared here so the engine builds and tests on
// its own; the real ones replace these.
#pragma once
#include "platform/win_types.h"

// --- "card_cfg.txt" settings
extern int UseHvs;     // "Use HVS": 0 or 1
extern int ZbdSelect;  // "ZBD Select": -1 (engine's choice) or 0..3
extern int UseHaze;    // "Use Haze": -1 (engine's choice), 0 or 1

// --- "cfg.txt" settings
extern int VerticalSync;     // "Vertical Sync": 0 or 1
extern int StartWindowed;    // "Start Windowed": 0 or 1
extern int EnableDither;     // "Enable Dither": 0 or 1
extern int EnableMipFilter;  // "Enable Mip Filter": 0 or 1
extern float BiasMip;        // "Bias Mip": -4..0
// "Screen Info": the chosen display mode.
struct ScreenInfoSetting {
  int format;   // 1 for a 32-bit mode, 0 for a 16-bit one
  int refresh;  // Hz, 0 = the adapter's default
  int width, height;  // pixels
};
extern ScreenInfoSetting ScreenInfo;

// --- start-up and the main window
extern int ScreenWidth, ScreenHeight;    // pixels the program draws at
extern int DesktopWidth, DesktopHeight;  // pixels, measured at start
extern HWND MainWindow;
void UpdateFovScale();
void ApplyWindowStyle();
void ApplyMouseClip();
int ShowWindow(HWND window, int command);
HWND SetActiveWindow(HWND window);
int SetForegroundWindow(HWND window);
int GetClientRect(HWND window, RECT* rect);
constexpr int SW_SHOWNORMAL = 1;

// --- special textures and the world
int CreateSpecialTextures();  // 1 on success
void ClearSpecialTargets();
void StartTexturePreload();   // of the current world, when there is one
