/*
 * Defines one TXT_ pointer per list entry, initially its English text.
 */
#include "app/language_texts.h"

#define LANG_TEXT(key, maxLength, english) const char* TXT_##key = english;
#include "app/language_texts.def"
#undef LANG_TEXT
