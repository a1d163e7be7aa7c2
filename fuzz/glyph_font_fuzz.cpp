// The glyph font "data\abc\abc.abc".
#include "fuzz/fuzz_support.h"
#include "gfx/glyph_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  // The path is relative, so the folder must be entered before this write.
  WriteFuzzFile("data\\abc\\abc.abc", data, size);
  LoadGlyphs("data\\abc\\abc.abc");
  return 0;
}
