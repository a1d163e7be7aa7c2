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
