// The cache of master-server user names and its file "data\misc\usr.bin".
#include "net/user_name_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace {

// Writes the low byte first whatever the machine's own order: 77 becomes 4D 00 00 00.
std::string Word(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A record is 32 bytes: the id, a zero word and 24 bytes of name padded with zeros.
std::string Record(uint32_t id, const std::string& name) {
  std::string r = Word(id) + Word(0) + name;
  r.resize(32, '\0');
  return r;
}

// The 16-byte head holds six letters, two version bytes, the record count and a zero word.
std::string File(uint32_t count, const std::string& records) {
  return std::string("ZOVUSR", 6) + '\0' + '\0' + Word(count) + Word(0) + records;
}

class UserNames : public ::testing::Test {
 protected:
  // Writing any file here creates the folder, without which the cache could not create its own
  // file.
  void SetUp() override { dir.WriteFile("data/misc/.keep", ""); }
  void TearDown() override { FreeUserNames(); }
  TempFolder dir;
};

TEST_F(UserNames, TheFirstNameMakesAOneRecordFileThatLoadsBack) {
  LoadUserNames();
  EXPECT_EQ(UserNameCache.count, 0);
  EXPECT_EQ(UserNameCache.capacity, 64);
  SaveUserNames();
  EXPECT_EQ(dir.ReadFile("data/misc/usr.bin"), "") << "an empty cache is not written";

  AddUserName(77, "racer");
  ASSERT_EQ(SaveUserNames(), 1);
  EXPECT_EQ(dir.ReadFile("data/misc/usr.bin"), File(1, Record(77, "racer")));
  LoadUserNames();
  // Loading leaves room for 64 new names beyond the records read, here 1 + 64.
  EXPECT_EQ(UserNameCache.capacity, 65);
  ASSERT_NE(FindUserName(77), nullptr);
  EXPECT_STREQ(FindUserName(77)->name, "racer");
  EXPECT_EQ(FindUserName(78), nullptr);
}

TEST_F(UserNames, NoNewNameLeavesTheFileUntouched) {
  dir.WriteFile("data/misc/usr.bin", File(1, Record(5, "five")));
  LoadUserNames();
  ASSERT_EQ(UserNameCache.count, 1);
  // Changed behind the cache's back: a save without a new name must not
  // write over it.
  dir.WriteFile("data/misc/usr.bin", File(1, Record(6, "six")));
  SaveUserNames();
  EXPECT_EQ(dir.ReadFile("data/misc/usr.bin"), File(1, Record(6, "six")));
}

TEST_F(UserNames, TheSixtyFourthNewNameSavesAndReloadsAtOnce) {
  dir.WriteFile("data/misc/usr.bin", File(2, Record(10, "ten") + Record(20, "twenty")));
  LoadUserNames();
  ASSERT_EQ(UserNameCache.capacity, 66);
  // 2 + 63 = 65 names leave one of the 66 places free, so nothing is written yet. The next name
  // fills the cache, which saves all 66 and reloads with 64 new places.
  for (int i = 0; i < 63; ++i) AddUserName(100 + i, "someone");
  EXPECT_EQ(dir.ReadFile("data/misc/usr.bin").size(), 16u + 2 * 32) << "not yet saved";
  AddUserName(15, "fifteen");
  EXPECT_EQ(dir.ReadFile("data/misc/usr.bin").size(), 16u + 66 * 32);
  EXPECT_EQ(UserNameCache.count, 66);
  EXPECT_EQ(UserNameCache.capacity, 66 + 64);
  ASSERT_NE(FindUserName(15), nullptr);
  EXPECT_STREQ(FindUserName(15)->name, "fifteen");
  EXPECT_EQ(UserNameCache.records[1].id, 15u) << "kept in id order";
}

TEST_F(UserNames, IdsAreOrderedAsSignedNumbers) {
  LoadUserNames();
  AddUserName(1, "one");
  // As a signed number this id is -2147483647, so it sorts before 1. A search must use the same
  // order to find it.
  AddUserName(0x80000001u, "top bit");
  AddUserName(1, "one again");  // after the equal id
  ASSERT_EQ(UserNameCache.count, 3);
  EXPECT_EQ(UserNameCache.records[0].id, 0x80000001u);
  EXPECT_STREQ(UserNameCache.records[2].name, "one again");
  ASSERT_NE(FindUserName(0x80000001u), nullptr);
  EXPECT_STREQ(FindUserName(0x80000001u)->name, "top bit");
}

TEST_F(UserNames, ADamagedFileGivesAnEmptyCacheAndLongNamesAreCut) {
  struct Case {
    const char* what;
    std::string file;
  };
  // The second count checks for overflow: 0xFFFFFFF0 records of 32 bytes would wrap to 0xFFFFFE00
  // in 32 bits, which is -512 when signed and would pass a simple size check.
  const Case damaged[] = {
      {"a count past the records held", File(3, Record(1, "a") + Record(2, "b"))},
      {"a count near 2^32", File(0xFFFFFFF0u, Record(1, "a"))},
      {"a body cut inside the head", std::string("ZOVUSR", 6) + '\0' + '\0' + Word(1)},
      {"a later version", std::string("ZOVUSR", 6) + '\0' + '\1' + Word(0) + Word(0)},
  };
  for (const Case& c : damaged) {
    dir.WriteFile("data/misc/usr.bin", c.file);
    LoadUserNames();
    EXPECT_EQ(UserNameCache.count, 0) << c.what;
    EXPECT_EQ(UserNameCache.capacity, 64) << c.what;
  }
  // The name fills all 24 bytes and has no ending zero. Loading must put one in the last byte,
  // which leaves 23 letters.
  dir.WriteFile("data/misc/usr.bin", File(1, Word(9) + Word(0) + std::string(24, 'x')));
  LoadUserNames();
  ASSERT_NE(FindUserName(9), nullptr);
  EXPECT_EQ(std::string(FindUserName(9)->name), std::string(23, 'x'));
}

TEST_F(UserNames, AFullCacheThatCannotBeWrittenKeepsItsNames) {
  TempFolder elsewhere;  // no data\misc folder: the file cannot be created
  LoadUserNames();
  // The 64th name fills the cache and starts a save, which fails. Reloading would then lose every
  // name, so the capacity grows by 64 instead.
  for (int i = 0; i < 64; ++i) AddUserName(i + 1, "kept");
  EXPECT_EQ(UserNameCache.count, 64);
  EXPECT_EQ(UserNameCache.capacity, 128);
  EXPECT_NE(FindUserName(1), nullptr);
  EXPECT_NE(FindUserName(64), nullptr);
}

}  // namespace
