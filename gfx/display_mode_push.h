// Pushing and popping the display mode of gfx/display_mode_stack.h.
//
// A stand-in with the two calls a screen over the 3D view needs until the
// view modes are built.
#pragma once
#include <cstdint>

// Pushes the mode (ignored when the 16 slots are full); returns the new depth.
int32_t PushDisplayMode(int32_t mode);

// Pops the top entry, never below depth 0; returns the new depth.
int32_t PopDisplayMode();
