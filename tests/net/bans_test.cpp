/*
 * Exercises the ban tables, their file and the kick and ban commands under a fixed fake clock. The
 * record helpers build the expected file byte by byte, so loading and saving are checked against a
 * layout written independently of the code under test. Tests fill the global tables or the file,
 * call a ban function, then read the tables, the kick flags or the message list. Since all of that
 * state is global, the fixture resets the counts and client records before each test and gives the
 * real clock back afterwards.
 */
#include "net/bans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/game_kind.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "platform/clock.h"
#include "support/temp_folder.h"
#include "host_admin_support.h"
#include "ui/message_list.h"

namespace {

using host_admin_test::HasMessage;

// Ban times are 64-bit counts of FILETIME units of 100 ns, so adding 1 to a time is the smallest
// step past a limit.
constexpr uint64_t kHour = FILETIME_HOUR;
// A fixed present: 2026-12-19 12:00 UTC.
const uint64_t kNow = [] {
  const FILETIME t = FileTimeFromUnix(1797681600);
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}();

void SetNow(uint64_t t) {
  // FILETIME holds the low half first, so the order of these two initialisers matters.
  SetFakeSystemTime(true, FILETIME{static_cast<uint32_t>(t), static_cast<uint32_t>(t >> 32)});
}

std::string Header(int version = 246) { return std::string("ZOVBAN", 6) + '\0' + static_cast<char>(version); }

std::string Int(uint32_t v) {
  std::string s(4, '\0');
  // Lowest byte first, so 48 becomes 30 00 00 00 in hexadecimal.
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string Time(uint64_t t) { return Int(static_cast<uint32_t>(t)) + Int(static_cast<uint32_t>(t >> 32)); }

std::string IpRecord(uint32_t address, uint32_t unused, uint64_t start) {
  // The address is copied as it lies in memory, while the other fields are written explicitly with
  // the low byte first. A record is 4 + 4 + 8 = 16 bytes.
  return std::string(reinterpret_cast<const char*>(&address), 4) + Int(unused) + Time(start);
}

std::string UserRecord(const std::string& name, uint64_t start, uint32_t hours, uint32_t unused = 0) {
  std::string field = name;
  // Short names are padded with zeros. A name of the full field length leaves no terminator, which
  // NamesAreTerminatedWithinTheirField depends on.
  field.resize(BAN_NAME_SIZE, '\0');
  return field + Time(start) + Int(hours) + Int(unused);
}

class BansTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.WriteFile("data/misc/.keep", "");
    SetNow(kNow);
    IpBanCount = UserBanCount = 0;
    // Client 0 is the host itself, so one connection means no guests.
    ConnectionCount = 1;
    NetConnectionCount.store(0);
    for (IPClientInfo& c : ClientInfo) c.kick = 0, std::memset(c.userName, 0, sizeof c.userName);
  }
  void TearDown() override {
    SetFakeSystemTime(false, FILETIME{});
    ConnectionCount = 1;
    NetConnectionCount.store(0);
  }
  // A guest client with a user name behind NetConnections entry i.
  void AddGuest(int connection, int client, const char* user) {
    NetConnections[connection].clientIndex = client;
    std::memset(NetConnections[connection].userName, 0, BAN_NAME_SIZE);
    std::memcpy(NetConnections[connection].userName, user, std::strlen(user));
    std::memset(ClientInfo[client].userName, 0, BAN_NAME_SIZE);
    std::memcpy(ClientInfo[client].userName, user, std::strlen(user));
    // The counts are only ever raised, so guests may be added in any order: client 2 followed by
    // client 1 leaves ConnectionCount at 3.
    if (NetConnectionCount.load() <= connection) NetConnectionCount.store(connection + 1);
    if (ConnectionCount <= client) ConnectionCount = client + 1;
  }
  TempFolder dir;
};

