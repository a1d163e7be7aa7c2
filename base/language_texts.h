// The slots of the interface texts. Each slot points at the English text at
// start and at the translation once a language file is loaded, so code reads
// the slot at every use.
#pragma once

#define LANG_TEXT(key, maxLength, english) extern const char* TXT_##key;
#define LANG_NUMBERED(key, maxLength, number) extern const char* TXT_##key;
#include "base/language_texts.def"
#undef LANG_NUMBERED
#undef LANG_TEXT

// The number of numbered texts and their built-in English wording, indexed
// by number.
constexpr int NUMBERED_TEXT_COUNT = 48;
extern const char* const NumberedEnglish[NUMBERED_TEXT_COUNT];
