/*
 * Tells the player in an error message that an action can't go ahead while a guest is entering or
 * the track changes, and holds the flags that decide it.
 */
#include "net/busy_refusal.h"

#include <cstdio>

#include "base/language_texts.h"
#include "ui/message_list.h"

int32_t PlayerConnecting = 0;
int32_t TrackChanging = 0;
int32_t WorldLoadingFlag = 0;

namespace {

void Refuse(const char* format, const char* action) {
  char text[MESSAGE_TEXT_SIZE];
  std::snprintf(text, sizeof text, format, action);
  AddErrorMessage(text);
}

}  // namespace

void ReportPlayerConnecting(const char* action) { Refuse(TXT_3a_cantplcn, action); }

void ReportTrackChanging(const char* action) { Refuse(TXT_3a_canttrch, action); }

void ReportCantQualify(const char* reason) { Refuse(TXT_3a_cantqual, reason); }

int RefuseIfBusy(const char* action) {
  // A connecting player is the reason given when both hold.
  const char* format = PlayerConnecting ? TXT_3a_cantplcn : TrackChanging || WorldLoadingFlag ? TXT_3a_canttrch : nullptr;
  if (!format) return 0;
  Refuse(format, action);
  return 1;
}
