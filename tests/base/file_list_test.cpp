/*
 * Runs FileList on real files: a test creates them under data/ in a TempFolder, calls Scan with a
 * pattern, a sort mode and a name length, then looks at the entries. Scan returns 1 when something
 * matched and -1 when nothing did. Find returns the number of entries whether or not it succeeds
 * and leaves its answer in foundIndex, where -1 means no match. Paths are relative, so the
 * TempFolder must exist before the first file or scan.
 */
#include "base/file_list.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

// Seconds since 1970 of a calendar time in UTC.
int64_t UtcSeconds(int year, int month, int day, int hour, int minute, int second) {
  // tm counts years from 1900 and months from 0, so 9 January 2005 is stored as 105, 0, 9. timegm
  // reads the fields as UTC, whereas mktime would apply the local time zone and shift the result.
  std::tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return static_cast<int64_t>(timegm(&t));
}

// Writes data/<name> last written at the given seconds since 1970.
void MakeFile(const TempFolder& dir, const std::string& name, int64_t seconds) {
  // The file is written before its time is set, because writing stamps it with the current time. A
  // failed ASSERT leaves only this helper, and the calling test goes on.
  dir.WriteFile("data/" + name, "x");
  ASSERT_EQ(SetFileLastWrite(("data/" + name).c_str(), FileTimeFromUnix(seconds)), 1);
}

// Copies the names in list order, so that one comparison checks count, order and spelling.
std::vector<std::string> Names(const FileList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.count; ++i) names.push_back(list.entries[i].name);
  return names;
}

constexpr int64_t T0 = 1'600'000'000;

}  // namespace

TEST(FileList, PatternThatMatchesNothingLeavesTheListEmpty) {
  TempFolder dir;
  MakeFile(dir, "one.spr", T0);
  FileList list;
  // The list is filled and searched first, so that the failing scan has old entries and an old
  // foundIndex to clear.
  ASSERT_EQ(list.Scan("data\\*.spr", 0, 32), 1);
  ASSERT_EQ(list.Find("one"), 1);
  EXPECT_EQ(list.foundIndex, 0);

  EXPECT_EQ(list.Scan("data\\*.mpr", 1, 16), -1);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.foundIndex, -1);
  EXPECT_EQ(list.entries, nullptr);
  EXPECT_EQ(list.maxNameLength, 16);
  EXPECT_EQ(list.Scan("nowhere\\*", 0, 16), -1) << "a missing folder matches nothing";
}

TEST(FileList, ExtensionIsDroppedUnlessThePatternEndsInAStar) {
  TempFolder dir;
  MakeFile(dir, "Track.A.xyz", T0);
  MakeFile(dir, "plain", T0);
  FileList list;
  ASSERT_EQ(list.Scan("data\\*.xyz", 0, 32), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Track.A"}));
  ASSERT_EQ(list.Scan("data\\*", 0, 32), 1);
  // "plain" comes before "Track" only when case is ignored, since a capital T has the lower
  // character code.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"plain", "Track.A.xyz"}));
  // The question mark stands for the dot here, and the final star keeps the extension.
  ASSERT_EQ(list.Scan("data\\Track?A*", 0, 32), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Track.A.xyz"}));
  ASSERT_EQ(list.Scan("data\\pla?n", 0, 32), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"plain"})) << "no dot, nothing dropped";
}

TEST(FileList, LongNamesAreCutTo63Characters) {
  TempFolder dir;
  // The 70 n's are cut before their extension begins. The other name has 66 characters, and its
  // first 63 end in ".x.".
  std::string stem(70, 'n');
  MakeFile(dir, stem + ".rpl", T0);
  MakeFile(dir, std::string(60, 'm') + ".x.rpl", T0);
  FileList list;
  ASSERT_EQ(list.Scan("data\\*", 0, 32), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{std::string(60, 'm') + ".x.", std::string(63, 'n')}));
  ASSERT_EQ(list.Scan("data\\*.rpl", 0, 32), 1);
  // The dot is looked for in the cut text, so the first name loses ".x."
  // and the second, whose extension was cut off, keeps all 63 characters.
  EXPECT_EQ(Names(list), (std::vector<std::string>{std::string(60, 'm') + ".x", std::string(63, 'n')}));
}

