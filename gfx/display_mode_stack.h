// The stack of display modes (0 menus only, 1 a screen over the 3D view,
// 2 the world view, 3 an in-car view): 16 slots, slot 0 always 0.
#pragma once
#include <cstdint>

extern int32_t DisplayModeStack[16];
extern int32_t DisplayModeDepth;  // the top is DisplayModeStack[DisplayModeDepth]

// One entry left: slot 0 = 0 (menus), depth 0.
void ClearDisplayModeStack();
