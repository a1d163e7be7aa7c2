#include "screens/help_screen.h"

#include "ui/button_list.h"
#include "app/frame_loop.h"
#include "ui/screen.h"
#include "base/string_helpers.h"
#include "gfx/palette.h"

namespace {

struct HelpScreen {
  Screen head;
  char title[96];
  char section[64];
};

HelpScreen help;

Screen* UpdateHelp(Screen* screen) {
  if (!screen->alive) return nullptr;
  if (screen->child) UpdateChildScreen(screen);
  if (screen->child || NoRender) return screen;
  AddButton(nullptr, -0.95f, -0.95f, 0.95f, -0.75f, 0, help.title, 0, 0, BUTTON_TITLE, &Palette[18], nullptr);
  return screen;
}

}  // namespace

Screen* CreateHelpScreen(Screen* parent, const char* title, const char* sectionKey, int) {
  InitScreen(&help.head, parent, UpdateHelp, HandleDefaultKeys);
  CopyBounded(help.title, title ? title : "", sizeof help.title);
  CopyBounded(help.section, sectionKey ? sectionKey : "", sizeof help.section);
  return SetActiveScreen(&help.head);
}

const char* HelpScreenTitle() { return help.title; }

const char* HelpScreenSection() { return help.section; }
