#include "base/message_sink.h"

#include <cstdio>

void (*ReportSink)(const char* text, ReportTone tone) = nullptr;

void Report(const char* text, ReportTone tone) {
  if (ReportSink) ReportSink(text, tone);
}

void ReportPair(const char* first, const char* second, ReportTone tone) {
  // Room for two whole message lines and the blank; the list cuts the line.
  char line[258];
  std::snprintf(line, sizeof line, "%s %s", first ? first : "", second ? second : "");
  Report(line, tone);
}
