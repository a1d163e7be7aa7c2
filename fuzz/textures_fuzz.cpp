// The picture decoders (JPEG, PNG, DDS cube maps) over the same bytes, and
// the ".raw" texture loader with them as a colour file and an alpha file.
#include <vector>

#include "fuzz/fuzz_support.h"
#include "gfx/colour.h"
#include "gfx/dds_cube.h"
#include "gfx/image_decode.h"
#include "gfx/texture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterFuzzFolder();
  {
    DecodedImage image;
    DecodeJpeg(data, size, &image);
  }
  {
    DecodedImage image;
    DecodePng(data, size, &image);
  }
  {
    DecodedImage image;
    DecodeDdsCube(data, size, &image);
  }
  {
    DecodedImage image;
    DecodeImage(data, size, &image);
  }
  WriteFuzzFile("data\\pic\\fuzz.raw", data, size);
  WriteFuzzFile("data\\pic\\fuzzALPHA.raw", data, size / 3);
  for (const char* path : {"data\\pic\\fuzz.raw", "data\\pic\\fuzzALPHA.raw"}) {
    std::vector<uint8_t> image;
    int side = 0, alphaMode = 0;
    Colour average{};
    LoadRawTexture(&image, path, &side, &alphaMode, 256, 0, &average);
  }
  return 0;
}
