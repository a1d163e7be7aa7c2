// The text entry dialog: a title, one editable line, cancel and OK.
#include "ui/modal_dialogs.h"

#include <cstring>

#include "ui/button_list.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "ui/modal_dialogs_local.h"
#include "ui/screen.h"
#include "base/string_helpers.h"
#include "ui/text_edit.h"
#include "app/window_messages.h"

TextEntryRequest LastTextEntry;

namespace {

struct TextEntryDialog {
  Screen head;
  int32_t value;                    // handed back to the callback
  char title[DIALOG_TITLE_SIZE];
  TextEdit edit;
  TextEntryCallback callback;
};

TextEntryDialog entry;

// Ends the entry; with ok the finished text goes to the callback.
void FinishEntry(bool ok) {
  // A function key still pending is dropped with the dialog; otherwise the next entry opened would
  // type its message and finish at once.
  PendingFunctionKey = 0;
  // Closing comes before the callback, so the callback finds the parent active and without a child
  // and can open another dialog on it. Closing afterwards would take that new dialog down again.
  Screen* parent = CloseDialog(&entry.head);
  if (!ok) return;
  FinishTextEdit(&entry.edit);
  // The callback may open the entry again, which overwrites the record.
  char text[TEXT_EDIT_SIZE];
  std::memcpy(text, entry.edit.text, sizeof text);
  if (entry.callback) entry.callback(parent, text, entry.value);
}

void OkClicked(Screen*, int32_t, intptr_t) { FinishEntry(true); }
void CancelClicked(Screen*, int32_t, intptr_t) { FinishEntry(false); }

Screen* UpdateEntry(Screen* screen) {
  // Null makes UpdateChildScreen drop a closed entry that is still linked as a child.
  if (!screen->alive) {
    ModalDialogOpen = 0;
    return nullptr;
  }
  if (!screen->child) {
    // A complete function-key message ends the entry as OK, without Enter. This is tried only
    // while no child screen is running.
    if (TypeFunctionKeyText(&entry.edit)) {
      // The parent is read first because the callback may reopen the entry and change
      // entry.head.parent. UpdateChildScreen then stores this function's result in parent->child,
      // so a plain null would lose a dialog the callback had just opened.
      Screen* parent = entry.head.parent;
      FinishEntry(true);
      // Keep whatever child the callback gave the parent (none, usually).
      return parent ? parent->child : nullptr;
    }
  } else {
    UpdateChildScreen(screen);
  }
  // The child is tested again because its update may just have ended it; the entry then draws in
  // the same frame.
  if (screen->child || NoRender) return screen;
  AddDialogFrame();
  AddDialogLine(entry.title, -0.15f, -0.05f, BUTTON_CENTRED_TEXT, -1, 7);
  bool hidden = entry.edit.mode == TEXT_EDIT_PASSWORD;
  AddDialogLine(entry.edit.text, -0.05f, 0.05f, hidden ? BUTTON_CENTRED_HIDDEN : BUTTON_CENTRED_TEXT,
                entry.edit.cursor, 2);
  AddDialogButton(screen, -0.3f, -0.1f, TXT_3a_cancelbt, 19, CancelClicked);
  AddDialogButton(screen, 0.1f, 0.3f, TXT_3a_capitlok, 20, OkClicked);
  return screen;
}

void EntryInput(Screen* screen, int32_t type, void* data) {
  if (type == INPUT_MOUSE) {
    HandleButtonMouse(screen, static_cast<MouseState*>(data));
    return;
  }
  if (type != INPUT_KEY) return;
  int32_t key = *static_cast<int32_t*>(data);
  if (key == 13)
    FinishEntry(true);
  else if (key == 27)
    FinishEntry(false);
  else
    HandleTextEditKey(&entry.edit, key);
}

}  // namespace

Screen* AskText(Screen* parent, TextEntryCallback callback, const char* title, int maxLength, int value,
                const char* initialText, int prefix, int mode) {
  InitScreen(&entry.head, parent, UpdateEntry, EntryInput);
  if (!title || std::strlen(title) >= DIALOG_TITLE_SIZE) title = "";
  CopyBounded(entry.title, title, sizeof entry.title);
  InitTextEdit(&entry.edit, maxLength, initialText, prefix, mode);
  entry.value = value;
  entry.callback = callback;

  // Keeps the request as the caller made it: a maxLength of 200 stays 200 here, while the edit is
  // held to 96. The title is the exception, copied after the length check, so an overlong one is
  // recorded as empty.
  LastTextEntry.parent = parent;
  LastTextEntry.callback = callback;
  CopyBounded(LastTextEntry.title, entry.title, sizeof LastTextEntry.title);
  LastTextEntry.maxLength = maxLength;
  LastTextEntry.value = value;
  LastTextEntry.mode = mode;
  LastTextEntry.buffer = nullptr;

  if (parent) parent->child = &entry.head;
  ModalDialogOpen = 1;
  return SetActiveScreen(&entry.head);
}

TextEdit* TextEntryEdit() { return &entry.edit; }

const char* TextEntryTitle() { return entry.title; }
