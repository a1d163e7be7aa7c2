// The console painter: text painted pixel by pixel from the coverage
// bitmaps into the host console's plain window, and the message lines
// painted there.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/message_list.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "gfx/text_drawing.h"
#include "glyph_font_fixture.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "support/temp_folder.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

class ConsolePainter : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxSilent(true);
    // Every glyph 3.5 wide (5 bitmap columns); "A" fully covered, "B" at
    // half coverage, "C" at 32 (too faint to paint).
    FontFile f(246);
    for (int code = 32; code < 256; ++code) {
      uint8_t fill = code == 'A' ? 255 : code == 'B' ? 128 : code == 'C' ? 32 : 0;
      Record(&f, {0.5f, 0.0f, 3.5f, 0.0f, 2.0f, 9.0f}, {}, {0, 1, 2}, {}, 100, fill);
    }
    dir.WriteFile("data/abc/abc.abc", f.bytes);
    ASSERT_EQ(LoadGlyphs("data\\abc\\abc.abc", nullptr), 1);
    ASSERT_EQ(GlyphTable['A' - 32].bitmapWidth, 5);
    window = CreatePlatformWindow("console", 64, 32, 200, 352, false);
    ASSERT_NE(window, nullptr);
    FillWindowSurface(window, 0, 0, 0);
  }
  void TearDown() override {
    if (window) DestroyPlatformWindow(window);
    FreeGlyphs();
    SetMessageBoxSilent(false);
  }
  uint32_t At(int x, int y) const { return GetWindowPixel(window, x, y); }
  static uint32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
  TempFolder dir;
  HWND window = nullptr;
  const Colour red = {255, 0, 0, 0}, blue = {0, 0, 255, 0};
};

TEST_F(ConsolePainter, CoverageBlendsTheTextOverTheBackground) {
  DrawTextToDC(window, "ABC", 10, 5, &red, &blue, 4096, -1);
  EXPECT_EQ(At(10, 5), Rgb(254, 0, 0));    // (0 x 0 + 255 x 255) >> 8
  EXPECT_EQ(At(14, 15), Rgb(254, 0, 0));   // the last column and row
  EXPECT_EQ(At(15, 5), Rgb(0, 0, 0));      // the gap after the glyph
  EXPECT_EQ(At(16, 5), Rgb(127, 0, 126));  // half coverage: (255 x 128) >> 8, (255 x 127) >> 8
  EXPECT_EQ(At(22, 5), Rgb(0, 0, 0));      // coverage 32 is left alone
  EXPECT_EQ(At(10, 16), Rgb(0, 0, 0));     // 11 rows only
}

TEST_F(ConsolePainter, ColourCodesAndTheCallersColour) {
  DrawTextToDC(window, "^2A^8A^9", 0, 0, &red, &blue, 4096, -1);
  EXPECT_EQ(At(0, 0), Rgb(0, 254, 0));
  EXPECT_EQ(At(6, 0), Rgb(254, 0, 0));
  // "^9" is no colour code: two characters at their own coverage (none).
  EXPECT_EQ(At(12, 0), Rgb(0, 0, 0));
}

TEST_F(ConsolePainter, PaintingStopsAtTheFirstCharacterPastTheWidthLimit) {
  DrawTextToDC(window, "AAA", 0, 0, &red, &blue, 11, -1);
  EXPECT_EQ(At(6, 0), Rgb(254, 0, 0));   // the second A ends exactly at the limit
  EXPECT_EQ(At(12, 0), Rgb(0, 0, 0));    // nothing of the third
  EXPECT_EQ(At(16, 0), Rgb(0, 0, 0));
}

TEST_F(ConsolePainter, TheCursorIsAnElevenPixelWhiteLineNeverOnACodeDigit) {
  DrawTextToDC(window, "A", 20, 20, &red, &blue, 4096, 0);
  EXPECT_EQ(At(20, 20), Rgb(254, 0, 0)) << "the glyph paints over the cursor at index 0";
  FillWindowSurface(window, 0, 0, 0);
  DrawTextToDC(window, "", 20, 20, &red, &blue, 4096, 0);
  EXPECT_EQ(At(20, 20), kWhite);
  EXPECT_EQ(At(20, 30), kWhite);
  EXPECT_EQ(At(20, 31), 0u);
  FillWindowSurface(window, 0, 0, 0);
  DrawTextToDC(window, "A^2A", 20, 20, &red, &blue, 4096, 2);  // on the digit of "^2"
  for (int x = 18; x < 40; ++x) EXPECT_NE(At(x, 20), kWhite) << x;
  DrawTextToDC(window, "A^2A", 20, 40, &red, &blue, 4096, 3);  // after the whole code
  EXPECT_EQ(At(25, 40), kWhite);  // at x - 1 of the next character
}

TEST_F(ConsolePainter, TheConsoleShowsTheNewestEightShownLines) {
  SetupPalette();
  std::memset(&Messages, 0, sizeof Messages);
  for (int i = 0; i < 8; ++i) AddMessage("", &Palette[7], -1);  // the console's blank lines
  AddMessage("A", &Palette[1], -1);
  AddMessage("/secret", &Palette[7], MESSAGE_HIDDEN);
  AddMessage("B", &Palette[2], -1);
  DrawConsoleMessages(window, 10, 100);
  EXPECT_EQ(At(0, 10), Rgb(254, 0, 0));                    // slot 9: "A" in red on black
  EXPECT_EQ(At(0, 10 + CONSOLE_FONT_HEIGHT + 1), Rgb(0, 127, 0));  // the hidden line is skipped
  FillWindowSurface(window, 0, 0, 0);
  DrawConsoleMessages(window, 10, 10 + CONSOLE_FONT_HEIGHT + 1);  // room for one line only
  EXPECT_EQ(At(0, 10), Rgb(254, 0, 0));
  EXPECT_EQ(At(0, 22), 0u);
  std::memset(&Messages, 0, sizeof Messages);
}

}  // namespace
