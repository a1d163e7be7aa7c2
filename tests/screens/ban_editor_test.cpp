// The ban editor: its rows in two columns, the time left of each ban, the
// steps that shorten and lengthen a ban, deleting and adding bans, pages of
// 44 and the keys that close it; and a picture of it drawn by the device.
#include "screens/ban_editor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/game_clock.h"
#include "base/language.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/special_textures.h"
#include "net/bans.h"
#include "platform/clock.h"
#include "support/dialog_test_support.h"
#include "support/gl_test_device.h"
#include "support/picture_program.h"
#include "support/picture_readback.h"
#include "support/temp_folder.h"
#include "ui/interface_drawing.h"
#include "ui/modal_dialogs.h"

// Fills the global user ban table, lets the ban editor show and change it under a bare host
// screen, and checks both the buttons and the table. A fake system time holds the present still,
// so the time left depends only on a ban's start and hours. Some tests call the editor's callbacks
// directly with a press number, others click the buttons of the last frame. The closing test draws
// the editor through the graphics device and counts lit pixels.
int LoadGlyphs(const char* path, void* owner);

namespace {

constexpr uint64_t kHour = FILETIME_HOUR;
// FILETIME counts units of 100 nanoseconds, so a minute is 600,000,000 of them and the 10000000 in
// the cases below is one second.
constexpr uint64_t kMinute = FILETIME_HOUR / 60;
// One fixed moment, joined from its two 32-bit halves into a single number, so that hours can be
// added and subtracted directly.
const uint64_t kNow = [] {
  const FILETIME t = FileTimeFromUnix(1797681600);
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}();

void SetNow(uint64_t t) {
  // The low half goes first, as FILETIME declares it.
  SetFakeSystemTime(true, FILETIME{static_cast<uint32_t>(t), static_cast<uint32_t>(t >> 32)});
}

// Ban i starts now and lasts 24 + i hours, so ban 0 shows "1 day 0:00". n must not exceed
// MAX_USER_BANS, as nothing here checks the table's end.
void FillBans(int n) {
  UserBanCount = 0;
  for (int i = 0; i < n; ++i) {
    UserBan& b = UserBans[UserBanCount++];
    b = UserBan{};
    std::snprintf(b.userName, sizeof b.userName, "user%d", i);
    b.start = kNow;
    b.hours = 24 + i;
  }
}

// The buttons of the last frame that call the callback, in order.
std::vector<Button> ButtonsCalling(ButtonCallback callback) {
  // The buttons are copied, so the list of one frame can still be used after another frame has
  // been drawn.
  std::vector<Button> found;
  for (int i = 0; i < Buttons.count; ++i)
    if (Buttons.buttons[i].callback == callback) found.push_back(Buttons.buttons[i]);
  return found;
}

class BanEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    dialog_test::ResetInterface();
    // An added ban is saved to data/misc/bans.ban, so the folder has to exist.
    std::filesystem::create_directories("data/misc");
    SetNow(kNow);
    IpBanCount = UserBanCount = 0;
    NoRender = 0;
    InitScreen(&host.head, nullptr, dialog_test::HostUpdate, HandleDefaultKeys);
    editor = BanEditorCreate(&host.head);
    ASSERT_NE(editor, nullptr);
  }
  void TearDown() override {
    if (host.head.child) {
      CloseScreen(host.head.child);
      dialog_test::Frame(&host.head);
    }
    SetFakeSystemTime(false, FILETIME{});
    UserBanCount = 0;
    dialog_test::EndInterface();
  }
  void Frame() { dialog_test::Frame(&host.head); }
  TempFolder folder;
  dialog_test::HostScreen host{};
  Screen* editor = nullptr;
};

