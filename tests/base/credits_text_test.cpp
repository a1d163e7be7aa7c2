/*
 * Checks how FormatCredits words a number, fills a language text and keeps within a given size.
 * The text it fills is the global TXT_3a_xx_creds, so the test that replaces it must put the old
 * pointer back.
 */
#include "base/credits_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/language_texts.h"

TEST(FormatCredits, ChoosesTheTextForTheNumber) {
  struct Case {
    int credits;
    const char* expected;
  } cases[] = {
      {0, "No credits"}, {1, "1 credit"}, {2, "2 credits"}, {12345, "12345 credits"}, {-3, "-3 credits"},
  };
  for (const Case& c : cases) {
    char text[CREDITS_TEXT_SIZE];
    FormatCredits(text, c.credits);
    EXPECT_STREQ(text, c.expected);
  }
}

TEST(FormatCredits, ALanguageTextIsFilledButNeverUsedAsAFormat) {
  // The checks below are EXPECT, not ASSERT, so a mismatch does not skip the restore at the end.
  const char* english = TXT_3a_xx_creds;
  struct Case {
    const char* language;
    const char* expected;
  } cases[] = {
      {"Credits: %d", "Credits: 7"},
      {"%s %n %d %d %x", "%s %n 7 %d %x"},  // only the first %d takes the number
      {"100%% %d", "100% 7"},
      {"no number", "no number"},
      {"%", "%"},
  };
  for (const Case& c : cases) {
    TXT_3a_xx_creds = c.language;
    char text[CREDITS_TEXT_SIZE];
    FormatCredits(text, 7);
    EXPECT_STREQ(text, c.expected) << c.language;
  }
  TXT_3a_xx_creds = english;
}

TEST(FormatCredits, StaysWithinASmallerDestination) {
  char text[8];
  std::memset(text, '#', sizeof text);
  // Size 6 holds five characters and the terminator, so 123456 loses its 6 and text[6] is never
  // written.
  FormatCredits(text, 123456, 6);
  EXPECT_STREQ(text, "12345");
  EXPECT_EQ(text[6], '#');
}
