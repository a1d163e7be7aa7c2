// A language file ("data\language\<name>.txt") loaded over the English
// table, then the table bound back to English.
#include "base/language.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\language\\Fuzz.txt", data, size);
  LoadLanguage("Fuzz");
  BindLanguageSlots();
  return 0;
}
