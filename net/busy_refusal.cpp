#include "net/busy_refusal.h"

#include <cstdio>

#include "app/language_texts.h"
#include "app/message_list.h"

int32_t PlayerConnecting = 0;
int32_t TrackChanging = 0;

int RefuseIfBusy(const char* action) {
  const char* format = PlayerConnecting ? TXT_3a_cantplcn : TrackChanging ? TXT_3a_canttrch : nullptr;
  if (!format) return 0;
  char text[MESSAGE_TEXT_SIZE];
  std::snprintf(text, sizeof text, format, action);
  AddErrorMessage(text);
  return 1;
}
