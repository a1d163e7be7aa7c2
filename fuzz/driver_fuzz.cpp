// A computer driver's parameter file ("data\drv\<name>.drv").
#include "fuzz/fuzz_support.h"
#include "ui/message_list.h"
#include "world/ai_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\drv\\fuzz.drv", data, size);
  // A fresh driver for each input, so that no parameter read from one file carries over into the
  // next.
  AiDriver driver;
  driver.LoadParams("data\\drv\\fuzz.drv", nullptr);
  ClearMessages();
  return 0;
}
