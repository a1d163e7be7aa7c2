#include "app/chat_entry.h"

#include <cstring>

#include "app/screen.h"
#include "app/slash_command.h"

namespace {

struct ChatEntry {
  Screen head;
  char text[CHAT_ENTRY_LENGTH + 1];
  int protectedLength;  // characters of the initial text, never erased
};

ChatEntry entry;

void CloseEntry() {
  ModalDialogOpen = 0;
  CloseScreen(&entry.head);
}

Screen* UpdateEntry(Screen* screen) {
  if (!screen->alive) return nullptr;
  return screen;
}

void EntryInput(Screen*, int32_t type, void* data) {
  if (type != INPUT_KEY) return;
  int32_t key = *static_cast<int32_t*>(data);
  size_t length = std::strlen(entry.text);
  if (key == 27) {
    CloseEntry();
  } else if (key == 13) {
    char line[CHAT_ENTRY_LENGTH + 1];
    std::memcpy(line, entry.text, sizeof line);
    CloseEntry();
    DoSlashCommand(line);
  } else if (key == 8) {
    if (static_cast<int>(length) > entry.protectedLength) entry.text[length - 1] = 0;
  } else if (key >= 32 && key <= 255 && key != 127 && length < CHAT_ENTRY_LENGTH) {
    entry.text[length] = static_cast<char>(key);
    entry.text[length + 1] = 0;
  }
}

}  // namespace

Screen* EnterChatMessage(Screen* parent, const char* initialText) {
  InitScreen(&entry.head, parent, UpdateEntry, EntryInput);
  std::memset(entry.text, 0, sizeof entry.text);
  if (initialText) std::strncpy(entry.text, initialText, CHAT_ENTRY_LENGTH);
  entry.protectedLength = static_cast<int>(std::strlen(entry.text));
  ModalDialogOpen = 1;
  return SetActiveScreen(&entry.head);
}

const char* ChatEntryText() { return entry.text; }
