// Until the dialog screens exist, a message box is logged and kept as the
// last message so that callers and tests can see it.
#include "app/message_dialog.h"

#include <string>

#include "app/debug_log.h"

namespace {
std::string lastMessage;
}

const char* LastDialogMessage() { return lastMessage.c_str(); }

void ShowMessage(Screen*, const char* text) {
  lastMessage = text;
  WriteDebugLog(text);
}

void ShowMessageWithName(Screen* screen, const char* text, const char* name) {
  std::string line = std::string(text) + " " + name;
  ShowMessage(screen, line.c_str());
}