TEST(BanTimeLeft, FormatsDaysHoursAndMinutes) {
  // Seconds are cut off, not rounded: 59 of them still leave 2:05. A single day takes "day"
  // without the s, and 5000 days are shown as 999.
  struct Case {
    uint64_t left;
    const char* text;
  } cases[] = {
      {0, "0:00"},
      {2 * kHour + 5 * kMinute, "2:05"},
      {24 * kHour + 2 * kHour + 5 * kMinute + 59 * 10000000ULL, "1 day 2:05"},
      {3 * 24 * kHour + 23 * kHour + 59 * kMinute, "3 days 23:59"},
      {5000ULL * 24 * kHour, "999 days 0:00"},
  };
  for (const Case& c : cases) {
    UserBan ban{"x", kNow - kHour, 0, 0};
    // Picks a ban longer than the time left. For 2:05 left, 3:05 holds 3 whole hours, plus 1 makes
    // 4, and now falls 1:55 after the start.
    ban.hours = static_cast<uint32_t>((c.left + kHour) / kHour) + 1;
    // The ban ends c.left after now.
    const uint64_t now = ban.start + ban.hours * kHour - c.left;
    char text[32];
    FormatBanTimeLeft(ban, now, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }
  // Started 30 hours ago for 12 hours, this ban ended 18 hours ago; the time left must stay at
  // zero and not wrap round as an unsigned number.
  UserBan over{"x", kNow - 30 * kHour, 12, 0};
  char text[32];
  FormatBanTimeLeft(over, kNow, text, sizeof text);
  EXPECT_STREQ(text, "0:00");
}

TEST_F(BanEditorTest, RowsStandInTwoColumnsOf22) {
  FillBans(30);
  Frame();
  const auto deletes = ButtonsCalling(BanEditorDelete);
  ASSERT_EQ(deletes.size(), 30u);
  EXPECT_FLOAT_EQ(deletes[0].x0, -0.8f + 0.65f);
  EXPECT_FLOAT_EQ(deletes[0].y0, -0.65f);
  EXPECT_FLOAT_EQ(deletes[21].y0, -0.65f + 21 * 0.06f);
  // Index 22 is the first ban of the second column, back at the top row; the 30 bans split into 22
  // and 8.
  EXPECT_FLOAT_EQ(deletes[22].x0, 0.05f + 0.65f);
  EXPECT_FLOAT_EQ(deletes[22].y0, -0.65f);
  const Button* name = dialog_test::ButtonAt(0.05f, -0.65f + 0.06f);
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->text.Ptr<const char>(), "user23");
  const Button* time = dialog_test::ButtonAt(-0.8f + 0.4f, -0.65f);
  ASSERT_NE(time, nullptr);
  EXPECT_STREQ(time->text.Ptr<const char>(), "1 day 0:00");
  EXPECT_TRUE(ButtonsCalling(BanEditorPage).empty()) << "one page";
  bool title = false;
  for (const Button& b : dialog_test::ButtonsOfKind(BUTTON_TITLE)) title |= std::strcmp(b.text.Ptr<const char>(), "Ban Editor") == 0;
  EXPECT_TRUE(title);
}

TEST_F(BanEditorTest, StepsChangeTheHoursNeverBelowZero) {
  // Press 1 steps by a day and press 2 by an hour: 48 becomes 24 or 47. Taking a day from 10 hours
  // stops at 0, where the unsigned hours would otherwise wrap to a huge ban.
  struct Case {
    uint32_t hours;
    ButtonCallback step;
    int press;
    uint32_t after;
  } cases[] = {
      {48, BanEditorShorten, 1, 24},   {48, BanEditorShorten, 2, 47},  {10, BanEditorShorten, 1, 0},
      {0, BanEditorShorten, 2, 0},     {12, BanEditorLengthen, 1, 36}, {12, BanEditorLengthen, 2, 13},
  };
  for (const Case& c : cases) {
    FillBans(1);
    UserBans[0].hours = c.hours;
    c.step(editor, c.press, 0);
    EXPECT_EQ(UserBans[0].hours, c.after);
  }
  // Shortened to 0 hours, the ban goes at the next expiry.
  FillBans(1);
  SetNow(kNow + 5 * kHour);
  BanEditorShorten(editor, 1, 0);
  BanEditorShorten(editor, 1, 0);
  // Shortening to 0 leaves the entry in the table; the lookup in IsUserBanned is what drops it.
  EXPECT_EQ(UserBanCount, 1);
  EXPECT_FALSE(IsUserBanned("user0"));
  EXPECT_EQ(UserBanCount, 0);
}

TEST_F(BanEditorTest, ClickingTheRowButtons) {
  FillBans(3);
  Frame();
  // Ban 1 lasts 24 + 1 = 25 hours, and a plain click adds a day, which makes 49.
  dialog_test::ClickButton(ButtonsCalling(BanEditorLengthen)[1]);
  EXPECT_EQ(UserBans[1].hours, 25u + 24);
  Frame();
  dialog_test::ClickButton(ButtonsCalling(BanEditorDelete)[0]);
  // The later bans move up to close the gap, so user1 now stands at index 0.
  ASSERT_EQ(UserBanCount, 2);
  EXPECT_STREQ(UserBans[0].userName, "user1");
  EXPECT_FALSE(std::filesystem::exists("data/misc/bans.ban")) << "the editor's changes wait for the next added ban";
}

TEST_F(BanEditorTest, AddBanAsksForANameAndBansIt12Hours) {
  Frame();
  dialog_test::ClickButton(ButtonsCalling(BanEditorAddBan).at(0));
  EXPECT_STREQ(TextEntryTitle(), "Enter user name to ban");
  EXPECT_EQ(LastTextEntry.maxLength, BAN_NAME_SIZE);
  // Stands for the user confirming the text entry: the stored callback gets the parent and value
  // that were handed over with it.
  LastTextEntry.callback(LastTextEntry.parent, "Troublemaker", LastTextEntry.value);
  ASSERT_EQ(UserBanCount, 1);
  EXPECT_STREQ(UserBans[0].userName, "Troublemaker");
  EXPECT_EQ(UserBans[0].hours, 12u);
  EXPECT_TRUE(std::filesystem::exists("data/misc/bans.ban"));
}

