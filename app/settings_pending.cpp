#include "app/settings_pending.h"

#include <cstring>

void CopyBounded(char* destination, const char* source, size_t size) {
  if (size == 0) return;
  size_t n = std::strlen(source);
  if (n > size - 1) n = size - 1;
  std::memcpy(destination, source, n);
  std::memset(destination + n, 0, size - n);
}

void SanitiseFileName(char* text) {
  char* out = text;
  for (const char* in = text; *in; ++in)
    if (!std::strchr("\\/:*?\"<>|", *in)) *out++ = *in;
  *out = 0;
}

PlayerChoiceRecord PlayerChoice;
float LodScale = 1.0f;
int ShadowTextureSize = 64;
void SetMusicVolume(float) {}

ControlBindingsRecord ControlBindings;

void SetDefaultControlBindings() {
  // Keys: Left and Right arrows, none, none, left and right mouse buttons,
  // then W E R D S C Q B G, Space, 5, 6 and none for reverse and the gears.
  const int32_t keys[26] = {259, 258, -1, -1, 1, 2, 'W', 'E', 'R', 'D', 'S', 'C', 'Q',
                            'B', 'G', 32, '5', '6', -1, -1, -1, -1, -1, -1, -1, -1};
  for (int i = 0; i < 26; ++i) {
    ControlBindings.keys[i] = keys[i];
    ControlBindings.buttons[i] = i < 4 ? -1 : i - 4;
  }
  const int32_t axes[9] = {0, 1, 1, 2, -1, -1, -1, -1, -1};
  for (int i = 0; i < 9; ++i) {
    ControlBindings.axes[i] = axes[i];
    ControlBindings.inverts[i] = 0;
  }
}

int WideScreen = 0;
const char* ChosenAdapterDescription() { return ""; }
