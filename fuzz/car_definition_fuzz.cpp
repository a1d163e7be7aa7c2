// A car definition block (header and body) read into a fresh car, first
// the head alone as the screens read it, then the whole definition.
#include <cstddef>
#include <cstdint>

#include "base/binary_file.h"
#include "base/language.h"
#include "fuzz/fuzz_support.h"
#include "vehicle/car_class_presets.h"
#include "ui/message_list.h"
#include "vehicle/car.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (EnterFuzzFolder(), BindLanguageSlots(), InitCarClasses(), true);
  (void)ready;
  for (int definitionOnly = 1; definitionOnly >= 0; --definitionOnly) {
    BinaryFile f;
    int extra = 0, version = 0;
    OpenBinaryMemory(&f, data, size, &extra, &version);
    Car car;
    car.ReadDefinition(&f, version, 1, -1, 0, nullptr, 0, nullptr, "FUZZ", definitionOnly);
  }
  EmptyGraphicsLibraries();
  ClearMessages();
  return 0;
}
