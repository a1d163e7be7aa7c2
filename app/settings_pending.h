// Neighbouring names the settings code calls before their owners' work is
// merged. Each has a minimal definition in settings_pending.cpp; the real
// ones replace both files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "app/control_bindings.h"
#include "app/music_stream.h"
#include "app/string_helpers.h"

// The live copy of the player's current choice that the screens change.
struct PlayerChoiceRecord {
  char playerName[32];
  char selectedCar[32];
  char mapName[32];
  char setupName[16];
  char coloursName[16];
  int32_t setupIndex;
  int32_t coloursIndex;
  int32_t defaultLighting;
};
extern PlayerChoiceRecord PlayerChoice;

// The level-of-detail factor of this frame.
extern float LodScale;
// Side of the shadow texture in pixels (32 or 64).
extern int ShadowTextureSize;

// Non-zero on a wide-screen back buffer.
extern int WideScreen;
// The description of the chosen graphics adapter ("" before the graphics start).
const char* ChosenAdapterDescription();
