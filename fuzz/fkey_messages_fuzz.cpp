// The function-key messages "data\misc\fkeys.msg".
#include "fuzz/fuzz_support.h"
#include "ui/fkey_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\misc\\fkeys.msg", data, size);
  // An empty input gets here too: it leaves a file of zero bytes, not a missing one.
  LoadFKeyMessages("data\\misc\\fkeys.msg");
  return 0;
}
