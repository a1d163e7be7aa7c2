
/*
 * Builds the common parts of a dialog as button-list entries and unlinks the dialog when it ends.
 * A dialog's update calls the Add helpers on each drawn frame, the frame first and its contents
 * after it. CloseDialog leaves the rest of the record as it was, so callers can still pass its
 * stored values to a callback.
 */
#include "ui/button_list.h"
#include "ui/screen.h"
#include "app/window_messages.h"
#include "gfx/palette.h"
#include "race/game_session.h"

int32_t DialogButtonKind() { return CurrentSession ? BUTTON_TRANSLUCENT : BUTTON_CLICK; }

void AddDialogFrame() {
  AddButton(nullptr, -0.41f, -0.21f, 0.41f, 0.21f, 0, nullptr, 0, 0, DialogButtonKind(), &Palette[8], nullptr);
}

void AddDialogLine(const char* text, float y0, float y1, int32_t kind, int32_t cursor, int colour) {
  AddButton(nullptr, -0.4f, y0, 0.4f, y1, 0, text, cursor, 0, kind, &Palette[colour], nullptr);
}

void AddDialogButton(Screen* dialog, float x0, float x1, const char* text, int colour,
                     void (*callback)(Screen*, int32_t, intptr_t)) {
  AddButton(dialog, x0, 0.05f, x1, 0.15f, 0, text, 0, 0, DialogButtonKind(), &Palette[colour], callback);
}

Screen* CloseDialog(Screen* dialog) {
  Screen* parent = dialog->parent;
  ModalDialogOpen = 0;
  dialog->alive = 0;
  if (parent) {
    parent->child = nullptr;
    SetActiveScreen(parent);
  } else {
    SetActiveScreen(nullptr);
  }
  return parent;
}

void OfferPressOrRelease(Screen* dialog, void* data) {
  MouseState* mouse = static_cast<MouseState*>(data);
  // Plain mouse movement is dropped here, so it never reaches the buttons through this route.
  if (mouse->press || mouse->release) HandleButtonMouse(dialog, mouse);
}
