// Pushing and popping the display mode of gfx/display_mode_stack.h.
//
// Modes: 0 menus only, 1 a screen over the 3D view, 2 the world view, 3 an
// in-car view. At most 15 modes sit above slot 0.
#pragma once
#include <cstdint>

// Pushes the mode (ignored when the 16 slots are full); returns the new depth.
int32_t PushDisplayMode(int32_t mode);

// Pops the top entry, never below depth 0; returns the new depth.
int32_t PopDisplayMode();

// Pushes a mode beneath an overlay: when the top is 1 (a screen over the
// 3D view) it is popped, the mode pushed and 1 pushed again; otherwise the
// mode is pushed.
void PushDisplayModeUnderOverlay(int32_t mode);

// Pops the mode beneath an overlay: when the top is 1 two entries are
// popped and 1 pushed again; otherwise one entry is popped.
void PopDisplayModeUnderOverlay();
