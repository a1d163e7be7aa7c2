// The camera views of a car model ("data\misc\<code>.cvw").
#include "fuzz/fuzz_support.h"
#include "gfx/view_mode_camera_views.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  WriteFuzzFile("data\\misc\\FZ.cvw", data, size);
  LoadCameraViews("FZ");
  ResetCameraViews();
  return 0;
}
