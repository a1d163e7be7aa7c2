// A display mode as the settings keep it ("Screen Info", "INFO_F9" to
// "INFO_F12"), and the mode-list index of the four quick display modes
// that SHIFT+F9 to SHIFT+F12 switch to.
#pragma once
#include <cstdint>

// The mode-list index of quick display modes 1 to 4 (SHIFT+F9 to
// SHIFT+F12); -1 when the list has no such mode.
extern int32_t QuickModeIndex[4];

// A display mode setting as "Screen Info" and "INFO_F9" to "INFO_F12" hold
// it: format, refresh, width, height.
struct ScreenModeSetting {
  int32_t format;
  int32_t refresh;  // Hz, 0 = the adapter's default
  int32_t width;    // pixels
  int32_t height;   // pixels
};

// The setting as a mode, and back.
ScreenModeSetting ModeSettingFromQuad(const int32_t quad[4]);
void ModeSettingToQuad(const ScreenModeSetting& mode, int32_t quad[4]);
