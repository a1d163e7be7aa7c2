// A driver animation ("data\move\*.ban"), the first byte giving the bone
// count it is read for.
#include "fuzz/fuzz_support.h"
#include "vehicle/animation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  if (size < 1) return 0;
  WriteFuzzFile("data\\move\\fuzz.ban", data + 1, size - 1);
  Anim anim;
  LoadAnim(&anim, "data\\move\\fuzz.ban", data[0] % 40);
  anim.Free();
  return 0;
}