TEST_F(BanEditorTest, PagesOf44) {
  // A full table of user bans: two pages.
  FillBans(MAX_USER_BANS);
  Frame();
  // A page holds two columns of 22 rows, so 44 delete buttons.
  EXPECT_EQ(ButtonsCalling(BanEditorDelete).size(), 44u);
  ASSERT_EQ(ButtonsCalling(BanEditorPage).size(), 2u);
  struct Step {
    int forward;
    int first;
  } steps[] = {{0, 0}, {1, 44}, {1, 44}, {0, 0}, {0, 0}};
  // Going back from the first page and forward from the last one changes nothing, so the first
  // index stays at 0 or 44.
  for (const Step& s : steps) {
    BanEditorPage(editor, 0, s.forward);
    EXPECT_EQ(BanEditorFirstIndex(editor), s.first);
  }
  // 50 bans: the second page holds the last 6.
  FillBans(50);
  // The steps above ended on the first page, so a single step forward reaches the second one.
  BanEditorPage(editor, 0, 1);
  EXPECT_EQ(BanEditorFirstIndex(editor), 44);
  Frame();
  EXPECT_EQ(ButtonsCalling(BanEditorDelete).size(), 6u);
}

TEST_F(BanEditorTest, EscapeQAndXClose) {
  for (int key : {27, int{'Q'}, int{'x'}}) {
    ASSERT_EQ(host.head.child, editor);
    dialog_test::Key(key);
    Frame();
    EXPECT_EQ(host.head.child, nullptr) << key;
    // The next key needs an open editor; the one made after the last key is left to TearDown.
    editor = BanEditorCreate(&host.head);
  }
}

TEST(BanEditorPicture, TwoColumnsOfBansWithTheirTimes) {
  // Taken before the temporary folder is made, so the picture goes to the folder the test was
  // started in.
  const std::filesystem::path buildFolder = std::filesystem::current_path();
  TempFolder folder;
  ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  PrepareProgramForPictures();
  GlTestDevice device;
  std::string why;
  constexpr int kW = 640, kH = 480;
  // Without a device the test leaves here, before the screen size and NoRender are changed, so
  // there is nothing to restore.
  if (!device.Open(kW, kH, "ban editor", &why)) GTEST_SKIP() << why;
  const int32_t savedWidth = ScreenWidth, savedHeight = ScreenHeight, savedNoRender = NoRender;
  ScreenWidth = kW;
  ScreenHeight = kH;
  NoRender = 0;
  LoadGlyphs("data\\abc\\abc.abc", nullptr);
  CreateSpecialTextures();
  SetNow(kNow);
  FillBans(30);
  // These hours give times of different lengths: "2:00", "1 day 2:00" and "999 days 0:00".
  UserBans[0].hours = 2;
  UserBans[1].hours = 26;
  UserBans[2].hours = 999 * 24;
  dialog_test::HostScreen host{};
  InitScreen(&host.head, nullptr, dialog_test::HostUpdate, HandleDefaultKeys);
  Screen* editor = BanEditorCreate(&host.head);
  BeginScene();
  ClearTarget(0xFF000000u, 1, 1);
  ClearButtons();
  // The update puts the editor's buttons in the list cleared just before, and DrawInterface then
  // draws from it, so the order matters.
  host.head.update(&host.head);
  DrawInterface();
  const std::vector<uint8_t> rgb = ReadBackBufferRgb(kW, kH);
  SavePicturePng(buildFolder, "ban_editor", kW, kH, rgb);
  // Both columns are lit; the right half of the second column's rows too.
  auto litIn = [&](float x0, float y0, float x1, float y1) {
    int lit = 0;
    // Turns interface coordinates from -1 to 1 into pixels: y = -0.65 becomes 0.35 * 480 / 2 = 84,
    // and x = 0.05 becomes 1.05 * 640 / 2 = 336.
    for (int y = static_cast<int>((y0 + 1) * kH / 2); y < static_cast<int>((y1 + 1) * kH / 2); ++y)
      for (int x = static_cast<int>((x0 + 1) * kW / 2); x < static_cast<int>((x1 + 1) * kW / 2); ++x) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
        // A pixel counts as lit when its three colour bytes add up to more than 150, which the
        // cleared black background does not reach.
        lit += p[0] + p[1] + p[2] > 150;
      }
    return lit;
  };
  EXPECT_GT(litIn(-0.8f, -0.65f, -0.05f, -0.65f + 22 * 0.06f), 500) << "the first column";
  EXPECT_GT(litIn(0.05f, -0.65f, 0.8f, -0.65f + 8 * 0.06f), 200) << "the second column";
  // The second column uses rows 0 to 7. The check starts at row 9, leaving row 8 as a margin, and
  // allows a few stray pixels.
  EXPECT_LT(litIn(0.05f, -0.65f + 9 * 0.06f, 0.8f, -0.65f + 21 * 0.06f), 20) << "no rows below the 30th ban";
  CloseScreen(editor);
  // One more update lets the host drop the closed editor before the host itself, a local variable,
  // goes away.
  host.head.update(&host.head);
  SetFakeSystemTime(false, FILETIME{});
  UserBanCount = 0;
  ScreenWidth = savedWidth;
  ScreenHeight = savedHeight;
  NoRender = savedNoRender;
}

}  // namespace
