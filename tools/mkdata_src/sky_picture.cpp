// "data\pic\SKY_semisun_E.raw": a 256 x 256 sky of a half-clouded day with
// the sun to the east, as a headerless raw texture (rows from the top, 3
// bytes per pixel: red, green, blue).
#include <cmath>
#include <cstdint>

#include "sample_data.h"

namespace {

constexpr int kSize = 256;

// Smooth value noise on a wrapping 16 x 16 lattice, 0 to 1.
float Noise(float x, float y) {
  auto lattice = [](int i, int j) {
    uint32_t h = static_cast<uint32_t>(i & 15) * 374761393u + static_cast<uint32_t>(j & 15) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
  };
  int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(i), fy = y - static_cast<float>(j);
  fx = fx * fx * (3.0f - 2.0f * fx);
  fy = fy * fy * (3.0f - 2.0f * fy);
  float top = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * fx;
  float bottom = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * fx;
  return top + (bottom - top) * fy;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v + 0.5f); }

bool WriteSky(const std::string& root) {
  std::string pixels;
  pixels.reserve(kSize * kSize * 3);
  const float sunX = 0.75f * kSize, sunY = 0.62f * kSize;
  for (int y = 0; y < kSize; ++y) {
    float t = static_cast<float>(y) / (kSize - 1);  // 0 at the zenith, 1 at the horizon
    float r = 60.0f + 150.0f * t, g = 110.0f + 110.0f * t, b = 200.0f + 40.0f * t;
    for (int x = 0; x < kSize; ++x) {
      float fx = static_cast<float>(x) / kSize * 8.0f, fy = static_cast<float>(y) / kSize * 8.0f;
      float cloud = 0.6f * Noise(fx, fy) + 0.3f * Noise(fx * 2.0f, fy * 2.0f) + 0.1f * Noise(fx * 4.0f, fy * 4.0f);
      float cover = (cloud - 0.5f) * 3.0f;  // about half the sky clouded
      cover = cover < 0.0f ? 0.0f : cover > 1.0f ? 1.0f : cover;
      float dx = static_cast<float>(x) - sunX, dy = static_cast<float>(y) - sunY;
      float sun = std::exp(-(dx * dx + dy * dy) / (2.0f * 14.0f * 14.0f));
      float shade = 235.0f - 35.0f * cloud;
      float pr = r + (shade - r) * cover + 255.0f * sun;
      float pg = g + (shade - g) * cover + 240.0f * sun;
      float pb = b + (shade - b) * cover + 200.0f * sun;
      pixels += static_cast<char>(Byte(pr));
      pixels += static_cast<char>(Byte(pg));
      pixels += static_cast<char>(Byte(pb));
    }
  }
  return WriteSampleFile(root, "data/pic/SKY_semisun_E.raw", pixels);
}

SampleDataWriter sky("pic/sky", WriteSky);

}  // namespace
