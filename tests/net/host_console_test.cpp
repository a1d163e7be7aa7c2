// The host console's window: the command line and the message lines
// painted into the plain main window of the console mode.
#include "net/host_console.h"

#include <gtest/gtest.h>

#include <cstring>

#include "../gfx/glyph_font_fixture.h"
#include "base/main_window_handle.h"
#include "ui/message_list.h"
#include "gfx/glyph_font.h"
#include "gfx/palette.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "support/temp_folder.h"
#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "net/multiplayer_state.h"
#include "ui/chat_entry.h"
#include <string>
#include <vector>

namespace {

// The tests type into the host console with ConsoleKey, add message lines, let ConsolePaint or
// ConsoleTick draw them, and read single pixels back from a real window. Text row r starts at y =
// r x kRow, which is the font height plus one blank pixel line. The fixture loads a font in which
// only "A" has lit pixels, so a lit pixel shows where an "A" was drawn. The timing tests move
// GameClockMs by hand, so they never wait.
constexpr int kRow = CONSOLE_FONT_HEIGHT + 1;

class HostConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    // A message box would stop the test run until someone closed it.
    SetMessageBoxSilent(true);
    SetupPalette();
    // Every glyph 5 bitmap columns wide, "A" fully covered, the rest blank.
    FontFile f(246);
    // Writes a record for each code from 32 to 255, with full coverage for "A" and none for the
    // others.
    for (int code = 32; code < 256; ++code)
      Record(&f, {0.5f, 0.0f, 3.5f, 0.0f, 2.0f, 9.0f}, {}, {0, 1, 2}, {}, 100, code == 'A' ? 255 : 0);
    dir.WriteFile("data/abc/abc.abc", f.bytes);
    ASSERT_EQ(LoadGlyphs("data\\abc\\abc.abc", nullptr), 1);
    window = CreatePlatformWindow("console", 64, 32, 200, 352, false);
    ASSERT_NE(window, nullptr);
    MainWindow = window;
    // Must come before ConsoleInit, which puts its own blank lines into the list.
    std::memset(&Messages, 0, sizeof Messages);
    ConsoleInit();
    // Esc empties the command line, which outlives the fixture and could still hold what an
    // earlier test typed.
    ConsoleKey(27);
  }
  void TearDown() override {
    ConsoleKey(27);
    std::memset(&Messages, 0, sizeof Messages);
    MainWindow = nullptr;
    // The window is null when an assertion in SetUp failed early, as TearDown runs even then.
    if (window) DestroyPlatformWindow(window);
    FreeGlyphs();
    SetMessageBoxSilent(false);
  }
  uint32_t At(int x, int y) const { return GetWindowPixel(window, x, y); }
  // A fully covered glyph pixel of the colour: (255 x c) >> 8 per channel.
  static uint32_t Painted(const Colour& c) {
    // Full coverage still loses a little: a channel of 200 gives 51000 >> 8 = 199. Red is in the
    // low byte, then green, then blue.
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
  // If this colour were black, the checks below would pass on a window with nothing painted.
  ASSERT_NE(Painted(Palette[7]), 0u);
  EXPECT_EQ(At(0, 16 * kRow), Painted(Palette[7])) << "the command line";
  EXPECT_EQ(At(12, 16 * kRow), Painted(Palette[7])) << "its third character";
  EXPECT_EQ(At(0, 16 * kRow - 1), 0u) << "above the command line";
  // The blank lines of ConsoleInit take no row: the messages start on row 18.
  EXPECT_EQ(At(0, 18 * kRow), Painted(Palette[1])) << "the older message";
  EXPECT_EQ(At(0, 19 * kRow), Painted(Palette[2])) << "the newer message";
  EXPECT_EQ(At(6, 19 * kRow), Painted(Palette[2]));
  // This is the blank pixel line that ends the row.
  EXPECT_EQ(At(0, 19 * kRow + CONSOLE_FONT_HEIGHT), 0u) << "11 rows of text only";
  for (int y = 16 * kRow + CONSOLE_FONT_HEIGHT; y < 18 * kRow; ++y) EXPECT_EQ(At(0, y), 0u) << "the gap, y " << y;
}

