/*
 * Includes the same lists several times under different macro meanings: once for the wording, once
 * for the bare numbers and once to define the slots. A numbered slot starts at the wording with
 * its number, so each number must equal its position.
 */
#include "base/language_texts.h"

// Listed in number order; the check below keeps the numbers honest.
const char* const NumberedEnglish[NUMBERED_TEXT_COUNT] = {
#define NUMBERED_TEXT(number, english) english,
#include "base/numbered_texts.def"
#undef NUMBERED_TEXT
};

namespace {
constexpr int kNumbers[] = {
#define NUMBERED_TEXT(number, english) number,
#include "base/numbered_texts.def"
#undef NUMBERED_TEXT
};
constexpr bool NumbersRunInOrder() {
  // A list starting 0, 1, 3 fails at i = 2.
  for (int i = 0; i < static_cast<int>(sizeof kNumbers / sizeof kNumbers[0]); ++i)
    if (kNumbers[i] != i) return false;
  return sizeof kNumbers / sizeof kNumbers[0] == NUMBERED_TEXT_COUNT;
}
static_assert(NumbersRunInOrder(), "numbered texts must run 0 to 47 in order");
}  // namespace

#define LANG_TEXT(key, maxLength, english) const char* TXT_##key = english;
#define LANG_NUMBERED(key, maxLength, number) const char* TXT_##key = NumberedEnglish[number];
#include "base/language_texts.def"
#undef LANG_NUMBERED
#undef LANG_TEXT
