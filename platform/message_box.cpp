/*
 * Records each error text and counts it, then, unless silenced, prints it to stderr and shows an
 * SDL message box if a display seems present. Recording comes before the silent check, so silenced
 * errors are counted too.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text_encoding.h"

namespace {
bool silent = false;
int count = 0;
std::string lastText;
}  // namespace

void ShowErrorMessageBox(void* ownerWindow, const char* text) {
  ++count;
  // A null text is stored as an empty string.
  lastText = text ? text : "";
  if (silent) return;
  std::string utf8 = Cp1252ToUtf8(lastText);
  std::fprintf(stderr, "%s\n", utf8.c_str());
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  bool headless = (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) ||
                  (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"));
  if (headless) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "", utf8.c_str(), static_cast<SDL_Window*>(ownerWindow));
}

void SetMessageBoxSilent(bool s) { silent = s; }
int MessageBoxCount() { return count; }
const char* LastMessageBoxText() { return lastText.c_str(); }
