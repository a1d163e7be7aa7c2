#include "ui/chat_entry.h"

#include <cstring>

#include "base/language_texts.h"
#include "ui/modal_dialogs.h"
#include "app/slash_command.h"
#include "ui/text_edit.h"

namespace {

// The typed line goes to the command interpreter; the screen it may return
// is not needed here.
void SendTypedLine(Screen* parent, const char* text, int value) { DoSlashCommand(parent, text, value); }

}  // namespace

Screen* EnterChatMessage(Screen* parent, const char* initialText) {
  int prefix = initialText ? static_cast<int>(std::strlen(initialText)) : 0;
  return AskText(parent, SendTypedLine, TXT_3a_entermsg, CHAT_ENTRY_LENGTH, 0, initialText, prefix, TEXT_EDIT_PLAIN);
}

const char* ChatEntryText() { return TextEntryEdit()->text; }

TextEdit* ChatEntryEdit() { return TextEntryEdit(); }
