// A colour file ("data\settings\<car>_<name>.col").
#include "fuzz/fuzz_support.h"
#include "gfx/colour_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\settings\\FZ_fuzz.col", data, size);
  // The braces initialise the object anew, so what a short file leaves unset does not vary between
  // inputs.
  ColourConfig colours{};
  colours.Load("data\\settings\\FZ_fuzz.col");
  return 0;
}
