/*
 * Splits a count of hundredths into minutes, seconds and rest by integer division, then prints
 * them in one bounded call: 12345 gives 2, 3 and 45, written 2:03.45.
 */
#include "base/race_time_format.h"

#include <cstdio>

void FormatRaceTime(char* buffer, const char* prefix, int space, int hundredths, int size) {
  if (buffer == nullptr || size <= 0) return;
  if (hundredths < 0) hundredths = 0;
  const int minutes = hundredths / 6000;
  const int seconds = hundredths / 100 % 60;
  const int rest = hundredths % 100;
  std::snprintf(buffer, static_cast<size_t>(size), "%s%s%d:%s%d.%s%d", prefix ? prefix : "", space == 1 ? " " : "",
                minutes, seconds < 10 ? "0" : "", seconds, rest < 10 ? "0" : "", rest);
}
