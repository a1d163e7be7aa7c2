/*
 * Counts and boxes the non-black pixels of a frame, then judges them through gtest expectations
 * against a face area worked out from the car's body.
 */
#include "support/car_coverage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "vehicle/car.h"

Coverage Measure(const std::vector<uint8_t>& rgb, int w, int h) {
  Coverage c;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      if (p[0] + p[1] + p[2] == 0) continue;
      c.count++;
      c.left = std::min(c.left, x);
      c.right = std::max(c.right, x);
      c.top = std::min(c.top, y);
      c.bottom = std::max(c.bottom, y);
    }
  return c;
}

float CarFaceArea(const Car& car) {
  float top = 0.0f;
  // Heights are 16.16 fixed point, so 65536 is one metre. The search starts at 0, so a body with
  // no point above its origin gets an area of 0.
  for (int i = 0; i < car.body->pointCount; ++i)
    top = std::max(top, static_cast<float>(car.body->points[i].position.z) / 65536.0f);
  return 2.0f * car.halfWidth * top;
}

void ExpectCarFillsFrame(const Coverage& c, const Car& car, int w, int h, int across) {
  const int frame = w * h;
  // A face of 2 m^2 in an 800 x 600 frame needs more than 0.025 * 2 * 480000 = 24000 lit pixels.
  EXPECT_GT(c.count, static_cast<int>(0.025f * CarFaceArea(car) * static_cast<float>(frame)))
      << "the car covers a good part of the frame for its size";
  EXPECT_LT(c.count, frame * 7 / 10) << "with room around it";
  EXPECT_GT(c.left, 0);
  EXPECT_LT(c.right, w - 1);
  EXPECT_NEAR((c.left + c.right) / 2, w / 2, across) << "centred across";
}
