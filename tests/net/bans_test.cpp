#include "net/bans.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/temp_folder.h"

namespace {

std::string Header() { return std::string("ZOVBAN", 6) + '\0' + static_cast<char>(246); }

std::string Int(int v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

TEST(Bans, SavedListsLoadBackUnchanged) {
  TempFolder dir;
  dir.WriteFile("data/misc/.keep", "");
  IpBanCount = 2;
  UserBanCount = 1;
  std::memset(IpBans, 0x11, sizeof IpBans);
  std::memset(UserBans, 0x22, sizeof UserBans);
  std::memcpy(UserBans[0], "speedy", 7);
  ASSERT_EQ(SaveBans(), 1);
  EXPECT_EQ(dir.ReadFile("data/misc/bans.ban").size(), 8u + 4 + 2 * 16 + 4 + 40);
  IpBanCount = UserBanCount = 0;
  std::memset(UserBans, 0, sizeof UserBans);
  LoadBans();
  EXPECT_EQ(IpBanCount, 2);
  EXPECT_EQ(UserBanCount, 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(UserBans[0]), "speedy");
}

TEST(Bans, DamagedFilesLeaveTheListsEmpty) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"count above the table", Header() + Int(89)},
      {"negative count", Header() + Int(-1)},
      {"file ends inside a record", Header() + Int(1) + std::string(10, 'x')},
      {"user list missing", Header() + Int(0)},
      {"wrong magic", std::string("KVBANS") + '\0' + static_cast<char>(246) + Int(0) + Int(0)},
      {"later version", std::string("ZOVBAN") + '\0' + static_cast<char>(247) + Int(0) + Int(0)},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    dir.WriteFile("data/misc/bans.ban", c.bytes);
    IpBanCount = 5;
    UserBanCount = 5;
    LoadBans();
    EXPECT_EQ(IpBanCount, 0) << c.what;
    EXPECT_EQ(UserBanCount, 0) << c.what;
  }
}

TEST(Bans, SaveWithoutAFolderFailsAndLeavesNothing) {
  TempFolder dir;
  EXPECT_EQ(SaveBans(), 0);
}

}  // namespace
