// "data\pic\car_<code>.jpg" (car_arc.jpg ... car_halo.jpg, the model codes
// in lower case): 256 x 256 pictures of the eight built-in cars for the car
// selection grid. Each shows a side view of a car body in the model's own
// colour on a grey floor under a pale wall; the grid shows the band from
// 0.2 to 0.7 of the height, where the car sits.
#include <cctype>
#include <string>
#include <vector>

#include "jpeg_writer.h"
#include "sample_data.h"
#include "vehicle/car_models.h"

namespace {

constexpr unsigned char kBodies[CAR_MODEL_COUNT][3] = {{200, 40, 40},  {40, 80, 200},  {230, 200, 40},
                                                       {200, 130, 60}, {60, 160, 80},  {150, 60, 170},
                                                       {220, 220, 230}, {40, 40, 44}};

bool WriteCarPictures(const std::string& root) {
  const int w = 256, h = 256;
  for (int k = 0; k < CAR_MODEL_COUNT; ++k) {
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    // The body from y 100 to 150, the cabin from 75 to 100, wheels centred at y 150.
    const int cabinInset = 50 + k * 4;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        const bool floor = y >= 160;
        p[0] = p[1] = p[2] = static_cast<unsigned char>(floor ? 110 : 215);
        const bool body = y >= 100 && y < 150 && x >= 28 && x < 228;
        const bool cabin = y >= 75 && y < 100 && x >= 28 + cabinInset && x < 228 - cabinInset / 2;
        if (body || cabin) {
          p[0] = kBodies[k][0], p[1] = kBodies[k][1], p[2] = kBodies[k][2];
          if (cabin && y > 80 && x > 34 + cabinInset && x < 222 - cabinInset / 2) p[0] = p[1] = p[2] = 70;
        }
        for (int cx : {70, 186}) {
          const int dx = x - cx, dy = y - 150;
          if (dx * dx + dy * dy < 22 * 22) p[0] = p[1] = p[2] = dx * dx + dy * dy < 10 * 10 ? 160 : 25;
        }
      }
    }
    std::string name = CarModelNames[k];
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string jpeg = EncodeJpeg(rgb.data(), w, h);
    if (jpeg.empty() || !WriteSampleFile(root, "data/pic/car_" + name + ".jpg", jpeg)) return false;
  }
  return true;
}

SampleDataWriter carPictures("pic/car_pictures", WriteCarPictures);

}  // namespace
