// "data\pic\menu_01.jpg" to "menu_14.jpg": the 256 x 256 pictures beside
// the main menu and on the closing screen. Each is a view down a road into
// the distance under its own sky: the road's bend, the ground's colour and
// the time of day differ from picture to picture.
#include <cstdio>
#include <string>
#include <vector>

#include "jpeg_writer.h"
#include "sample_data.h"

namespace {

unsigned char Mix(int a, int b, int t, int range) { return static_cast<unsigned char>(a + (b - a) * t / range); }

bool WriteMenuPictures(const std::string& root) {
  const int s = 256, horizon = 110;
  for (int k = 0; k < 14; ++k) {
    std::vector<unsigned char> rgb(static_cast<size_t>(s) * s * 3);
    const int bend = (k % 5) - 2;             // the road curves left or right towards the horizon
    const bool dusk = k % 4 == 3;             // every fourth picture at dusk
    const int ground[3] = {40 + 12 * (k % 6), 110 + 8 * (k % 4), 40 + 10 * (k % 3)};
    for (int y = 0; y < s; ++y) {
      for (int x = 0; x < s; ++x) {
        unsigned char* p = &rgb[(static_cast<size_t>(y) * s + x) * 3];
        if (y < horizon) {
          p[0] = dusk ? Mix(250, 80, y, horizon) : Mix(120, 190, y, horizon);
          p[1] = dusk ? Mix(140, 60, y, horizon) : Mix(170, 220, y, horizon);
          p[2] = dusk ? Mix(90, 120, y, horizon) : 245;
          continue;
        }
        // Depth 0 at the horizon, 1 at the bottom edge: the road widens
        // towards the viewer and drifts sideways by the bend.
        const int d = y - horizon, range = s - horizon;
        const int centre = s / 2 + bend * (range - d) * (range - d) / (range * 2);
        const int half = 4 + 90 * d / range;
        const int off = x - centre;
        if (off > -half && off < half) {
          bool stripe = (off > -2 && off < 2) && ((d / 6) & 1);
          p[0] = p[1] = p[2] = stripe ? 230 : static_cast<unsigned char>(80 + d / 8);
        } else if (off > -half - 4 && off < half + 4) {
          bool red = ((d / 4) & 1) != 0;  // kerbs
          p[0] = red ? 200 : 235, p[1] = red ? 30 : 235, p[2] = red ? 30 : 235;
        } else {
          p[0] = static_cast<unsigned char>(ground[0] * (60 + d) / (60 + range));
          p[1] = static_cast<unsigned char>(ground[1] * (60 + d) / (60 + range));
          p[2] = static_cast<unsigned char>(ground[2] * (60 + d) / (60 + range));
        }
      }
    }
    char name[40];
    std::snprintf(name, sizeof name, "data/pic/menu_%02d.jpg", k + 1);
    std::string jpeg = EncodeJpeg(rgb.data(), s, s);
    if (jpeg.empty() || !WriteSampleFile(root, name, jpeg)) return false;
  }
  return true;
}

SampleDataWriter menuPictures("pic/menu_pictures", WriteMenuPictures);

}  // namespace
