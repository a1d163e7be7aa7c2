// The computer drivers' names "data\misc\drv.nam".
#include "fuzz/fuzz_support.h"
#include "world/ai_names.h"

// Each input overwrites the file of the one before, so nothing needs deleting between runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\misc\\drv.nam", data, size);
  LoadAiNames("data\\misc\\drv.nam");
  return 0;
}
