// The radio channel file "data\misc\radio.rad".
#include "fuzz/fuzz_support.h"
#include "sound/radio_channels.h"

// Writes the input to disk first, because the loader takes a path rather than bytes in memory.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\misc\\radio.rad", data, size);
  LoadRadioChannels("data\\misc\\radio.rad");
  return 0;
}
