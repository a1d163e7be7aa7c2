// A world file opened and loaded to the end through the staged loader, with
// the sample light file beside it.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "ui/message_list.h"
#include "world/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (EnterFuzzFolder(), CopySampleFile("data\\wld\\HV.lgh"), true);
  (void)ready;
  WriteFuzzFile("data\\wld\\HV1.wld", data, size);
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
