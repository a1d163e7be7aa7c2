// The settings file "cfg.txt" and the card settings "card_cfg.txt", read
// as start-up reads them.
#include "base/config.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("cfg.txt", data, size);
  WriteFuzzFile("card_cfg.txt", data, size);
  ReadConfig();
  ReadCardConfig();
  return 0;
}
