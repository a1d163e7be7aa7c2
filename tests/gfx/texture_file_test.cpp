/*
 * These tests check the parts that turn a headerless .raw file into a texture image: finding the
 * edge length from the file length, halving an image in place, packing pixels to 16 bits, and
 * LoadRawTexture, which joins a colour file with its alpha file. Expected values are written out
 * as numbers rather than computed by the code under test. Images in memory are four bytes a pixel,
 * in the order red, green, blue, alpha.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/texture_file.h"
#include "support/temp_folder.h"

// With no header, the length alone must give the size: length / bytesPerPixel has to be the square
// of a power of two up to 4096, or the result is -1. 49152 / 3 = 16384 gives 128, while 27 / 3 = 9
// is a square but 3 is no power of two.
TEST(TextureRawFile, SizeFromTheLength) {
  struct Case {
    long length;
    int bytesPerPixel, size;
  } cases[] = {{3, 3, 1},         {12, 3, 2},        {49152, 3, 128},        {49151, 3, -1},
               {49153, 3, -1},    {0, 3, -1},        {4096L * 4096 * 3, 3, 4096}, {8192L * 8192 * 3, 3, -1},
               {16384, 1, 128},   {16383, 1, -1},    {27, 3, -1} /* 3 x 3 */, {1, 1, 1}};
  for (const Case& c : cases) EXPECT_EQ(RawSizeFromLength(c.length, c.bytesPerPixel), c.size) << c.length;
}

TEST(TextureRawFile, ReduceTheBlockCases) {
  // Alphas 0, 0, 0, 255; colours black, black, black, white.
  const uint8_t block[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255};
  uint8_t image[16];
  std::memcpy(image, block, 16);
  // With the last argument 1, colours are weighted by alpha, so the invisible black pixels do not
  // darken the white one. Alpha is the plain mean: 255 / 4 = 63, rounded down.
  Reduce2x2(image, 2, 1);
  EXPECT_EQ(image[0], 255);
  EXPECT_EQ(image[1], 255);
  EXPECT_EQ(image[2], 255);
  EXPECT_EQ(image[3], 63);
  std::memcpy(image, block, 16);
  // With 0 each pixel counts alike, and the fourth byte comes out as 0 instead of the mean alpha.
  Reduce2x2(image, 2, 0);
  EXPECT_EQ(image[0], 63);
  EXPECT_EQ(image[2], 63);
  EXPECT_EQ(image[3], 0);
  // All alphas 0 in weighted mode: the plain mean, alpha 0.
  const uint8_t clear[16] = {10, 20, 30, 0, 11, 20, 30, 0, 12, 20, 30, 0, 14, 24, 30, 0};
  std::memcpy(image, clear, 16);
  // The weights add up to 0 and cannot be divided by. Red is then 47 / 4 = 11, rounded down.
  Reduce2x2(image, 2, 1);
  EXPECT_EQ(image[0], 11);
  EXPECT_EQ(image[1], 21);
  EXPECT_EQ(image[3], 0);
  // Weighted by alpha: (100 x 255 + 200 x 85) / 340 = 125.
  const uint8_t mixed[16] = {100, 0, 0, 255, 200, 0, 0, 85, 0, 0, 0, 0, 0, 0, 0, 0};
  std::memcpy(image, mixed, 16);
  Reduce2x2(image, 2, 1);
  EXPECT_EQ(image[0], 125);
  // (255 + 85 + 0 + 0) / 4 = 85.
  EXPECT_EQ(image[3], 85);
  // A size of 1 stays.
  uint8_t one[4] = {1, 2, 3, 4};
  Reduce2x2(one, 1, 1);
  EXPECT_EQ(one[3], 4);
}

