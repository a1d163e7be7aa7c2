// "data\pic\small_1.jpg" to "small_7.jpg": 128 x 64 pictures, each a sky
// above a ground line of its own colour with a sun placed further right in
// each; and "data\skins\DR1_default.jpg", a 256 x 256 car skin (a red body
// colour with a white racing stripe and a dark lower band).
#include <string>
#include <vector>

#include "jpeg_writer.h"
#include "sample_data.h"

namespace {

bool WriteSmallPictures(const std::string& root) {
  const int w = 128, h = 64;
  for (int k = 1; k <= 7; ++k) {
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    int sunX = 10 + k * 15, sunY = 16;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        bool ground = y > 40;
        int dx = x - sunX, dy = y - sunY;
        if (dx * dx + dy * dy < 36) {
          p[0] = 255, p[1] = 230, p[2] = 120;
        } else if (ground) {
          p[0] = static_cast<unsigned char>(40 + 20 * k), p[1] = 120, p[2] = static_cast<unsigned char>(40 + 10 * k);
        } else {
          p[0] = 90, p[1] = static_cast<unsigned char>(140 + y), p[2] = 230;
        }
      }
    }
    std::string jpeg = EncodeJpeg(rgb.data(), w, h);
    if (jpeg.empty() || !WriteSampleFile(root, "data/pic/small_" + std::to_string(k) + ".jpg", jpeg))
      return false;
  }
  const int s = 256;
  std::vector<unsigned char> skin(static_cast<size_t>(s) * s * 3);
  for (int y = 0; y < s; ++y) {
    for (int x = 0; x < s; ++x) {
      unsigned char* p = &skin[(static_cast<size_t>(y) * s + x) * 3];
      p[0] = 200, p[1] = 30, p[2] = 30;
      if (x >= 112 && x < 144) p[0] = p[1] = p[2] = 245;
      if (y >= 200) p[0] = p[1] = p[2] = 35;
    }
  }
  std::string jpeg = EncodeJpeg(skin.data(), s, s);
  return !jpeg.empty() && WriteSampleFile(root, "data/skins/DR1_default.jpg", jpeg);
}

SampleDataWriter smallPictures("pic/small_pictures", WriteSmallPictures);

}  // namespace
