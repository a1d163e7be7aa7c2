#include "screens/intro_screen.h"

#include <new>

#include "app/main_window.h"
#include "app/screen.h"

namespace {

struct IntroScreen {
  Screen head;
};

Screen* UpdateIntro(Screen* screen) {
  UpdateChildScreen(screen);
  if (!screen->alive) {
    delete reinterpret_cast<IntroScreen*>(screen);
    return nullptr;
  }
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
