// A world file opened and loaded to the end through the staged loader, with
// the sample light file beside it.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "ui/message_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (EnterFuzzFolder(), CopySampleFile("data\\wld\\HV.lgh"), true);
  (void)ready;
  WriteFuzzFile("data\\wld\\HV1.wld", data, size);
  LoadFuzzWorld();
  ClearMessages();
  return 0;
}
