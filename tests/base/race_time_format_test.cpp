/*
 * Checks how a time in hundredths of a second becomes minutes, seconds and hundredths, and that
 * the text respects the buffer size.
 */
#include "base/race_time_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 6099 is 60.99 seconds, hence 1:00.99. Negative times show as zero, minutes grow past 59, and a
// null prefix still gets its blank.
TEST(RaceTimeFormat, PrefixBlankMinutesAndPaddedSecondsAndHundredths) {
  const struct {
    const char* prefix;
    int space;
    int hundredths;
    const char* text;
  } cases[] = {
      {"lap", 1, 6099, "lap 1:00.99"},  {"lap", 0, 6099, "lap1:00.99"}, {"", 0, 905, "0:09.05"},
      {"total", 1, -5, "total 0:00.00"}, {"", 0, 600000, "100:00.00"},  {nullptr, 1, 123456, " 20:34.56"},
      {"", 0, 59999, "9:59.99"},
  };
  for (const auto& c : cases) {
    char text[64];
    FormatRaceTime(text, c.prefix, c.space, c.hundredths, sizeof text);
    EXPECT_EQ(std::string(text), c.text);
  }
}

TEST(RaceTimeFormat, ALongPrefixIsCutAtTheBufferAndStaysTerminated) {
  char text[8];
  FormatRaceTime(text, "DISQUALIFIED", 1, 100, sizeof text);
  EXPECT_EQ(std::string(text), "DISQUAL");
}

}  // namespace
