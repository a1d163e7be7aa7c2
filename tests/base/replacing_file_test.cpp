#include "base/replacing_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_folder.h"

TEST(ReplacingFile, ACompleteWriteReplacesTheOldFileAndAFailedOneLeavesIt) {
  TempFolder dir;
  dir.WriteFile("data/misc/x.bin", "old");
  ReplacingFile out;
  ASSERT_EQ(BeginReplacingFile(&out, nullptr, "data\\misc\\x.bin", "ZOVTST", 0, 247), 1);
  WriteInt(&out.file, 7);
  EXPECT_EQ(dir.ReadFile("data/misc/x.bin"), "old");  // untouched while writing
  ASSERT_EQ(FinishReplacingFile(&out), 1);
  EXPECT_EQ(dir.ReadFile("data/misc/x.bin").size(), 8u + 4u);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/data/misc/x.bin.tmp"));

  // A target that cannot be replaced (a non-empty folder of that name): the
  // temporary file goes, the folder stays.
  dir.WriteFile("data/misc/held/keep", "k");
  ReplacingFile blocked;
  ASSERT_EQ(BeginReplacingFile(&blocked, nullptr, "data\\misc\\held", "ZOVTST", 0, 247), 1);
  EXPECT_EQ(FinishReplacingFile(&blocked), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/data/misc/held.tmp"));
  EXPECT_EQ(dir.ReadFile("data/misc/held/keep"), "k");

  // No folder to write in: nothing is opened.
  ReplacingFile nowhere;
  EXPECT_EQ(BeginReplacingFile(&nowhere, nullptr, "missing\\x.bin", "ZOVTST", 0, 247), 0);
  EXPECT_EQ(FinishReplacingFile(&nowhere), 0);
}
