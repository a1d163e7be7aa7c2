#include "app/font_pending.h"

#include <cstdio>
#include <cstring>

#include "app/string_helpers.h"

TextEntryRequest LastTextEntry;

Screen* AskText(Screen* parent, TextEntryCallback callback, const char* title, int maxLength, int value,
                const char*, int, int mode) {
  LastTextEntry.parent = parent;
  LastTextEntry.callback = callback;
  CopyBounded(LastTextEntry.title, title ? title : "", sizeof LastTextEntry.title);
  LastTextEntry.maxLength = maxLength;
  LastTextEntry.value = value;
  LastTextEntry.mode = mode;
  LastTextEntry.buffer = nullptr;
  return nullptr;
}

void AskValue(Screen* owner, int maxLength, char* buffer, const char* title, int mode) {
  AskText(owner, nullptr, title, maxLength, 0, buffer, 0, mode);
  LastTextEntry.buffer = buffer;
}

float CurrentValueColumnWidth() { return 0.5f; }

void FormatRaceTime(char* buffer, const char* prefix, int space, int hundredths, int size) {
  if (hundredths < 0) hundredths = 0;
  int seconds = hundredths / 100 % 60;
  int minutes = hundredths / 6000;
  int rest = hundredths % 100;
  std::snprintf(buffer, size, "%s%s%d:%s%d.%s%d", prefix ? prefix : "", space ? " " : "", minutes,
                seconds < 10 ? "0" : "", seconds, rest < 10 ? "0" : "", rest);
}

int32_t InSimOptionFlags = 0;


const char* ClientUserName(int) { return ""; }
