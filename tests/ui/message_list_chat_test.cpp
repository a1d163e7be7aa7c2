// The message list: chat lines and their heads, hidden lines, the length
// cut, expiry, logging and the relay forms for InSim.
#include <gtest/gtest.h>

#include "net/insim.h"

#include <cstring>
#include <string>

#include "base/config.h"
#include "net/message_relay.h"
#include "ui/message_history.h"
#include "ui/message_list.h"
#include "gfx/palette.h"
#include "net/multiplayer_state.h"
#include "platform/clock.h"
#include "support/temp_folder.h"

namespace {

// Each test starts with an empty list at tick 5000, chat shown, logging off and InSim closed, and
// switches on just what it checks. Two connections are in use and entry 1 is named "A", so 1 is a
// valid sender index and 5 is not.
class MessageListChat : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupPalette();
    std::memset(&Messages, 0, sizeof Messages);
    SetFakeTickCount(true, 5000);
    HideChat = 0;
    CfgLogMessages = 0;
    InSimOpen = 0;
    InSimState.flags = 0;
    InSimSent = InSimSendLog{};
    ConnectionCount = 2;
    std::memset(ClientInfo, 0, sizeof ClientInfo);
    std::strcpy(ClientInfo[1].nameAndPlate, "A");
  }
  void TearDown() override {
    SetFakeTickCount(false, 0);
    ConnectionCount = 1;
  }
  // Needs at least one visible line, since a count of 0 would index -1.
  const MessageLine& Last() const { return Messages.visible[Messages.count - 1]; }
  TempFolder dir;
};

TEST_F(MessageListChat, ChatLinesGetTheSenderHeadOrTheMeForm) {
  AddMessage("hello", &Palette[7], 1);
  EXPECT_STREQ(Last().text, "^7A : ^8hello");
  // The prefix is the length of the head, here 8 characters. Recall uses it to skip the head, so
  // the "/me" form below, which has nothing to skip, stores 0.
  EXPECT_EQ(Last().prefix, std::strlen("^7A : ^8"));
  AddMessage("/me waves", &Palette[7], 1);
  EXPECT_STREQ(Last().text, "A ^8waves");
  EXPECT_EQ(Last().colour, &Palette[3]);
  EXPECT_EQ(Last().prefix, 0);
  // Any other slash word from a player is dropped without a trace.
  CfgLogMessages = 1;
  InSimOpen = 2;
  int count = Messages.count;
  // Bare "/me" and "/mew" are dropped too, so these three letters alone do not select the form.
  // The counter stays at 2 from the two accepted lines above.
  for (const char* text : {"/kick B", "/me", "/", "/mew"}) AddMessage(text, &Palette[7], 1);
  EXPECT_EQ(Messages.count, count);
  EXPECT_EQ(Messages.counter, 2u);
  EXPECT_EQ(InSimSent.lastLength, 0);
  EXPECT_EQ(dir.ReadFile("deb.log"), "");
  // An index beyond the connections in use is not a player: the text as it is.
  AddMessage("/plain", &Palette[7], 5);
  EXPECT_STREQ(Last().text, "/plain");
}

TEST_F(MessageListChat, HiddenChatAndLongLines) {
  HideChat = 1;
  AddMessage("chat", &Palette[7], 1);
  EXPECT_EQ(Messages.count, 0);
  // Sender -1 marks a local line, which HideChat does not touch.
  AddMessage("local", &Palette[7], -1);
  EXPECT_EQ(Messages.count, 1);
  HideChat = 0;
  std::string longText(300, 'x');
  AddMessage(longText.c_str(), &Palette[7], -1);
  EXPECT_EQ(std::strlen(Last().text), 127u);
  // A player's long name and text still end within the line.
  std::memset(ClientInfo[1].nameAndPlate, 'N', sizeof ClientInfo[1].nameAndPlate);
  // The name field now holds no terminating zero, so building the head has to stop by the field's
  // size. 23 characters of the name are taken after "^7".
  AddMessage(longText.c_str(), &Palette[7], 1);
  EXPECT_EQ(std::strlen(Last().text), 127u);
  EXPECT_EQ(std::string(Last().text).substr(0, 2 + 23), "^7" + std::string(23, 'N'));
}

// The limit is exclusive: a line aged exactly 6000 stays and one aged 6001 goes. "second" is added
// at tick 8000, so it lives until the clock reads 14001, which is 5000 + 9001.
TEST_F(MessageListChat, LinesLiveSixThousandMilliseconds) {
  AddMessage("first", &Palette[7], -1);
  SetFakeTickCount(true, 5000 + 3000);
  AddMessage("second", &Palette[7], -1);
  SetFakeTickCount(true, 5000 + 6000);
  ExpireMessages();
  EXPECT_EQ(Messages.count, 2);
  SetFakeTickCount(true, 5000 + 6001);
  ExpireMessages();
  ASSERT_EQ(Messages.count, 1);
  EXPECT_STREQ(Messages.visible[0].text, "second");
  EXPECT_STREQ(Messages.history[15].text, "first");
  SetFakeTickCount(true, 5000 + 9001);
  ExpireMessages();
  EXPECT_EQ(Messages.count, 0);
  // History fills from its end. The newest expired line takes slot 15 and the earlier one moves
  // down to 14.
  EXPECT_STREQ(Messages.history[14].text, "first");
  EXPECT_STREQ(Messages.history[15].text, "second");
}

