// A "KVEOBJ" file, header and all, read from memory.
#include <cstddef>
#include <cstdint>

#include "base/binary_file.h"
#include "fuzz/fuzz_support.h"
#include "gfx/object3d.h"

// Parses the same bytes twice, with farDefaults 0 and then 1, and frees the object even when its
// read failed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryMemory(&f, data, size, &extra, &version);
  if (version > OBJECT3D_MAX_VERSION) return 0;
  for (int farDefaults = 0; farDefaults < 2; ++farDefaults) {
    // A fresh copy lets the second pass start from the reader state the first had.
    BinaryFile copy = f;
    Object3D object;
    InitObject3D(&object);
    if (ReadObject3D(&object, &copy, version, 1, farDefaults)) InheritLodDistances(&object, nullptr);
    FreeObject3D(&object);
  }
  return 0;
}
