// Neighbouring names the settings code calls before their owners' work is
// merged. Each has a minimal definition in settings_pending.cpp; the real
// ones replace both files.
#pragma once
#include <cstddef>
#include <cstdint>

// String helpers: copies at most size - 1 characters and zero-fills the rest.
void CopyBounded(char* destination, const char* source, size_t size);
// Removes the nine characters that may not appear in a file name, in place.
void SanitiseFileName(char* text);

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
// Sets the music volume from the "Music Volume" setting (0 to 20).
void SetMusicVolume(float volume);

// The control bindings: per control one controller button and one key, per
// analogue function one axis and an invert flag.
struct ControlBindingsRecord {
  float outputs[8];     // steer, throttle, brake, look heading, pitch, roll, clutch, handbrake
  int32_t buttons[26];  // controller button per control, -1 none
  int32_t keys[26];     // key code per control, -1 none
  int32_t axes[9];      // axis per analogue function: -3 mouse x, -2 mouse y, -1 none
  int32_t inverts[9];   // 1: the axis is inverted
  int32_t pedalMode;    // 0 one combined axis, 1 two separate axes
};
extern ControlBindingsRecord ControlBindings;
// Sets the default buttons, keys, axes and invert flags.
void SetDefaultControlBindings();

// Non-zero on a wide-screen back buffer.
extern int WideScreen;
// The description of the chosen graphics adapter ("" before the graphics start).
const char* ChosenAdapterDescription();
