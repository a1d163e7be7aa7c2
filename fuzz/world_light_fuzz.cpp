// A light file loaded with the sample world file beside it, through the
// staged loader to the end.
#include "fuzz/fuzz_support.h"
#include "ui/message_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (EnterFuzzFolder(), CopySampleFile("data\\wld\\HV1.wld"), true);
  (void)ready;
  WriteFuzzFile("data\\wld\\HV.lgh", data, size);
  LoadFuzzWorld();
  ClearMessages();
  return 0;
}
