/*
 * Checks how colours are packed into 32 and 16 bit pixels, the palette with its blinking entries,
 * and the lamp colours read from world files. SetupColourPackers selects the 16 bit format through
 * global state, so the test that switches it ends by setting 0 again. SetupPalette has to run
 * before SetBlinkColours, whose results are compared with palette entries.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/binary_file.h"
#include "gfx/colour.h"
#include "gfx/palette.h"

TEST(ColourPacking, VertexColoursAreOpaqueArgb) {
  EXPECT_EQ(PackColour32(255, 255, 255), 0xFFFFFFFFu);
  EXPECT_EQ(PackColour32(0, 0, 0), 0xFF000000u);
  EXPECT_EQ(PackColour32(0x12, 0x34, 0x56), 0xFF123456u);
  SetupColourPackers(0);
  EXPECT_EQ(PackColour, &PackColour32);
}

// The 565 format keeps 5, 6 and 5 high bits, 555 keeps five of each. So 8, 4, 8 gives 0x0821 in
// 565, but in 555 the green 4 falls below the lowest kept bit and leaves 0x0401.
TEST(ColourPacking, SixteenBitPixelsByRgbType) {
  struct Case {
    int r, g, b;
    uint16_t p565, p555;
  } cases[] = {
      {255, 255, 255, 0xFFFF, 0x7FFF},
      {0, 0, 0, 0x0000, 0x0000},
      {255, 0, 0, 0xF800, 0x7C00},
      {0, 255, 0, 0x07E0, 0x03E0},
      {0, 0, 255, 0x001F, 0x001F},
      {7, 3, 7, 0x0000, 0x0000},  // the dropped low bits
      {8, 4, 8, 0x0821, 0x0401},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackColour565(c.r, c.g, c.b), c.p565) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(PackColour555(c.r, c.g, c.b), c.p555) << c.r << "," << c.g << "," << c.b;
  }
  SetupColourPackers(0);
  EXPECT_EQ(PackPixel16(255, 255, 255), 0xFFFF);
  SetupColourPackers(1);
  EXPECT_EQ(PackPixel16(255, 255, 255), 0x7FFF);
  SetupColourPackers(7);  // any value but 0 selects 555
  EXPECT_EQ(PackPixel16(255, 0, 0), 0x7C00);
  int r, g, b;
  // Shows that unpacking follows the selected format too: read as 565, the same pixel would give a
  // red of 120.
  UnpackPixel16(0x7C00, &r, &g, &b);
  EXPECT_EQ(r, 248);
  SetupColourPackers(0);
}

TEST(ColourPacking, UnpackingKeepsTheHighBits) {
  int r, g, b;
  UnpackColour565(0xFFFF, &r, &g, &b);
  EXPECT_EQ(r, 248);
  // Green has six bits in 565, and a full 63 would give 252; the expected 248 means that its
  // lowest bit is dropped, as if it had five.
  EXPECT_EQ(g, 248);
  EXPECT_EQ(b, 248);
  UnpackColour555(0x7FFF, &r, &g, &b);
  EXPECT_EQ(r, 248);
  EXPECT_EQ(g, 248);
  EXPECT_EQ(b, 248);
  // Round trips of representable colours.
  for (int v : {0, 8, 96, 248}) {
    // Multiples of 8 have no low bits to lose, so they must return exactly.
    UnpackColour565(PackColour565(v, v, v), &r, &g, &b);
    EXPECT_EQ(r, v);
    EXPECT_EQ(b, v);
    UnpackColour555(PackColour555(v, v, v), &r, &g, &b);
    EXPECT_EQ(g, v);
  }
}

TEST(ColourPalette, EntriesAndBlinking) {
  SetupPalette();
  struct Entry {
    int index, r, g, b;
  } entries[] = {{0, 0, 0, 0},       {7, 255, 255, 255}, {9, 250, 140, 120},
                 {15, 255, 160, 60}, {21, 120, 150, 220}, {24, 200, 0, 0}};
  for (const Entry& e : entries) {
    EXPECT_EQ(Palette[e.index].r, e.r) << e.index;
    EXPECT_EQ(Palette[e.index].g, e.g) << e.index;
    EXPECT_EQ(Palette[e.index].b, e.b) << e.index;
    EXPECT_EQ(Palette[e.index].flags, 0) << e.index;
  }
  struct Blink {
    uint32_t clock;
    // Palette indices for the three blink colours. The cycle lasts 1000 and the first half
    // includes 500, so the change comes at 501 and again at 1000.
    int first, second, third;
  } blinks[] = {{0, 1, 2, 21}, {500, 1, 2, 21}, {501, 9, 20, 11}, {999, 9, 20, 11}, {1000, 1, 2, 21}, {1501, 9, 20, 11}};
  for (const Blink& k : blinks) {
    SetBlinkColours(k.clock);
    EXPECT_EQ(std::memcmp(&BlinkColours[0], &Palette[k.first], 4), 0) << k.clock;
    EXPECT_EQ(std::memcmp(&BlinkColours[1], &Palette[k.second], 4), 0) << k.clock;
    EXPECT_EQ(std::memcmp(&BlinkColours[2], &Palette[k.third], 4), 0) << k.clock;
  }
}

TEST(ColourLamp, SetAndReadOfOldAndNewWorldFiles) {
  LampColour lamp;
  SetColour(&lamp.unlit, 1, 2, 3);
  // A stale value that Set has to clear, while the unlit colour must survive.
  lamp.spare = 99;
  lamp.Set(10, 20, 30);
  EXPECT_EQ(lamp.lit.r, 10);
  EXPECT_EQ(lamp.lit.flags, 1);
  EXPECT_EQ(lamp.spare, 0);
  EXPECT_EQ(lamp.unlit.r, 1);

  // Version 36 holds the unlit colour first; version 37 only the lit one.
  const uint8_t old[] = {'Z', 'O', 'V', 'W', 'L', 'D', 0, 36, 50, 60, 70, 0, 80, 90, 100, 2};
  BinaryFile f;
  int extra, version;
  OpenBinaryMemory(&f, old, sizeof old, &extra, &version);
  LampColour a{};
  a.Read(&f, 36);
  EXPECT_EQ(a.unlit.r, 50);
  EXPECT_EQ(a.unlit.b, 70);
  EXPECT_EQ(a.lit.r, 80);
  // The stored 2 with the self-lit bit 1 added makes 3.
  EXPECT_EQ(a.lit.flags, 3) << "self-lit bit added to the stored flags";

  const uint8_t current[] = {'Z', 'O', 'V', 'W', 'L', 'D', 0, 37, 80, 90, 100, 0};
  OpenBinaryMemory(&f, current, sizeof current, &extra, &version);
  LampColour b{};
  // Version 37 stores no unlit colour, so this value has to be still there after Read.
  SetColour(&b.unlit, 5, 5, 5);
  b.Read(&f, 37);
  EXPECT_EQ(b.unlit.r, 5);
  EXPECT_EQ(b.lit.g, 90);
  EXPECT_EQ(b.lit.flags, 1);
}
