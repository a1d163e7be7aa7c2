// The master account on disk: the password sealed for the user, never in
// clear, and a file that is missing, damaged or sealed for someone else
// leaves the account empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "net/master_account.h"
#include "support/temp_folder.h"

namespace {

// SaveMasterAccount writes the globals MasterAccountUser and MasterAccountPassword to a file, and
// LoadMasterAccount fills them from it. Each test starts with a filled account and changes the
// globals between the two calls, so that a passing check proves what the load did. The key path,
// set through the environment, lies in the test's own temporary folder.
class MasterAccount : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.WriteFile("data/misc/.keep", "");
    setenv("DROVENTA_SECRET_KEY", (dir.path() + "/key").c_str(), 1);
    std::strcpy(MasterAccountUser, "driver");
    std::strcpy(MasterAccountPassword, "hunter22");
  }
  void TearDown() override {
    unsetenv("DROVENTA_SECRET_KEY");
    MasterAccountUser[0] = MasterAccountPassword[0] = 0;
  }
  TempFolder dir;
};

TEST_F(MasterAccount, ThePasswordIsStoredSealedAndReadBack) {
  ASSERT_EQ(SaveMasterAccount(), 1);
  const std::string file = dir.ReadFile("data/misc/account.bin");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.compare(0, 6, "ZOVACC"), 0);
  EXPECT_EQ(file.find("hunter22"), std::string::npos);
  EXPECT_NE(file.find("driver"), std::string::npos);
  // Changing the first letters is enough: a load that left either global alone would give "xriver"
  // or "xunter22".
  MasterAccountUser[0] = MasterAccountPassword[0] = 'x';
  LoadMasterAccount();
  EXPECT_STREQ(MasterAccountUser, "driver");
  EXPECT_STREQ(MasterAccountPassword, "hunter22");
}

TEST_F(MasterAccount, AnEmptyPasswordIsStoredAsNone) {
  MasterAccountPassword[0] = 0;
  ASSERT_EQ(SaveMasterAccount(), 1);
  // Without this leftover the final check would pass even if the load never touched the password.
  std::strcpy(MasterAccountPassword, "left over");
  LoadMasterAccount();
  EXPECT_STREQ(MasterAccountUser, "driver");
  EXPECT_STREQ(MasterAccountPassword, "");
}

TEST_F(MasterAccount, NoAccountMakesNoFileButClearsAnOldOne) {
  MasterAccountUser[0] = MasterAccountPassword[0] = 0;
  ASSERT_EQ(SaveMasterAccount(), 1);
  EXPECT_EQ(dir.ReadFile("data/misc/account.bin"), "");
  std::strcpy(MasterAccountUser, "driver");
  ASSERT_EQ(SaveMasterAccount(), 1);
  // With a file already present, saving an empty user rewrites it instead of deleting it, so the
  // file is not empty at the end although the loaded name is.
  MasterAccountUser[0] = 0;
  ASSERT_EQ(SaveMasterAccount(), 1);
  LoadMasterAccount();
  EXPECT_STREQ(MasterAccountUser, "");
  EXPECT_FALSE(dir.ReadFile("data/misc/account.bin").empty());
}

TEST_F(MasterAccount, AnotherUsersKeyOpensNoPassword) {
  ASSERT_EQ(SaveMasterAccount(), 1);
  // The file stays the same and only the key path changes. The user name still loads because it is
  // stored in clear.
  setenv("DROVENTA_SECRET_KEY", (dir.path() + "/other_key").c_str(), 1);
  LoadMasterAccount();
  EXPECT_STREQ(MasterAccountUser, "driver");
  EXPECT_STREQ(MasterAccountPassword, "");
}

TEST_F(MasterAccount, MissingOrDamagedFilesLeaveTheAccountEmpty) {
  ASSERT_EQ(SaveMasterAccount(), 1);
  const std::string good = dir.ReadFile("data/misc/account.bin");
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
  };
  // The password length follows 8 header bytes and the 24-byte user name, at offset 32. Low byte
  // first, these four bytes read as 0x7FFFFFFF, and those of the next string as -1.
  std::string huge = good.substr(0, 8 + 24) + std::string("\xFF\xFF\xFF\x7F", 4);
  std::string negative = good.substr(0, 8 + 24) + std::string("\xFF\xFF\xFF\xFF", 4);
  std::string unnamed = good;
  std::memset(&unnamed[8], 'u', 24);  // a user name without its terminator
  const Case cases[] = {
      {"no file", ""},
      {"another header", "ZOVXXX" + good.substr(6)},
      {"a later version", good.substr(0, 7) + std::string(1, '\x02') + good.substr(8)},
      {"a length past the limit", huge},
      {"a negative length", negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's file has to go first, or "no file" would load it.
    std::remove((dir.path() + "/data/misc/account.bin").c_str());
    if (!c.bytes.empty()) dir.WriteFile("data/misc/account.bin", c.bytes);
    std::strcpy(MasterAccountUser, "old");
    std::strcpy(MasterAccountPassword, "old");
    LoadMasterAccount();
    EXPECT_STREQ(MasterAccountUser, "");
    EXPECT_STREQ(MasterAccountPassword, "");
  }
  // This file is accepted: the name is cut to 23 letters plus the terminator, and the password
  // after it still opens.
  dir.WriteFile("data/misc/account.bin", unnamed);
  LoadMasterAccount();
  EXPECT_EQ(std::string(MasterAccountUser), std::string(23, 'u'));
  EXPECT_STREQ(MasterAccountPassword, "hunter22");
}

}  // namespace