TEST_F(BansTest, SavedListsLoadBackUnchanged) {
  IpBanCount = 2;
  // The unused fields get recognisable values because they too must survive being saved and
  // loaded.
  IpBans[0] = IpBan{0x0100000Au, 0x11111111u, kNow - 2 * kHour};
  IpBans[1] = IpBan{0x0200000Au, 7, kNow};
  UserBanCount = 1;
  UserBans[0] = UserBan{"speedy", kNow - kHour, 48, 0x22222222u};
  ASSERT_EQ(SaveBans(), 1);
  const std::string bytes = dir.ReadFile("data/misc/bans.ban");
  EXPECT_EQ(bytes, Header() + Int(2) + IpRecord(0x0100000Au, 0x11111111u, kNow - 2 * kHour) +
                       IpRecord(0x0200000Au, 7, kNow) + Int(1) + UserRecord("speedy", kNow - kHour, 48, 0x22222222u));
  EXPECT_FALSE(host_admin_test::FileExistsHere("data/misc/bans.ban.tmp"));
  IpBanCount = UserBanCount = 0;
  // Clearing the records as well as the counts means the name and hours checked below can only
  // come from the file.
  std::memset(UserBans, 0, sizeof UserBans);
  LoadBans();
  ASSERT_EQ(IpBanCount, 2);
  ASSERT_EQ(UserBanCount, 1);
  EXPECT_EQ(IpBans[0].address, 0x0100000Au);
  EXPECT_EQ(IpBans[0].unused, 0x11111111u);
  EXPECT_EQ(IpBans[1].start, kNow);
  EXPECT_STREQ(UserBans[0].userName, "speedy");
  EXPECT_EQ(UserBans[0].hours, 48u);
  EXPECT_EQ(UserBans[0].unused, 0x22222222u);
}

TEST_F(BansTest, DamagedFilesLeaveTheListsEmpty) {
  // The count of 89 fails here because no records follow it. A count above the table whose records
  // are all present does load, as CountsAboveTheTablesKeepTheFirstAndFindTheNextSection shows.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"count above the table", Header() + Int(89)},
      {"negative count", Header() + Int(0xFFFFFFFFu)},
      {"file ends inside a record", Header() + Int(1) + std::string(10, 'x')},
      {"user list missing", Header() + Int(0)},
      {"user records missing", Header() + Int(0) + Int(2) + UserRecord("abc", kNow, 12)},
      {"wrong magic", std::string("KVBANS") + '\0' + static_cast<char>(246) + Int(0) + Int(0)},
      {"later version", Header(247) + Int(0) + Int(1) + UserRecord("abc", kNow, 12)},
  };
  for (const Case& c : cases) {
    dir.WriteFile("data/misc/bans.ban", c.bytes);
    // Non-zero counts beforehand show that a failed load empties both lists instead of leaving the
    // old ones in force.
    IpBanCount = 5;
    UserBanCount = 5;
    LoadBans();
    EXPECT_EQ(IpBanCount, 0) << c.what;
    EXPECT_EQ(UserBanCount, 0) << c.what;
  }
}

TEST_F(BansTest, SaveWithoutAFolderFailsAndLeavesNothing) {
  TempFolder empty;
  UserBanCount = 1;
  UserBans[0] = UserBan{"abc", kNow, 12, 0};
  EXPECT_EQ(SaveBans(), 0);
  // A failed save must not cost the ban held in memory.
  EXPECT_EQ(UserBanCount, 1);
}

TEST_F(BansTest, CountsAboveTheTablesKeepTheFirstAndFindTheNextSection) {
  // Only 44 of these 50 records fit. The other six, 96 bytes, still have to be passed over, or the
  // user count would be read from the middle of an address record.
  std::string bytes = Header() + Int(50);
  for (int i = 0; i < 50; ++i) bytes += IpRecord(0x0A000000u + i, 0, kNow);
  bytes += Int(100);
  for (int i = 0; i < 100; ++i) bytes += UserRecord("user" + std::to_string(i), kNow, 24);
  dir.WriteFile("data/misc/bans.ban", bytes);
  LoadBans();
  EXPECT_EQ(IpBanCount, MAX_IP_BANS);
  EXPECT_EQ(IpBans[43].address, 0x0A000000u + 43);
  ASSERT_EQ(UserBanCount, MAX_USER_BANS);
  EXPECT_STREQ(UserBans[0].userName, "user0");
  EXPECT_STREQ(UserBans[87].userName, "user87");
}

TEST_F(BansTest, NamesAreTerminatedWithinTheirField) {
  dir.WriteFile("data/misc/bans.ban", Header() + Int(0) + Int(1) + UserRecord(std::string(24, 'n'), kNow, 24));
  LoadBans();
  ASSERT_EQ(UserBanCount, 1);
  // The 24th character gives way to the terminator, leaving 23.
  EXPECT_EQ(std::string(UserBans[0].userName), std::string(23, 'n'));
}