TEST_F(MessageListChat, AHiddenCommandIsKeptForRecallButNeverLoggedOrRelayed) {
  CfgLogMessages = 1;
  InSimOpen = 2;
  AddMessage("/login secret-password", &Palette[7], MESSAGE_HIDDEN);
  // A hidden line still takes a place among the visible lines; recallOnly is what sets it apart.
  ASSERT_EQ(Messages.count, 1);
  EXPECT_EQ(Last().recallOnly, 1);
  EXPECT_STREQ(Last().text, "/login secret-password");
  EXPECT_EQ(InSimSent.lastLength, 0);
  EXPECT_EQ(dir.ReadFile("deb.log").find("secret"), std::string::npos);
  // An ordinary line with the same settings is logged (without colour
  // codes) and relayed.
  AddMessage("^3lap ^7record", &Palette[7], -1);
  EXPECT_NE(dir.ReadFile("deb.log").find("lap record"), std::string::npos);
  EXPECT_EQ(InSimSent.lastLength, MSO_PACKET_SIZE);
}

TEST_F(MessageListChat, RelayFormsAreFilledAndTerminated) {
  InSimOpen = 2;
  AddMessage("hi ^1there", &Palette[7], 1);
  ASSERT_EQ(InSimSent.lastLength, MSO_PACKET_SIZE);
  EXPECT_EQ(std::memcmp(InSimSent.lastPacket, "MSO\0", 4), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(InSimSent.lastPacket + 4), "A : hi there");
  // With this flag a player's line goes out as three fields, at offsets 4, 28 and 52, instead of
  // one text with the head in it. Colour codes are removed in both forms.
  InSimState.flags = ISIF_SPLIT_CHAT;
  std::strcpy(ClientInfo[1].userName, "auser");
  AddMessage("hi ^1there", &Palette[7], 1);
  ASSERT_EQ(InSimSent.lastLength, MSS_PACKET_SIZE);
  EXPECT_EQ(std::memcmp(InSimSent.lastPacket, "MSS\0", 4), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(InSimSent.lastPacket + 4), "auser");
  EXPECT_STREQ(reinterpret_cast<const char*>(InSimSent.lastPacket + 28), "A");
  EXPECT_STREQ(reinterpret_cast<const char*>(InSimSent.lastPacket + 52), "hi there");
  // Fields filled to the brim still end with a zero inside their width.
  uint8_t mss[MSS_PACKET_SIZE];
  std::string wide(200, 'w');
  FillMssPacket(mss, wide.c_str(), wide.c_str(), wide.c_str());
  // The checked bytes are the last of their fields: 4 + 23 = 27 lies just before the field at 28,
  // and 28 + 23 = 51 just before the one at 52.
  EXPECT_EQ(mss[4 + 23], 0);
  EXPECT_EQ(mss[28 + 23], 0);
  EXPECT_EQ(mss[52 + 63], 0);
  EXPECT_EQ(mss[52 + 62], 'w');
  uint8_t mso[MSO_PACKET_SIZE];
  FillMsoPacket(mso, wide.c_str());
  EXPECT_EQ(mso[4 + 127], 0);
  EXPECT_EQ(mso[4 + 126], 'w');
  // A local line never takes the player form.
  AddMessage("local", &Palette[7], -1);
  // The split flag is still set here, so the sender index of -1 is what selects the MSO form.
  EXPECT_EQ(InSimSent.lastLength, MSO_PACKET_SIZE);
}

TEST_F(MessageListChat, FormattedVariants) {
  AddMessageInt("lap %d", 3, &Palette[7]);
  EXPECT_STREQ(Last().text, "lap 3");
  AddMessageFloat("%.1f s", 1.25f, &Palette[7]);
  // 1.25 is exact in binary, so one decimal is a tie, and it rounds to the even digit 2.
  EXPECT_STREQ(Last().text, "1.2 s");
  AddMessagePair("Can't create :", "FONT0ALPHA", &Palette[9]);
  EXPECT_STREQ(Last().text, "Can't create : FONT0ALPHA");
  AddAlertMessage("alert");
  // Colours are held as pointers, so the test compares addresses, not colour values.
  EXPECT_EQ(Last().colour, &BlinkColours[0]);
  AddSystemMessage("system");
  EXPECT_EQ(Last().colour, &Palette[18]);
  // Serials count from 0 after the list is cleared, so the fifth line carries 4.
  EXPECT_EQ(Last().serial, 4);
}

}  // namespace
