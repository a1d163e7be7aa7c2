// The controller calibration "data\misc\cfg.clb".
#include "fuzz/fuzz_support.h"
#include "input/game_controllers.h"
#include "ui/message_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\misc\\cfg.clb", data, size);
  // The loader takes no path, so the bytes must already lie under the name written above.
  LoadCalibration();
  ClearMessages();
  return 0;
}
