// The race-line texture "data\pic\RACELINEALPHA.raw" of the tyre marks and
// of the rubber strip along the road: the 64 x 64 alpha of a rubber strip,
// dense across its middle with soft edges and a faint tread of lighter
// grooves. It has no colour file, so the texture is white and the marks and
// the strip take their black from the vertex colour.
#include <cmath>
#include <string>

#include "sample_data.h"

namespace {

bool WriteEffectTextures(const std::string& root) {
  const int n = 64;
  std::string mark;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      double across = (x + 0.5) / n * 2.0 - 1.0;  // -1 .. 1 over the tyre's width
      double edge = 1.0 - across * across * across * across;
      double groove = (x % 16 == 7 || x % 16 == 8) ? 0.7 : 1.0;
      double grain = 0.9 + 0.1 * std::sin(y * 0.9 + x * 0.3);
      double a = edge * groove * grain;
      if (a < 0.0) a = 0.0;
      mark += static_cast<char>(static_cast<unsigned char>(a * 230.0));
    }
  }
  return WriteSampleFile(root, "data/pic/RACELINEALPHA.raw", mark);
}

SampleDataWriter effectTextures("pic/effect_textures", WriteEffectTextures);

}  // namespace
