// The message box: a text and an OK button.
#include "ui/message_dialog.h"

#include <cstdio>

#include "ui/button_list.h"
#include "base/debug_log.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "ui/modal_dialogs_local.h"
#include "ui/screen.h"
#include "base/string_helpers.h"

namespace {

struct MessageBox {
  Screen head;
  char text[MESSAGE_BOX_SIZE];
};

// One static box serves all calls, so a new message overwrites the text of the one before.
MessageBox box;
char lastMessage[MESSAGE_BOX_SIZE];

void OkClicked(Screen*, int32_t, intptr_t) { CloseDialog(&box.head); }

// Once the box is no longer alive, this clears ModalDialogOpen and returns null; until then it
// returns the box itself.
Screen* UpdateBox(Screen* screen) {
  if (!screen->alive) {
    ModalDialogOpen = 0;
    return nullptr;
  }
  if (screen->child) UpdateChildScreen(screen);
  // Under a child screen or with NoRender set the box adds no buttons but stays open.
  if (screen->child || NoRender) return screen;
  AddDialogFrame();
  AddDialogLine(box.text, -0.15f, -0.05f, BUTTON_CENTRED_TEXT, -1, 7);
  AddDialogButton(screen, -0.1f, 0.1f, TXT_3a_capitlok, 20, OkClicked);
  return screen;
}

void BoxInput(Screen* screen, int32_t type, void* data) {
  if (type == INPUT_MOUSE) {
    OfferPressOrRelease(screen, data);
  } else if (type == INPUT_KEY) {
    int32_t key = *static_cast<int32_t*>(data);
    if (key == 13 || key == 27 || key == 32) CloseDialog(screen);
  }
}

}  // namespace

const char* LastDialogMessage() { return lastMessage; }

Screen* ShowMessage(Screen* screen, const char* text) {
  // Copied before the screen is checked, so the text is logged and remembered even when no box
  // opens. Null counts as an empty text.
  CopyBounded(lastMessage, text ? text : "", sizeof lastMessage);
  WriteDebugLog(lastMessage);
  if (!screen) return nullptr;
  InitScreen(&box.head, screen, UpdateBox, BoxInput);
  // Taken from the copy that is already cut; both buffers have the same size.
  CopyBounded(box.text, lastMessage, sizeof box.text);
  screen->child = &box.head;
  ModalDialogOpen = 1;
  return SetActiveScreen(&box.head);
}

Screen* ShowMessageWithName(Screen* screen, const char* text, const char* name) {
  char line[128];
  std::snprintf(line, sizeof line, "%s %s", text ? text : "", name ? name : "");
  return ShowMessage(screen, line);
}
