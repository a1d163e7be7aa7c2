/*
 * Checks file access with backslash paths relative to the current folder: making and deleting,
 * wildcard matching, and listing files with size and last write time.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/temp_folder.h"

TEST(Files, BackslashPathsReachTheFileSystem) {
  TempFolder dir;
  ASSERT_EQ(CreateFolder("data"), 1);
  ASSERT_EQ(CreateFolder("data\\misc"), 1);
  EXPECT_EQ(CreateFolder("data\\misc"), 1);  // already there
  FILE* f = OpenFile("data\\misc\\cfg.clb", "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(FolderExists("data/misc"));
  EXPECT_EQ(DeleteFileA("data\\misc\\cfg.clb"), 1);
  // A second delete finds nothing and answers 0.
  EXPECT_EQ(DeleteFileA("data\\misc\\cfg.clb"), 0);
}

TEST(Files, WildcardsMatchLikeTheFinder) {
  // Matching respects case and has to use up the whole name, and *.* asks for a real dot, so noext
  // does not match.
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "anything.txt", true},       {"*.spr", "race.spr", true},
      {"*.spr", "race.SPR", false},      {"?.x", "a.x", true},
      {"?.x", "ab.x", false},            {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYY", false},        {"*.*", "noext", false},
      {"BL_*_*.knw", "BL_1_fwd.knw", true},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Files, FindListsMatchingFilesWithTheirTimes) {
  TempFolder dir;
  dir.WriteFile("data/spr/a.spr", "1");
  dir.WriteFile("data/spr/b.spr", "22");
  dir.WriteFile("data/spr/c.txt", "333");
  // A folder whose name fits the pattern; the count of 2 below shows that only files are listed.
  CreateFolder("data\\spr\\sub.spr");
  FILETIME when = FileTimeFromUnix(1105279509);  // 9 January 2005 14:05:09 UTC
  ASSERT_EQ(SetFileLastWrite("data\\spr\\b.spr", when), 1);

  auto found = FindFiles("data\\spr\\*.spr");
  // The listing's order is not relied on, so it is sorted by name before the entries are picked by
  // position.
  std::sort(found.begin(), found.end(), [](const FoundFile& x, const FoundFile& y) { return x.name < y.name; });
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "a.spr");
  EXPECT_EQ(found[1].name, "b.spr");
  EXPECT_EQ(found[1].size, 2u);
  SYSTEMTIME st;
  ASSERT_EQ(FileTimeToSystemTime(&found[1].lastWrite, &st), 1);
  EXPECT_EQ(st.wYear, 2005);
  EXPECT_EQ(st.wMonth, 1);
  EXPECT_EQ(st.wDay, 9);
  EXPECT_EQ(st.wHour, 14);
  EXPECT_EQ(st.wMinute, 5);
  EXPECT_EQ(st.wSecond, 9);
  EXPECT_TRUE(FindFiles("data\\nowhere\\*").empty());
}