TEST_F(BansTest, LoadExpiresBansByTheirRules) {
  // Address bans end 12 hours after their start; user bans after their
  // hours; equal is not yet over.
  dir.WriteFile("data/misc/bans.ban",
                Header() + Int(3) + IpRecord(1, 0, kNow - 12 * kHour) + IpRecord(2, 0, kNow - 12 * kHour - 1) +
                    IpRecord(3, 5, kNow + 36 * kHour) + Int(3) + UserRecord("kept", kNow - 48 * kHour, 48) +
                    UserRecord("over", kNow - 48 * kHour - 1, 48) + UserRecord("later", kNow, 12));
  LoadBans();
  // Record 1 is exactly twelve hours old and stays, record 2 is one unit older and goes, and
  // record 3 starts 36 hours ahead and stays.
  ASSERT_EQ(IpBanCount, 2);
  EXPECT_EQ(IpBans[0].address, 1u);
  EXPECT_EQ(IpBans[1].address, 3u);
  ASSERT_EQ(UserBanCount, 2);
  EXPECT_STREQ(UserBans[0].userName, "kept");
  EXPECT_STREQ(UserBans[1].userName, "later");
  // Written back in the same form, the expired records gone.
  ASSERT_EQ(SaveBans(), 1);
  EXPECT_EQ(dir.ReadFile("data/misc/bans.ban"),
            Header() + Int(2) + IpRecord(1, 0, kNow - 12 * kHour) + IpRecord(3, 5, kNow + 36 * kHour) + Int(2) +
                UserRecord("kept", kNow - 48 * kHour, 48) + UserRecord("later", kNow, 12));
}

TEST_F(BansTest, BanLengthsByDays) {
  struct Case {
    int days;
    uint32_t hours;
  } cases[] = {{0, 12}, {1, 24}, {2, 48}, {-3, 12}, {999, 999 * 24}, {5000, 999 * 24}};
  // Zero and negative days both give 12 hours, and anything above 999 days is held at 999 * 24 =
  // 23976 hours.
  for (const Case& c : cases) {
    UserBanCount = 0;
    SetNow(kNow);
    BanUser("abc", c.days);
    ASSERT_EQ(UserBanCount, 1) << c.days;
    EXPECT_EQ(UserBans[0].hours, c.hours) << c.days;
    EXPECT_EQ(UserBans[0].start, kNow);
    // kHour is 64 bits wide, so the product for 23976 hours does not overflow.
    SetNow(kNow + c.hours * kHour);
    EXPECT_TRUE(IsUserBanned("abc")) << "equal is not yet over, days " << c.days;
    SetNow(kNow + c.hours * kHour + 1);
    EXPECT_FALSE(IsUserBanned("abc")) << c.days;
  }
}

TEST_F(BansTest, AddedBansAreSaved) {
  BanUser("first", 0);
  BanUser("second", 2);
  // SaveBans is not called here: BanUser must have written the file itself for the load to find
  // both names.
  UserBanCount = 0;
  LoadBans();
  ASSERT_EQ(UserBanCount, 2);
  EXPECT_STREQ(UserBans[1].userName, "second");
}

TEST_F(BansTest, AFullTablePushesOutTheOldest) {
  // This adds user0 to user88, one more than the table holds, so each later record moves down one
  // and user0 is lost.
  for (int i = 0; i < MAX_USER_BANS + 1; ++i) BanUser(("user" + std::to_string(i)).c_str(), 1);
  ASSERT_EQ(UserBanCount, MAX_USER_BANS);
  EXPECT_STREQ(UserBans[0].userName, "user1");
  EXPECT_STREQ(UserBans[MAX_USER_BANS - 1].userName, "user88");
  EXPECT_FALSE(IsUserBanned("user0"));
}

TEST_F(BansTest, NamesCompareWithoutCase) {
  BanUser("abc", 0);
  EXPECT_TRUE(IsUserBanned("ABC"));
  EXPECT_TRUE(IsUserBanned("abc"));
  EXPECT_FALSE(IsUserBanned("abcd"));
  EXPECT_FALSE(IsUserBanned(""));
  BanUser("", 3);
  EXPECT_EQ(UserBanCount, 1) << "an empty name is never banned";
}

TEST_F(BansTest, UnbanRemovesEveryBanOfTheName) {
  BanUser("abc", 1);
  BanUser("other", 1);
  // A second ban of the same name is added as another record and does not replace the first, so
  // three records match "Abc" below.
  BanUser("ABC", 2);
  BanUser("abc", 3);
  EXPECT_EQ(RemoveUserBansByName("Abc"), 3);
  ASSERT_EQ(UserBanCount, 1);
  EXPECT_STREQ(UserBans[0].userName, "other");
}

