// A light file loaded with the sample world file beside it, through the
// staged loader to the end.
#include "fuzz/fuzz_support.h"
#include "ui/message_list.h"
#include "world/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (EnterFuzzFolder(), CopySampleFile("data\\wld\\HV1.wld"), true);
  (void)ready;
  WriteFuzzFile("data\\wld\\HV.lgh", data, size);
  World* w = new World;
  if (w->Open("HV1", nullptr, "HV", 0, 0, 1, 0, 0)) {
    for (int n = 0; n < 100000 && !w->loadFailed; ++n)
      if (w->LoadStep() == 1) break;
  }
  delete w;
  EmptyGraphicsLibraries();
  ClearMessages();
  return 0;
}
