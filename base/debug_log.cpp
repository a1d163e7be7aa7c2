/*
 * Sends formatted lines through WriteDebugLog, which drops colour codes, while FatalError writes
 * to the log itself and shows its box even when the log cannot be opened.
 */
#include "base/debug_log.h"

#include <cstdarg>
#include <cstdio>

#include "base/main_window_handle.h"
#include "platform/files.h"
#include "platform/message_box.h"

namespace {
const char kLogName[] = "deb.log";
}

void DeleteDebugLog() { DeleteFileA(kLogName); }

void WriteDebugLog(const char* text) {
  FILE* f = OpenFile(kLogName, "a");
  if (!f) return;
  for (const char* p = text; *p; ++p) {
    // A caret at the end of the text is followed by the terminator, which fails the digit test, so
    // it is written; "^9" also stays.
    if (p[0] == '^' && p[1] >= '0' && p[1] <= '8') {
      ++p;  // the digit goes with its caret
      continue;
    }
    std::fputc(*p, f);
  }
  std::fputc('\n', f);
  std::fclose(f);
}

void WriteDebugLogf(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);  // bounded: cuts, never overruns
  va_end(args);
  WriteDebugLog(line);
}

void FatalError(const char* text) {
  if (FILE* f = OpenFile(kLogName, "a")) {
    std::fputs(text, f);
    std::fputc('\n', f);
    std::fclose(f);
  }
  ShowErrorMessageBox(MainWindowNativeHandle(), text);
}
