// The host console's window: the command line and the message lines
// painted into the plain main window of the console mode.
#include "net/host_console.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../gfx/glyph_font_fixture.h"
#include "app/main_window.h"
#include "ui/message_list.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "support/temp_folder.h"

namespace {

constexpr int kRow = CONSOLE_FONT_HEIGHT + 1;

class HostConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxSilent(true);
    SetupPalette();
    // Every glyph 5 bitmap columns wide, "A" fully covered, the rest blank.
    FontFile f(246);
    for (int code = 32; code < 256; ++code)
      Record(&f, {0.5f, 0.0f, 3.5f, 0.0f, 2.0f, 9.0f}, {}, {0, 1, 2}, {}, 100, code == 'A' ? 255 : 0);
    dir.WriteFile("data/abc/abc.abc", f.bytes);
    ASSERT_EQ(LoadGlyphs("data\\abc\\abc.abc", nullptr), 1);
    window = CreatePlatformWindow("console", 64, 32, 200, 352, false);
    ASSERT_NE(window, nullptr);
    MainWindow = window;
    std::memset(&Messages, 0, sizeof Messages);
    ConsoleInit();
    ConsoleKey(27);
  }
  void TearDown() override {
    ConsoleKey(27);
    std::memset(&Messages, 0, sizeof Messages);
    MainWindow = nullptr;
    if (window) DestroyPlatformWindow(window);
    FreeGlyphs();
    SetMessageBoxSilent(false);
  }
  uint32_t At(int x, int y) const { return GetWindowPixel(window, x, y); }
  // A fully covered glyph pixel of the colour: (255 x c) >> 8 per channel.
  static uint32_t Painted(const Colour& c) {
    return ((255 * c.r) >> 8) | (((255 * c.g) >> 8) << 8) | (((255 * c.b) >> 8) << 16);
  }
  TempFolder dir;
  HWND window = nullptr;
};

TEST_F(HostConsole, PaintsTheCommandLineOnRow16AndTheMessagesFromRow18) {
  AddMessage("A", &Palette[1], -1);
  AddMessage("AA", &Palette[2], -1);
  for (char c : {'A', 'A', 'A'}) ConsoleKey(c);
  ConsolePaint();
  ASSERT_NE(Painted(Palette[7]), 0u);
  EXPECT_EQ(At(0, 16 * kRow), Painted(Palette[7])) << "the command line";
  EXPECT_EQ(At(12, 16 * kRow), Painted(Palette[7])) << "its third character";
  EXPECT_EQ(At(0, 16 * kRow - 1), 0u) << "above the command line";
  // The blank lines of ConsoleInit take no row: the messages start on row 18.
  EXPECT_EQ(At(0, 18 * kRow), Painted(Palette[1])) << "the older message";
  EXPECT_EQ(At(0, 19 * kRow), Painted(Palette[2])) << "the newer message";
  EXPECT_EQ(At(6, 19 * kRow), Painted(Palette[2]));
  EXPECT_EQ(At(0, 19 * kRow + CONSOLE_FONT_HEIGHT), 0u) << "11 rows of text only";
  for (int y = 16 * kRow + CONSOLE_FONT_HEIGHT; y < 18 * kRow; ++y) EXPECT_EQ(At(0, y), 0u) << "the gap, y " << y;
}

TEST_F(HostConsole, AnEmptiedCommandLineAndOldMessagesAreGoneOnTheNextPaint) {
  ConsoleKey('A');
  for (int i = 0; i < 8; ++i) AddMessage("A", &Palette[1], -1);
  ConsolePaint();
  for (int r = 18; r < 26; ++r) EXPECT_EQ(At(0, r * kRow), Painted(Palette[1])) << "row " << r;
  EXPECT_EQ(At(0, 26 * kRow), 0u) << "nothing at or past row 26";
  ASSERT_EQ(At(0, 16 * kRow), Painted(Palette[7]));

  ConsoleKey(27);  // Esc clears the line
  for (int i = 0; i < 8; ++i) AddMessage("", &Palette[1], -1);
  ConsolePaint();
  EXPECT_EQ(At(0, 16 * kRow), 0u) << "an empty command line paints nothing";
  for (int r = 18; r < 26; ++r) EXPECT_EQ(At(0, r * kRow), 0u) << "row " << r;
}

}  // namespace
