// A keyboard steering profile ("data\misc\<name>.kbs").
#include "fuzz/fuzz_support.h"
#include "input/keyboard_steering.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\misc\\fuzz.kbs", data, size);
  // The reader gets the bare name, which must match the file name written above.
  LoadKbs("fuzz");
  return 0;
}
