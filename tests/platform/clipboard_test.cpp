// The clipboard's plain text: the in-memory backend's open / close rules,
// and the system backend's conversion between Windows-1252 and UTF-8 under
// SDL's offscreen video driver.
#include "platform/clipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/window.h"

namespace {

class MemoryClipboard : public ::testing::Test {
 protected:
  void SetUp() override { UseMemoryClipboard(true); }
  void TearDown() override { UseMemoryClipboard(false); }
};

TEST_F(MemoryClipboard, TextGoesInAndComesBackOnlyWhileOpen) {
  std::string text = "stale";
  EXPECT_EQ(GetClipboardText(text), 0);  // not open
  EXPECT_EQ(text, "");
  EXPECT_EQ(SetClipboardText("lost"), 0);
  EXPECT_FALSE(MemoryClipboardHasText());

  ASSERT_EQ(OpenClipboard(), 1);
  EXPECT_EQ(OpenClipboard(), 0);  // one user at a time
  EXPECT_EQ(GetClipboardText(text), 0);  // empty
  EXPECT_EQ(SetClipboardText("caf\xE9 /car A"), 1);
  EXPECT_EQ(GetClipboardText(text), 1);
  EXPECT_EQ(text, "caf\xE9 /car A");
  CloseClipboard();
  EXPECT_EQ(GetClipboardText(text), 0);

  EXPECT_EQ(EmptyClipboard(), 1);
  EXPECT_FALSE(MemoryClipboardHasText());
}

TEST_F(MemoryClipboard, AnUnavailableClipboardRefusesToOpenOrEmpty) {
  ASSERT_EQ(OpenClipboard(), 1);
  SetClipboardText("kept");
  CloseClipboard();
  SetMemoryClipboardAvailable(false);
  EXPECT_EQ(OpenClipboard(), 0);
  EXPECT_EQ(EmptyClipboard(), 0);
  EXPECT_EQ(MemoryClipboardText(), "kept");
  SetMemoryClipboardAvailable(true);
  EXPECT_EQ(OpenClipboard(), 1);
  CloseClipboard();
}

TEST(SystemClipboard, ConvertsBetweenWindows1252AndUtf8) {
  UseMemoryClipboard(false);
  ASSERT_EQ(InitWindowSystem(), 1);
  ASSERT_EQ(OpenClipboard(), 1);
  // e acute, the euro sign and the pound sign as Windows-1252 bytes.
  ASSERT_EQ(SetClipboardText("caf\xE9 \x80 \xA3"), 1);
  char* utf8 = SDL_GetClipboardText();
  ASSERT_NE(utf8, nullptr);
  EXPECT_EQ(std::string(utf8), "caf\xC3\xA9 \xE2\x82\xAC \xC2\xA3");
  SDL_free(utf8);

  // Text put there by another program: a character Windows-1252 lacks
  // (Greek alpha) arrives as '?'.
  SDL_SetClipboardText("\xCE\xB1-\xC3\xBC");
  std::string text;
  EXPECT_EQ(GetClipboardText(text), 1);
  EXPECT_EQ(text, "?-\xFC");
  CloseClipboard();

  EXPECT_EQ(EmptyClipboard(), 1);
  ASSERT_EQ(OpenClipboard(), 1);
  EXPECT_EQ(GetClipboardText(text), 0);
  CloseClipboard();
}

}  // namespace
