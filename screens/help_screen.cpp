/*
 * Shows one page of help text read from a backslash-marked text file. CreateHelpScreen finds the
 * section through OpenHelpSection, has ReadHelpLines copy it into the screen's fixed line table
 * and closes the file, so the update callback draws from memory alone. UpdateHelp also frees the
 * screen once it is no longer alive. Both callbacks cast the Screen pointer back to HelpScreen,
 * which needs head to stay the first member.
 */
#include "screens/help_screen.h"

#include <cstring>
#include <new>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"
#include "platform/files.h"
#include "ui/button_list.h"
#include "ui/control_rows.h"

namespace {

constexpr int kLineLength = HELP_LINE_SIZE - 1;
constexpr float kLineHeight = 7.0f / 90.0f;

char lastTitle[96];
char lastSection[64];

void CloseHelp(Screen* owner, int32_t, intptr_t) { CloseScreen(owner); }

Screen* UpdateHelp(Screen* screen) {
  HelpScreen* help = reinterpret_cast<HelpScreen*>(screen);
  if (!screen->alive) {
    delete help;
    return nullptr;
  }
  if (screen->child) UpdateChildScreen(screen);
  if (screen->child || NoRender) return screen;
  BeginRows(help->title, 0, 0.95f);
  static const Colour kLightGrey = {200, 200, 200, 0};
  for (int i = 0; i < HELP_LINES; ++i) {
    // Eighteen rows of 7/90 fill the page from -0.7 to 0.7, since 18 * 7 / 90 = 1.4.
    const float y = -0.7f + kLineHeight * static_cast<float>(i);
    AddButton(nullptr, -0.85f, y, 0.85f, y + kLineHeight, 0, help->lines[i], 0, 0, BUTTON_LABEL, &kLightGrey,
              nullptr);
  }
  if (!help->noOk) AddOkButton(screen, 0, CloseHelp);
  return screen;
}

void HandleHelpInput(Screen* screen, int32_t type, void* data) {
  HelpScreen* help = reinterpret_cast<HelpScreen*>(screen);
  if (type == INPUT_MOUSE) HandleButtonMouse(screen, static_cast<MouseState*>(data));
  else if (type == INPUT_KEY && !help->noOk) HandleDefaultKeys(screen, type, data);
}

// The help file that holds the section, positioned after its name; null
// when none does.
FILE* OpenHelpSection(const char* section) {
  if (CfgLanguage[0]) {
    char path[96];
    std::snprintf(path, sizeof path, "data\\misc\\help_%s.txt", CfgLanguage);
    if (FILE* file = OpenFile(path, "r")) {
      if (FindHelpSection(file, section)) return file;
      // The language file lacks the section: it is closed here before the common file is tried,
      // while a match hands the open file to the caller.
      std::fclose(file);
    }
  }
  FILE* file = OpenFile("data\\misc\\help.txt", "r");
  if (!file) return nullptr;
  if (FindHelpSection(file, section)) return file;
  std::fclose(file);
  return nullptr;
}

}  // namespace

int FindHelpSection(FILE* file, const char* name) {
  const size_t length = std::strlen(name);
  for (;;) {
    int c;
    while ((c = std::fgetc(file)) != EOF && c != '\\') {
    }
    if (c == EOF) return 0;
    size_t matched = 0;
    while (matched < length) {
      c = std::fgetc(file);
      if (c == EOF) return 0;
      if (c == '\\') {
        // The backslash may start the wanted section, so it goes back for the outer loop to find.
        std::ungetc(c, file);
        break;
      }
      // fgetc gives 0..255, so the name's character is made unsigned for letters above 127 to
      // match.
      if (c != static_cast<unsigned char>(name[matched])) break;
      ++matched;
    }
    if (matched == length) return 1;
  }
}

void ReadHelpLines(FILE* file, char lines[HELP_LINES][HELP_LINE_SIZE]) {
  // Zeroing gives every line its terminator, as the loop below stores characters only.
  std::memset(lines, 0, HELP_LINES * HELP_LINE_SIZE);
  int c;
  do c = std::fgetc(file);
  while (c == '\r' || c == '\n');
  int line = 0, n = 0;
  for (; c != EOF && c != '\\'; c = std::fgetc(file)) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (++line == HELP_LINES) return;
      n = 0;
      continue;
    }
    if (n == kLineLength) {
      // The full line wraps: what follows its last space starts the next.
      if (line + 1 == HELP_LINES) return;
      char* full = lines[line];
      char* next = lines[line + 1];
      const char* space = std::strrchr(full, ' ');
      n = 0;
      if (space) {
        // With the last space at index 89, kept is 90 and the 5 characters after it move to the
        // next line; the space stays behind.
        const int kept = static_cast<int>(space - full) + 1;
        n = kLineLength - kept;
        std::memcpy(next, full + kept, n);
        std::memset(full + kept, 0, kLineLength - kept);
      }
      ++line;
    }
    lines[line][n++] = static_cast<char>(c);
  }
}

Screen* CreateHelpScreen(Screen* parent, const char* title, const char* section, int noOk) {
  HelpScreen* help = new (std::nothrow) HelpScreen{};
  if (!help) return nullptr;
  InitScreen(&help->head, parent, UpdateHelp, HandleHelpInput);
  help->noOk = noOk;
  // Only the pointer is kept, so the caller's title must outlive the screen.
  help->title = title ? title : "";
  CopyBounded(lastTitle, help->title, sizeof lastTitle);
  CopyBounded(lastSection, section ? section : "", sizeof lastSection);
  SetActiveScreen(&help->head);
  if (FILE* file = OpenHelpSection(section ? section : "")) {
    ReadHelpLines(file, help->lines);
    std::fclose(file);
  }
  return &help->head;
}

const char* HelpScreenTitle() { return lastTitle; }

const char* HelpScreenSection() { return lastSection; }
