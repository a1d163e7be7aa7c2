// The human model "data\hmn\hmn.hmn", loaded and freed again.
#include "fuzz/fuzz_support.h"
#include "vehicle/human_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\hmn\\hmn.hmn", data, size);
  HumanModel::LoadFrom(nullptr, "data\\hmn\\hmn.hmn");
  HumanModel::Unload();
  return 0;
}
