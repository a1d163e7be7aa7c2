/*
 * Runs a one-line text entry as a child screen of the screen that opened it. EnterChatMessage
 * prepares the single shared record and makes it active, EntryInput feeds it keys, and both
 * EntryInput and UpdateEntry can end it through FinishEntry.
 */
#include "app/chat_entry.h"

#include <cstring>

#include "app/screen.h"
#include "app/slash_command.h"
#include "app/text_edit.h"
#include "app/window_messages.h"

namespace {

struct ChatEntry {
  Screen head;
  TextEdit edit;
};

ChatEntry entry;

// Closes the entry; with ok, the finished line goes to DoSlashCommand.
void FinishEntry(bool ok) {
  Screen* parent = entry.head.parent;
  ModalDialogOpen = 0;
  PendingFunctionKey = 0;
  CloseScreen(&entry.head);
  // Detached before the command runs, so that a child screen the command opens on the parent is
  // kept.
  if (parent) parent->child = nullptr;
  if (!ok) return;
  FinishTextEdit(&entry.edit);
  char line[TEXT_EDIT_SIZE];
  // The command gets a copy, because opening the entry again overwrites the shared record.
  std::memcpy(line, entry.edit.text, sizeof line);
  DoSlashCommand(parent, line, 0);
}

Screen* UpdateEntry(Screen* screen) {
  if (!screen->alive) {
    ModalDialogOpen = 0;
    return nullptr;
  }
  if (!screen->child) {
    // A non-zero result sends the line just as Enter does.
    if (TypeFunctionKeyText(&entry.edit)) {
      FinishEntry(true);
      // The parent keeps whatever child the command gave it (none, usually).
      return entry.head.parent ? entry.head.parent->child : nullptr;
    }
  } else {
    UpdateChildScreen(screen);
  }
  return screen;
}

void EntryInput(Screen*, int32_t type, void* data) {
  if (type != INPUT_KEY) return;
  int32_t key = *static_cast<int32_t*>(data);
  if (key == 27) {
    FinishEntry(false);
  } else if (key == 13) {
    FinishEntry(true);
  } else {
    HandleTextEditKey(&entry.edit, key);
  }
}

}  // namespace

Screen* EnterChatMessage(Screen* parent, const char* initialText) {
  InitScreen(&entry.head, parent, UpdateEntry, EntryInput);
  int prefix = initialText ? static_cast<int>(std::strlen(initialText)) : 0;
  InitTextEdit(&entry.edit, CHAT_ENTRY_LENGTH, initialText, prefix, TEXT_EDIT_PLAIN);
  ModalDialogOpen = 1;
  return SetActiveScreen(&entry.head);
}

const char* ChatEntryText() { return entry.edit.text; }

TextEdit* ChatEntryEdit() { return &entry.edit; }
