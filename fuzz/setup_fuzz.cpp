// A personal setup file ("data\settings\<car>_<name>.set").
#include "fuzz/fuzz_support.h"
#include "vehicle/car_setup.h"

// Writes the input out as a setup file, then loads it by path into a zeroed CarSetup.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\settings\\FZ_fuzz.set", data, size);
  CarSetup setup{};
  CarSetup::Load(&setup, "data\\settings\\FZ_fuzz.set");
  return 0;
}