TEST(TextureRawFile, ReduceInPlaceRowMajor) {
  // 4 x 4 where pixel (x, y) has red 10 x y + x and the other bytes 0.
  std::vector<uint8_t> image(64, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) image[(y * 4 + x) * 4] = static_cast<uint8_t>(40 * y + 4 * x);
  Reduce2x2(image.data(), 4, 0);
  // Block means: (0 + 4 + 40 + 44) / 4 = 22, then 30, 102, 110.
  EXPECT_EQ(image[0], 22);
  EXPECT_EQ(image[4], 30);
  // The result is packed to its new width of 2, so the second row starts at byte 8, not 16.
  EXPECT_EQ(image[8], 102);
  EXPECT_EQ(image[12], 110);
}

TEST(TextureRawFile, PixelFormats) {
  const uint8_t white[4] = {255, 255, 255, 255}, grey[4] = {0x88, 0x44, 0x22, 127};
  EXPECT_EQ(ToR5G6B5(white), 0xFFFF);
  EXPECT_EQ(ToA1R5G5B5(white), 0xFFFF);
  EXPECT_EQ(ToA4R4G4B4(white), 0xFFFF);
  // Low bits are dropped, not rounded: 0x88 >> 3 = 0x11, 0x44 >> 2 = 0x11, 0x22 >> 3 = 4.
  EXPECT_EQ(ToR5G6B5(grey), (0x11 << 11) | (0x11 << 5) | 0x04);
  EXPECT_EQ(ToA1R5G5B5(grey), (0x11 << 10) | (0x08 << 5) | 0x04) << "alpha 127 gives bit 15 clear";
  const uint8_t cut[4] = {0, 0, 0, 128};
  EXPECT_EQ(ToA1R5G5B5(cut), 0x8000);
  // Alpha goes on top: the high halves of 127, 0x88, 0x44 and 0x22.
  EXPECT_EQ(ToA4R4G4B4(grey), 0x7842);
}

TEST(TextureRawFile, LoadsAndLimits) {
  TempFolder dir;
  dir.WriteFile("a.raw", std::string(4 * 4 * 3, '\x40'));
  dir.WriteFile("bALPHA.raw", std::string(16, '\x80'));
  dir.WriteFile("b.raw", std::string(4 * 4 * 3, '\x10'));
  // One byte short of the 16 alphas that 4 x 4 needs.
  dir.WriteFile("cATEST.raw", std::string(15, '\x80'));
  dir.WriteFile("c.raw", std::string(4 * 4 * 3, '\x10'));
  std::vector<uint8_t> image;
  int size = 0, mode = 0;
  Colour average{};
  EXPECT_EQ(LoadRawTexture(&image, "a.raw", &size, &mode, 0, 0, &average), 0);
  EXPECT_EQ(size, 1) << "a maximum below 1 is taken as 1";
  EXPECT_EQ(image.size(), 4u);
  EXPECT_EQ(average.r, 0x40);
  mode = 0;
  EXPECT_EQ(LoadRawTexture(&image, "bAlpha.RAW", &size, &mode, 4096, 0, &average), -1) << "missing file";
  // The mode is set from the name even when the load fails.
  EXPECT_EQ(mode, RAW_ALPHA_BLEND) << "the ending is compared without case";
  mode = 0;
  EXPECT_EQ(LoadRawTexture(&image, "bALPHA.raw", &size, &mode, 4096, 1, &average), 0);
  EXPECT_EQ(size, 2);
  // Colour comes from b.raw and alpha from bALPHA.raw, both halved from 4 to 2.
  EXPECT_EQ(image[0], 0x10);
  EXPECT_EQ(image[3], 0x80);
  mode = 0;
  EXPECT_EQ(LoadRawTexture(&image, "cATEST.raw", &size, &mode, 4096, 0, &average), -1)
      << "an alpha file that does not match its colour file";
  EXPECT_EQ(mode, RAW_ALPHA_TEST);
  mode = 0;
  EXPECT_EQ(LoadRawTexture(&image, "ATEST.raw", &size, &mode, 4096, 0, &average), -1);
  EXPECT_EQ(mode, RAW_ALPHA_NONE) << "only paths longer than the ending";
}
