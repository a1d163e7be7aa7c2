// Start-up's choice of the display mode from the adapter's mode list, the
// "Screen Info" setting and the four quick display modes.
#pragma once
#include <cstdint>

#include "gfx/engine/display_mode_setting.h"  // ScreenModeSetting, QuickModeIndex

// One full-screen mode of the chosen adapter as the mode choice sees it.
struct AdapterModeView {
  int32_t width, height;  // pixels
  int32_t format;         // the settings' format number: 1 a 32-bit mode, 0 a 16-bit one
  int32_t refresh;        // Hz, 0 = the adapter's default
  int32_t unusable;       // 1 when the mode cannot be used
};

// Copies up to max modes of the chosen adapter's device; returns how many.
int GetAdapterModes(AdapterModeView* out, int max);

// A usable mode matches a setting when its format is the setting's, its
// refresh is not above the setting's, and its size is equal. The selected
// mode is the last match of "Screen Info"; without one it is the first
// mode, replaced by the last usable 1024 x 768 mode of a non-zero format
// and a refresh of at most 100, and "Screen Info" is overwritten with it.
// Each quick mode gets the index of its last match. Returns the selected
// index (-1 for an empty list).
int ChooseDisplayMode(const AdapterModeView* modes, int count, ScreenModeSetting* screenInfo,
                      const ScreenModeSetting quick[4], int32_t quickIndex[4]);
