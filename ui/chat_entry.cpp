/*
 * Opens the shared text entry dialog for one line and passes the accepted text on through a
 * replaceable sink pointer.
 */
#include "ui/chat_entry.h"

#include <cstring>

#include "base/language_texts.h"
#include "ui/modal_dialogs.h"
#include "ui/text_edit.h"

void (*TypedLineSink)(const char* line) = nullptr;

void SendTypedLine(const char* line) {
  if (TypedLineSink) TypedLineSink(line);
}

namespace {

void SendEnteredLine(Screen*, const char* text, int) { SendTypedLine(text); }

}  // namespace

Screen* EnterChatMessage(Screen* parent, const char* initialText) {
  // The whole initial text counts as prefix: "/" gives 1, null gives 0.
  int prefix = initialText ? static_cast<int>(std::strlen(initialText)) : 0;
  return AskText(parent, SendEnteredLine, TXT_3a_entermsg, CHAT_ENTRY_LENGTH, 0, initialText, prefix, TEXT_EDIT_PLAIN);
}

const char* ChatEntryText() { return TextEntryEdit()->text; }

TextEdit* ChatEntryEdit() { return TextEntryEdit(); }
