/*
 * Routes each call either to SDL's clipboard or to a string in memory, as useMemory says. One open
 * flag serves both: callers open, set or get text, then close, while emptying needs no open. Only
 * the SDL path converts between Windows-1252 and UTF-8.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include "platform/text_encoding.h"

namespace {

bool useMemory = false;
bool memoryAvailable = true;
// Kept apart from the string so that a stored empty text still counts as text.
bool memoryHasText = false;
std::string memoryText;
bool isOpen = false;

bool SystemUsable() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool Usable() { return useMemory ? memoryAvailable : SystemUsable(); }

}  // namespace

int OpenClipboard() {
  // Opens do not nest: a second one fails until CloseClipboard has run.
  if (isOpen || !Usable()) return 0;
  isOpen = true;
  return 1;
}

void CloseClipboard() { isOpen = false; }

int EmptyClipboard() {
  if (!Usable()) return 0;
  if (useMemory) {
    memoryText.clear();
    memoryHasText = false;
    return 1;
  }
  return SDL_SetClipboardText("") == 0 ? 1 : 0;
}

int SetClipboardText(const char* text) {
  if (!isOpen || !text) return 0;
  if (useMemory) {
    memoryText = text;
    memoryHasText = true;
    return 1;
  }
  std::string utf8 = Cp1252ToUtf8(text);
  return SDL_SetClipboardText(utf8.c_str()) == 0 ? 1 : 0;
}

int GetClipboardText(std::string& text) {
  text.clear();
  if (!isOpen) return 0;
  if (useMemory) {
    if (!memoryHasText) return 0;
    text = memoryText;
    return 1;
  }
  if (!SDL_HasClipboardText()) return 0;
  char* utf8 = SDL_GetClipboardText();
  if (!utf8) return 0;
  text = Utf8ToCp1252(utf8);
  // SDL allocated this copy, so SDL must free it.
  SDL_free(utf8);
  return 1;
}

void UseMemoryClipboard(bool on) {
  useMemory = on;
  memoryAvailable = true;
  memoryHasText = false;
  memoryText.clear();
  isOpen = false;
}

void SetMemoryClipboardAvailable(bool available) { memoryAvailable = available; }

const std::string& MemoryClipboardText() { return memoryText; }

bool MemoryClipboardHasText() { return memoryHasText; }
