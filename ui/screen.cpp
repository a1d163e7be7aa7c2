/*
 * Links screens into a chain of parents and children and moves control along it. Updates run down
 * the chain, each screen running its child and keeping whatever that returns, so a screen ends or
 * replaces itself through its return value. Input follows ActiveScreen instead, so linking a child
 * and making it active are separate steps. CloseScreen moves the input at once but leaves the
 * parent's child pointer for the next update to clear.
 */
#include "ui/screen.h"

#include "ui/button_list.h"
#include "ui/chat_entry.h"
#include "ui/message_history.h"

Screen* ActiveScreen = nullptr;
int32_t ModalDialogOpen = 0;

Screen* InitScreen(Screen* screen, Screen* parent, ScreenUpdateFn update, ScreenInputFn input) {
  screen->parent = parent;
  screen->child = nullptr;
  screen->alive = 1;
  screen->update = update;
  screen->input = input;
  return screen;
}

Screen* SetActiveScreen(Screen* screen) {
  ActiveScreen = screen;
  return screen;
}

Screen* OpenChildScreen(Screen* screen, Screen* newScreen) {
  if (newScreen) screen->child = newScreen;
  return newScreen;
}

Screen* UpdateChildScreen(Screen* screen) {
  Screen* child = screen->child;
  if (!child) return nullptr;
  // The result overwrites the pointer after the update, so a child that the update itself linked
  // to this screen survives only if it is returned.
  screen->child = child->update(child);
  return screen->child;
}

void CloseScreen(Screen* screen) {
  ActiveScreen = screen->parent;
  screen->alive = 0;
}

Screen* ReactivateScreen(Screen* screen) {
  screen->child = nullptr;
  ModalDialogOpen = 0;
  return SetActiveScreen(screen);
}

void HandleCloseKeys(Screen* screen, int32_t type, void* data) {
  if (type == INPUT_MOUSE) {
    HandleButtonMouse(screen, static_cast<MouseState*>(data));
    return;
  }
  if (type != INPUT_KEY) return;
  const int32_t key = *static_cast<int32_t*>(data);
  if (key == 27 || key == 'Q' || key == 'q' || key == 'X' || key == 'x') CloseScreen(screen);
}

void HandleDefaultKeys(Screen* screen, int32_t type, void* data) {
  if (type == INPUT_MOUSE) {
    HandleButtonMouse(screen, static_cast<MouseState*>(data));
    return;
  }
  if (type != INPUT_KEY) return;
  int32_t key = *static_cast<int32_t*>(data);
  // Folds letters to upper case, so 'q' (113) becomes 'Q' (81) and one case label serves both.
  if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
  switch (key) {
    case 13:
    case 27:
    case 'Q':
    case 'X':
      CloseScreen(screen);
      break;
    case '/':
      OpenChildScreen(screen, EnterChatMessage(screen, "/"));
      break;
    case 'T':
      OpenChildScreen(screen, EnterChatMessage(screen, nullptr));
      break;
    case 'H':
      ShowHistory = !ShowHistory;
      break;
    default:
      break;
  }
}
