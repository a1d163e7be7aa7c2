// Neighbouring names the settings code calls before their owners' work is
// merged. Each has a minimal definition in settings_pending.cpp; the real
// ones replace both files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "app/control_bindings.h"
#include "app/frame_loop.h"
#include "app/startup.h"
#include "app/music_stream.h"
#include "app/string_helpers.h"


// Side of the shadow texture in pixels (32 or 64).
extern int ShadowTextureSize;

// Non-zero on a wide-screen back buffer.
extern int WideScreen;
// The description of the chosen graphics adapter ("" before the graphics start).
const char* ChosenAdapterDescription();
