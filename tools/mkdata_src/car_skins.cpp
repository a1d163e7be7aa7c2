// "data\skins\<xx>stripe.jpg" for each built-in car, xx the first two
// characters of its model code (ARstripe.jpg ... HAstripe.jpg): 128 x 128
// body skins that the garage's skin picker lists for that car, white with
// a broad stripe of the model's own shade.
#include <string>
#include <vector>

#include "jpeg_writer.h"
#include "sample_data.h"
#include "vehicle/car_models.h"

namespace {

bool WriteCarSkins(const std::string& root) {
  const int w = 128, h = 128;
  if (!MakeSampleFolder(root, "data/skins")) return false;
  for (int k = 0; k < CAR_MODEL_COUNT; ++k) {
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3, 240);
    for (int y = 48; y < 80; ++y)
      for (int x = 0; x < w; ++x) {
        unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        p[0] = static_cast<unsigned char>(30 * k);
        p[1] = 60;
        p[2] = static_cast<unsigned char>(230 - 25 * k);
      }
    const std::string prefix(CarModelNames[k], 2);
    std::string jpeg = EncodeJpeg(rgb.data(), w, h);
    if (jpeg.empty() || !WriteSampleFile(root, "data/skins/" + prefix + "stripe.jpg", jpeg)) return false;
  }
  return true;
}

SampleDataWriter carSkins("skins/car_skins", WriteCarSkins);

}  // namespace
