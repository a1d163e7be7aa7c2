// The user's language as a Windows language identifier.
#pragma once
#include <string>

// The primary language identifier (the low 10 bits of a Windows language
// identifier) of the user's locale, taken from LC_ALL, LC_MESSAGES or LANG
// in that order ("de_DE.UTF-8" gives 7). 0 when the locale is unset, "C",
// "POSIX" or a language without an identifier here.
int GetUserDefaultLangID();

// The primary language identifier of a locale name such as "fr_CA.UTF-8";
// 0 when it has none here.
int LanguageIdOfLocale(const std::string& locale);