TEST(FileList, SortsByNameWithoutCaseOrNewestFirst) {
  TempFolder dir;
  MakeFile(dir, "b.set", T0 + 30);
  MakeFile(dir, "A.set", T0 + 10);
  MakeFile(dir, "c.set", T0 + 20);
  MakeFile(dir, "_x.set", T0);
  FileList list;
  ASSERT_EQ(list.Scan("data\\*.set", 0, 32), 1);
  EXPECT_EQ(list.sortMode, 0);
  // The underscore lies between capitals and small letters in ASCII, so "_x" comes before "A" only
  // if names are compared in lower case.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"_x", "A", "b", "c"}));
  ASSERT_EQ(list.Scan("data\\*.set", 1, 32), 1);
  EXPECT_EQ(list.sortMode, 1);
  // The offsets 30, 20, 10 and 0 give b, c, A, _x, an order that differs from the one by name.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "c", "A", "_x"}));
  for (int i = 1; i < list.count; ++i)
    EXPECT_GE(CompareFileTime(&list.entries[i - 1].lastWrite, &list.entries[i].lastWrite), 0);
}

TEST(FileList, TimeAndDateTextsAreUtc) {
  // Numbers are not padded, except for the year, which keeps two digits: 14:05:09 on 9 January
  // 2005 reads "14:5.9" and "9/1/05".
  struct Case {
    int64_t seconds;
    const char* timeText;
    const char* dateText;
  } cases[] = {
      {UtcSeconds(2005, 1, 9, 14, 5, 9), "14:5.9", "9/1/05"},
      {UtcSeconds(2004, 3, 5, 0, 0, 0), "0:0.0", "5/3/04"},
      {UtcSeconds(2019, 12, 31, 23, 59, 58), "23:59.58", "31/12/19"},
      {UtcSeconds(2000, 2, 29, 12, 30, 0), "12:30.0", "29/2/00"},
      {UtcSeconds(2010, 7, 1, 1, 2, 3), "1:2.3", "1/7/10"},
  };
  for (const Case& c : cases) {
    TempFolder dir;
    MakeFile(dir, "lap.raf", c.seconds);
    FileList list;
    ASSERT_EQ(list.Scan("data\\*.raf", 0, 32), 1);
    ASSERT_EQ(list.count, 1);
    EXPECT_STREQ(list.entries[0].timeText, c.timeText);
    EXPECT_STREQ(list.entries[0].dateText, c.dateText);
    EXPECT_EQ(UnixFromFileTime(list.entries[0].lastWrite), c.seconds);
  }
}

TEST(FileList, FindComparesTheStemWithoutCase) {
  TempFolder dir;
  MakeFile(dir, "blue.rpl", T0);
  MakeFile(dir, "Blue.rpl", T0);
  MakeFile(dir, "red.rpl", T0);
  FileList list;
  ASSERT_EQ(list.Scan("data\\*.rpl", 0, 32), 1);
  // Three entries need a file system that tells blue.rpl from Blue.rpl.
  ASSERT_EQ(list.count, 3);
  // The result 3 is the entry count, the same as for "green" below. The two blues sort ahead of
  // red, which therefore has index 2.
  EXPECT_EQ(list.Find("RED.rpl"), 3);
  EXPECT_EQ(list.foundIndex, 2);
  EXPECT_EQ(list.Find("Blue.rpl"), 3);
  EXPECT_EQ(list.foundIndex, 1) << "the last of the two matches wins";
  EXPECT_EQ(list.Find("green"), 3);
  EXPECT_EQ(list.foundIndex, -1);

  ASSERT_EQ(list.Scan("data\\*", 0, 32), 1);
  EXPECT_EQ(list.foundIndex, -1) << "a scan forgets the last find";
  list.Find("Blue");
  EXPECT_EQ(list.foundIndex, -1) << "entries listed under '*' keep their extension";
}

TEST(FileList, FindWorksOnEntriesFilledByHand) {
  FileList list;
  EXPECT_EQ(list.Find("any"), 0);
  EXPECT_EQ(list.foundIndex, -1);
  const char* names[] = {"Chase", "High", "TV"};
  list.entries = new FileEntry[3]();
  list.count = 3;
  for (int i = 0; i < 3; ++i) std::snprintf(list.entries[i].name, FILE_ENTRY_NAME_SIZE, "%s", names[i]);
  // Dropping the extension leaves "tv", which matches "TV" without regard to case.
  list.Find("tv.cvw");
  EXPECT_EQ(list.foundIndex, 2);
  std::string longName(80, 'q');
  std::snprintf(list.entries[1].name, FILE_ENTRY_NAME_SIZE, "%s", longName.c_str());
  list.Find(longName.c_str());
  EXPECT_EQ(list.foundIndex, 1) << "the stem is cut to 63 characters like the entry";
  list.Clear();
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.entries, nullptr);
  EXPECT_EQ(list.foundIndex, -1);
}
