/*
 * Reads the back buffer into a plain byte vector, writes such a vector as a PNG and finds its lit
 * area. All three functions share one layout: width * height * 3 bytes, rows packed from the top.
 * Failures are gtest expectations, so the test carries on after one.
 */
#include "support/picture_readback.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>

#include <cstring>
#include <string>

#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"

std::vector<uint8_t> ReadBackBufferRgb(int width, int height) {
  FlushBatches();
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  BackBufferLock lock{};
  EXPECT_TRUE(LockBackBuffer(&lock));
  if (lock.surface == nullptr) return rgb;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      uint32_t p;
      // Rows are pitch bytes apart, which can be more than width * 4. Red sits in bits 16 to 23:
      // 0x00FF8000 gives 255, 128, 0.
      std::memcpy(&p, static_cast<uint8_t*>(lock.bits) + y * lock.pitch + x * 4, 4);
      uint8_t* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      out[0] = static_cast<uint8_t>(p >> 16);
      out[1] = static_cast<uint8_t>(p >> 8);
      out[2] = static_cast<uint8_t>(p);
    }
  UnlockBackBuffer(&lock);
  return rgb;
}

void SavePicturePng(const std::filesystem::path& buildFolder, const char* name, int width, int height,
                    const std::vector<uint8_t>& rgb) {
  const std::filesystem::path dir = buildFolder / "pictures";
  std::filesystem::create_directories(dir);
  png_image png;
  // libpng's simplified interface needs the struct zeroed and its version set before the write
  // call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGB;
  std::string base(name);
  const std::string extension = ".png";
  // The length must be greater, not equal, so a name that is just ".png" is not cut down to
  // nothing.
  const bool named = base.size() > extension.size() &&
                     base.compare(base.size() - extension.size(), extension.size(), extension) == 0;
  EXPECT_FALSE(named) << base << ": the picture's name is given without its extension";
  if (named) base.resize(base.size() - extension.size());
  const std::string file = (dir / (base + extension)).string();
  // A row stride of 0 tells libpng that the rows follow each other without gaps.
  EXPECT_NE(png_image_write_to_file(&png, file.c_str(), 0, rgb.data(), 0, nullptr), 0) << file;
}

LitExtent FindLitExtent(const std::vector<uint8_t>& rgb, int width, int height) {
  LitExtent e;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      ++e.lit;
      // Each pixel counts by its left and top edge: at width 800, x = 400 gives 0 and the last
      // pixel, 799, gives 0.9975 rather than 1.
      const float ux = 2.0f * x / width - 1.0f, uy = 2.0f * y / height - 1.0f;
      e.left = std::min(e.left, ux), e.right = std::max(e.right, ux);
      e.top = std::min(e.top, uy), e.bottom = std::max(e.bottom, uy);
    }
  return e;
}
