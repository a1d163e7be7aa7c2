/*
 * Finds the Windows language number of the user's locale by cutting its name to the language code
 * and looking that up in a small table.
 */
#include "platform/user_language.h"

#include <cstdlib>
#include <cstring>

int LanguageIdOfLocale(const std::string& locale) {
  // The ISO 639 code in front of the territory, codeset and modifier.
  std::string code = locale.substr(0, locale.find_first_of("_.@"));
  struct Entry {
    const char* code;
    int id;
  } table[] = {
      {"ca", 3},  {"de", 7},  {"en", 9},  {"es", 10}, {"fi", 11}, {"fr", 12}, {"it", 16},
      {"nl", 19}, {"no", 20}, {"nb", 20}, {"nn", 20}, {"pt", 22}, {"tr", 31},
  };
  for (const Entry& e : table)
    if (code == e.code) return e.id;
  return 0;
}

int GetUserDefaultLangID() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first variable that is not empty decides, even when its language gives 0.
    if (value && *value) return LanguageIdOfLocale(value);
  }
  return 0;
}
