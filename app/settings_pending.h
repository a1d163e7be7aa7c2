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
