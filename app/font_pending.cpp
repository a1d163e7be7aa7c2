/*
 * Formats race times and supplies placeholder values for the InSim link and player names.
 */
#include "app/font_pending.h"

#include <cstdio>
#include <cstring>

#include "app/string_helpers.h"

void FormatRaceTime(char* buffer, const char* prefix, int space, int hundredths, int size) {
  if (hundredths < 0) hundredths = 0;
  // 6509 hundredths give 65 % 60 = 5 seconds, 1 minute and 9 left over: "1:05.09".
  int seconds = hundredths / 100 % 60;
  int minutes = hundredths / 6000;
  int rest = hundredths % 100;
  std::snprintf(buffer, size, "%s%s%d:%s%d.%s%d", prefix ? prefix : "", space ? " " : "", minutes,
                seconds < 10 ? "0" : "", seconds, rest < 10 ? "0" : "", rest);
}

int32_t InSimOptionFlags = 0;


const char* ClientUserName(int) { return ""; }
