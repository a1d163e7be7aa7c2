#include "race/mpr_replay_open.h"

#include "base/language_texts.h"
#include "ui/message_dialog.h"

int OpenMpr(Screen* screen, const char* name) {
  ShowMessageWithName(screen, TXT_3a_noreplay, name);
  return 0;
}

int ReadMprStart(Screen* screen) {
  ShowMessage(screen, TXT_3a_noreplay);
  return 0;
}

int MprStartValue() { return 0; }
