// The ban file "data\misc\bans.ban".
#include "fuzz/fuzz_support.h"
#include "net/bans.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\misc\\bans.ban", data, size);
  LoadBans();
  return 0;
}