TEST_F(BansTest, RemovingOneRecordMovesTheLaterDown) {
  IpBanCount = 3;
  for (int i = 0; i < 3; ++i) IpBans[i] = IpBan{static_cast<uint32_t>(i), 0, kNow};
  RemoveIpBanAt(1);
  // Positions outside the list, above or below, are ignored, so only the first call removes
  // anything.
  RemoveIpBanAt(7);
  RemoveIpBanAt(-1);
  ASSERT_EQ(IpBanCount, 2);
  EXPECT_EQ(IpBans[1].address, 2u);
}

TEST_F(BansTest, KickOrBanUserKicksTheFirstConnectionOfTheName) {
  // Connection 0 leads to client 2 and connection 1 to client 1, which shows that the search
  // follows the order of the connections and not of the clients.
  AddGuest(0, 2, "racer");
  AddGuest(1, 1, "Racer");
  KickOrBanUser("RACER", 0, 0);
  EXPECT_EQ(ClientInfo[2].kick, 1);
  EXPECT_EQ(ClientInfo[1].kick, 0);
  EXPECT_EQ(UserBanCount, 0);

  KickOrBanUser("nobody", 1, 2);
  EXPECT_TRUE(IsUserBanned("nobody")) << "a name with no connection only bans";
}

TEST_F(BansTest, KickOrBanUserWithAnEmptyNameActsOnNobody) {
  // This guest's user name is empty and would match an empty search, so the refusal has to happen
  // before any comparison.
  AddGuest(0, 1, "");
  KickOrBanUser("", 1, 0);
  EXPECT_EQ(ClientInfo[1].kick, 0);
  EXPECT_EQ(UserBanCount, 0);
}

TEST_F(BansTest, BanMessagesByDays) {
  struct Case {
    int days;
    const char* text;
  } cases[] = {{0, "12 hour ban imposed on user name"}, {1, "User is banned for 1 day"}, {7, "User is banned for 7 days"}};
  for (const Case& c : cases) {
    ClearMessages();
    KickOrBanUser("someone", 1, c.days);
    EXPECT_TRUE(HasMessage(c.text)) << c.days;
  }
}

TEST_F(BansTest, KickOrBanClientActsOnTheChosenClient) {
  struct Case {
    const char* user;
    int ban;
    int result;
    bool banned;
  } cases[] = {
      {"good name", 1, 1, true}, {"ab", 1, 0, false}, {"", 1, 0, false}, {"quiet", 0, 1, false},
      {"exactly twenty-three c", 1, 1, true},
  };
  for (const Case& c : cases) {
    // All cases run inside one test, so the fixture's reset is called by hand to drop the bans and
    // kick flags of the previous case.
    SetUp();
    AddGuest(0, 1, "");   // an earlier joiner without a user name
    AddGuest(1, 2, c.user);
    ClearMessages();
    EXPECT_EQ(KickOrBanClient(2, c.ban, 0), c.result) << c.user;
    // The kick goes ahead even when the ban is refused; the result of 0 reports only that the ban
    // was not made.
    EXPECT_EQ(ClientInfo[2].kick, 1) << c.user;
    EXPECT_EQ(ClientInfo[1].kick, 0) << c.user;
    EXPECT_EQ(UserBanCount, c.banned ? 1 : 0) << c.user;
    if (c.ban && !c.banned) {
      EXPECT_TRUE(HasMessage("User name is not valid")) << c.user;
    }
  }
  EXPECT_EQ(KickOrBanClient(0, 1, 0), 0) << "the host itself";
  // The last case left ConnectionCount at 3, so index 9 lies past the records in use.
  EXPECT_EQ(KickOrBanClient(9, 1, 0), 0) << "no record in use";
}

TEST_F(BansTest, AFullTwentyFourByteUserNameIsNotBanned) {
  AddGuest(0, 1, "");
  // AddGuest is given an empty name and the field is then filled directly, leaving no terminator
  // anywhere in its 24 bytes.
  std::memset(ClientInfo[1].userName, 'z', BAN_NAME_SIZE);
  EXPECT_EQ(KickOrBanClient(1, 1, 0), 0);
  EXPECT_EQ(UserBanCount, 0);
}

}  // namespace
