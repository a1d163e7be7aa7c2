/*
 * Overfills the list with 17 lines and then moves the fake clock past their lifetime, to check
 * that the oldest line leaves first and goes to the last history slot.
 */
#include "ui/message_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gfx/palette.h"
#include "platform/clock.h"

TEST(MessageList, FullListMovesTheOldestLineIntoHistoryAndLinesExpire) {
  SetupPalette();
  std::memset(&Messages, 0, sizeof Messages);
  SetFakeTickCount(true, 1000);
  for (int i = 0; i < 17; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "line %d", i);
    AddMessage(text, &Palette[7], -1);
  }
  EXPECT_EQ(Messages.count, 16);
  EXPECT_STREQ(Messages.visible[0].text, "line 1");
  EXPECT_STREQ(Messages.visible[15].text, "line 16");
  EXPECT_STREQ(Messages.history[15].text, "line 0");
  AddErrorMessage("later");
  EXPECT_EQ(Messages.visible[15].colour, &Palette[9]);
  SetFakeTickCount(true, 1000 + 6001);
  ExpireMessages();
  EXPECT_EQ(Messages.count, 0);
  SetFakeTickCount(false, 0);
}