TEST_F(HostConsole, APasswordBeingTypedIsPaintedMasked) {
  // Only "A" has lit pixels: the password's letters would show at x = 36.
  struct Case {
    const char* typed;
    bool lettersShown;
  } cases[] = {{"/pass AAAA", false}, {"/PASS=AAAA", false}, {"/past AAAA", true}};
  // "/past" is the control case: its letters must show, which proves that x = 36 is the right
  // place to look. The six characters before them take 6 pixels each, and the mask's stars have no
  // lit pixels in this font.
  for (const Case& c : cases) {
    ConsoleKey(27);
    for (const char* k = c.typed; *k; ++k) ConsoleKey(*k);
    ConsolePaint();
    EXPECT_EQ(At(36, 16 * kRow) == Painted(Palette[7]), c.lettersShown) << c.typed;
    // Masking happens only in painting, so the command still receives the real password.
    EXPECT_STREQ(ConsoleCommandLine(), c.typed) << "the line itself is kept as typed";
  }
}

TEST_F(HostConsole, AnEmptiedCommandLineAndOldMessagesAreGoneOnTheNextPaint) {
  ConsoleKey('A');
  // Eight messages fill rows 18 to 25, which is all the room there is.
  for (int i = 0; i < 8; ++i) AddMessage("A", &Palette[1], -1);
  ConsolePaint();
  for (int r = 18; r < 26; ++r) EXPECT_EQ(At(0, r * kRow), Painted(Palette[1])) << "row " << r;
  EXPECT_EQ(At(0, 26 * kRow), 0u) << "nothing at or past row 26";
  ASSERT_EQ(At(0, 16 * kRow), Painted(Palette[7]));

  ConsoleKey(27);  // Esc clears the line
  // Eight empty lines push out the eight old messages. They draw nothing themselves, so the paint
  // has to clear the old pixels.
  for (int i = 0; i < 8; ++i) AddMessage("", &Palette[1], -1);
  ConsolePaint();
  EXPECT_EQ(At(0, 16 * kRow), 0u) << "an empty command line paints nothing";
  for (int r = 18; r < 26; ++r) EXPECT_EQ(At(0, r * kRow), 0u) << "row " << r;
}

// The player list: one row per connection from row 7, the ninth and later
// in a second column at x = 100; user names instead with ListByUserName.
TEST_F(HostConsole, PlayersAreListedInTwoColumnsOfEight) {
  std::memset(ClientInfo, 0, sizeof ClientInfo);
  const int saved = ConnectionCount;
  // Clients 0 to 7 take rows 7 to 14, and clients 8 and 9 take rows 7 and 8 of the second column.
  // Client 3, given a blank name below, therefore leaves row 10 dark.
  ConnectionCount = 10;
  for (int i = 0; i < 10; ++i) std::memcpy(ClientInfo[i].nameAndPlate, "A", 2);
  std::memcpy(ClientInfo[3].nameAndPlate, " ", 2);  // a blank name: a row with nothing painted
  std::memcpy(ClientInfo[8].userName, "AAAAAAAAAAAAAAAAAAAAAAAA", 24);  // fills the field, no terminator
  ConsolePaint();
  for (int row : {7, 8, 9, 11, 14}) EXPECT_EQ(At(0, row * kRow), Painted(Palette[7])) << "row " << row;
  EXPECT_EQ(At(0, 10 * kRow), 0u) << "the blank name";
  EXPECT_EQ(At(0, 15 * kRow), 0u) << "only eight in the first column";
  EXPECT_EQ(At(CONSOLE_SECOND_COLUMN_X, 7 * kRow), Painted(Palette[7])) << "the ninth";
  EXPECT_EQ(At(CONSOLE_SECOND_COLUMN_X, 8 * kRow), Painted(Palette[7])) << "the tenth";
  EXPECT_EQ(At(CONSOLE_SECOND_COLUMN_X, 9 * kRow), 0u);

  // Only client 8 has a user name, so the first column goes dark and the ninth place stays lit.
  ListByUserName = 1;
  ConsolePaint();
  EXPECT_EQ(At(0, 7 * kRow), 0u) << "no user names but the ninth's";
  EXPECT_EQ(At(CONSOLE_SECOND_COLUMN_X, 7 * kRow), Painted(Palette[7]));
  EXPECT_EQ(At(CONSOLE_SECOND_COLUMN_X + 23 * 7 - 1, 7 * kRow), 0u) << "the name stops at its field's end";
  ListByUserName = 0;
  // The fixture leaves the connection count and the client table alone, so the test puts them back
  // itself.
  ConnectionCount = saved;
  std::memset(ClientInfo, 0, sizeof ClientInfo);
}

