// "data\pic\track_1.jpg" to "track_4.jpg": 256 x 128 pictures of the four
// built-in tracks, one per row of the track selection. Each shows a grey
// road band winding over ground of the track's own colour under a sky.
#include <string>
#include <vector>

#include "jpeg_writer.h"
#include "sample_data.h"

namespace {

struct TrackLook {
  unsigned char ground[3];
  int bends;  // half waves of the road across the picture
};

constexpr TrackLook kLooks[4] = {
    {{70, 140, 60}, 2}, {{40, 110, 50}, 3}, {{200, 180, 120}, 1}, {{150, 150, 140}, 4}};

bool WriteTrackPictures(const std::string& root) {
  const int w = 256, h = 128;
  for (int k = 0; k < 4; ++k) {
    const TrackLook& look = kLooks[k];
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        // A zig-zag road centre line between y 60 and 110.
        int period = w / look.bends;
        int phase = x % period;
        int tri = phase < period / 2 ? phase : period - phase;
        int roadY = 60 + tri * 100 / period;
        if (y < 48) {
          p[0] = 100, p[1] = static_cast<unsigned char>(150 + y), p[2] = 235;
        } else if (y > roadY - 6 && y < roadY + 6) {
          p[0] = p[1] = p[2] = 90;
        } else {
          p[0] = look.ground[0], p[1] = look.ground[1], p[2] = look.ground[2];
        }
      }
    }
    std::string jpeg = EncodeJpeg(rgb.data(), w, h);
    if (jpeg.empty() || !WriteSampleFile(root, "data/pic/track_" + std::to_string(k + 1) + ".jpg", jpeg))
      return false;
  }
  return true;
}

SampleDataWriter trackPictures("pic/track_pictures", WriteTrackPictures);

}  // namespace
