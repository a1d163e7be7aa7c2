/*
 * Writes through the debug log functions and reads deb.log back from a temporary folder. Ordinary
 * lines lose their colour codes and are appended, while a fatal error is logged unchanged and also
 * raises a message box.
 */
#include "base/debug_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/message_box.h"
#include "support/temp_folder.h"

TEST(DebugLog, LinesAreAppendedWithColourCodesRemoved) {
  TempFolder dir;
  // A code is a caret and a digit from 0 to 8. In "^^1x" the first caret has no digit after it and
  // stays, then "^1" goes.
  struct Case {
    const char* text;
    const char* logged;
  } cases[] = {
      {"^1first ^8second", "first second"},
      {"keep ^9 nine", "keep ^9 nine"},
      {"caret at end^", "caret at end^"},
      {"^0^1^2^3^4^5^6^7^8", ""},
      {"^^1x", "^x"},
  };
  std::string expected;
  for (const Case& c : cases) {
    WriteDebugLog(c.text);
    expected += std::string(c.logged) + "\n";
  }
  EXPECT_EQ(dir.ReadFile("deb.log"), expected);
}

TEST(DebugLog, DeleteStartsAnEmptyLog) {
  TempFolder dir;
  DeleteDebugLog();  // missing file: no error
  WriteDebugLog("old run");
  DeleteDebugLog();
  WriteDebugLog("read config");
  EXPECT_EQ(dir.ReadFile("deb.log"), "read config\n");
}

TEST(DebugLog, FormattedLineIsCutTo255Characters) {
  TempFolder dir;
  std::string longText(1000, 'x');
  // "maxtexsize 2048, " takes 17 characters, so 238 of the 1000 x's fit.
  WriteDebugLogf("maxtexsize %d, %s", 2048, longText.c_str());
  std::string log = dir.ReadFile("deb.log");
  ASSERT_EQ(log.size(), 256u);  // 255 characters and the newline
  EXPECT_EQ(log.substr(0, 16), "maxtexsize 2048,");
}

TEST(DebugLog, FatalErrorKeepsColourCodesAndShowsTheBox) {
  TempFolder dir;
  SetMessageBoxSilent(true);
  // Only the difference is checked, since earlier tests may have raised boxes.
  int before = MessageBoxCount();
  FatalError("^1Could not create window");
  EXPECT_EQ(dir.ReadFile("deb.log"), "^1Could not create window\n");
  EXPECT_EQ(MessageBoxCount(), before + 1);
  EXPECT_STREQ(LastMessageBoxText(), "^1Could not create window");
  SetMessageBoxSilent(false);
}