TEST_F(HostConsole, TheGameNameIsShownOnRow5InTheHighlightColour) {
  char savedName[sizeof CfgGameName];
  // The game name is a shared setting that the fixture does not restore.
  std::memcpy(savedName, CfgGameName, sizeof savedName);
  std::strcpy(CfgGameName, "AAA");
  ConsolePaint();
  EXPECT_EQ(At(0, 5 * kRow), Painted(Palette[3]));
  EXPECT_EQ(At(0, 6 * kRow), 0u);
  std::memcpy(CfgGameName, savedName, sizeof savedName);
}

// The sink is a plain function without captures, so the lines it receives are kept in a global.
std::vector<std::string> Typed;
void KeepTyped(const char* text) { Typed.emplace_back(text); }

TEST_F(HostConsole, ALineSentWithin600MsOfTheLastIsDropped) {
  Typed.clear();
  TypedLineSink = KeepTyped;
  GameClockMs = 10000;
  ConsoleInit();
  auto enter = [](const char* text) {
    for (const char* c = text; *c; ++c) ConsoleKey(*c);
    ConsoleKey(13);
    ConsoleTick();
  };
  enter("/names");
  // Exactly 600 ms is still too soon. The first line goes at 10000, the one at 10600 is dropped
  // and the one at 10601 passes, so a dropped line does not start the wait again.
  GameClockMs += 600;
  enter("/end");
  EXPECT_EQ(ConsoleCommandLine()[0], 0) << "the dropped line is cleared too";
  GameClockMs += 1;
  enter("/end");
  EXPECT_EQ(Typed, (std::vector<std::string>{"/names", "/end"}));
  // Stops later tests from adding to this list.
  TypedLineSink = nullptr;
}

TEST_F(HostConsole, AStreamOfMessagesRepaintsAtMostEvery240Ms) {
  GameClockMs = 0;
  ConsoleInit();
  ConsoleTick();
  ConsoleRepaint.paintCount = 0;
  std::vector<int32_t> paints;
  for (int frame = 0; frame < 100; ++frame) {
    GameClockMs += 10;
    AddMessage("A", &Palette[1], -1);
    const int before = ConsoleRepaint.paintCount;
    ConsoleTick();
    if (ConsoleRepaint.paintCount != before) paints.push_back(GameClockMs);
  }
  ASSERT_GE(paints.size(), 3u);
  // The clock moves in steps of 10 ms and a repaint needs more than 240 ms since the last, so the
  // first step that allows one is 250.
  for (size_t i = 1; i < paints.size(); ++i) EXPECT_EQ(paints[i] - paints[i - 1], 250) << i;

  // A single change: painted 120 ms later, once.
  for (int frame = 0; frame < 30; ++frame) {
    GameClockMs += 10;
    ConsoleTick();
  }
  ConsoleRepaint.paintCount = 0;
  const int32_t changed = GameClockMs;
  ConsoleKey('A');
  int32_t paintedAt = -1;
  // Here the tick comes before the clock step, so the first one runs at the very time of the
  // change. The 300 ms covered are long enough for an unwanted second paint to show in the count.
  for (int frame = 0; frame < 30; ++frame) {
    ConsoleTick();
    if (ConsoleRepaint.paintCount == 1 && paintedAt < 0) paintedAt = GameClockMs;
    GameClockMs += 10;
  }
  EXPECT_EQ(ConsoleRepaint.paintCount, 1);
  EXPECT_EQ(paintedAt - changed, 120);
}

}  // namespace
