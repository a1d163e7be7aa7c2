// The sample table "data\misc\wave.inf", read as the effect samples load.
#include "fuzz/fuzz_support.h"
#include "sound/sound_samples.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\misc\\wave.inf", data, size);
  LoadSoundSamples();
  return 0;
}
