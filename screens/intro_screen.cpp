#include "screens/intro_screen.h"

#include <cstdint>
#include <new>

#include "app/button_list.h"
#include "app/language_texts.h"
#include "app/main_window.h"
#include "app/screen.h"
#include "gfx/palette.h"

namespace {

struct IntroScreen {
  Screen head;
};

void QuitClicked(Screen* owner, int32_t, intptr_t) { CloseScreen(owner); }

void AddIntroButtons(Screen* screen) {
  AddButton(nullptr, -0.8f, -0.45f, 0.8f, -0.25f, 0, TXT_3a_introtit, -1, 0, BUTTON_CENTRED_TEXT, &Palette[7],
            nullptr);
  AddButton(nullptr, -0.8f, -0.2f, 0.8f, -0.12f, 0, TXT_3a_introsub, -1, 0, BUTTON_CENTRED_TEXT, &Palette[18],
            nullptr);
  AddButton(screen, -0.15f, 0.3f, 0.15f, 0.42f, 0, TXT_3a_quit_btn, 0, 0, BUTTON_CLICK, &Palette[19], QuitClicked);
}

Screen* UpdateIntro(Screen* screen) {
  UpdateChildScreen(screen);
  if (!screen->alive) {
    delete reinterpret_cast<IntroScreen*>(screen);
    return nullptr;
  }
  if (!screen->child) AddIntroButtons(screen);
  return screen;
}

}  // namespace

Screen* CreateIntroScreen(Screen* parent) {
  IntroScreen* intro = new (std::nothrow) IntroScreen;
  if (!intro) return nullptr;
  InitScreen(&intro->head, parent, UpdateIntro, HandleDefaultKeys);
  CentreCursor();
  return SetActiveScreen(&intro->head);
}
