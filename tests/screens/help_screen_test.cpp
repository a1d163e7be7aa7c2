// The help screen: the section found in the language's help file or the
// plain one, its lines wrapped into the page, the page drawn with its title,
// and the OK button and keys that close it.
#include "screens/help_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "base/config.h"
#include "base/language.h"
#include "support/dialog_test_support.h"
#include "support/temp_folder.h"
#include "ui/control_rows.h"

namespace {

using dialog_test::ButtonsOfKind;

// Writes small help files under data/misc, opens the help screen on a section of them and compares
// the lines it holds or the buttons it draws. Page does the first: it opens the screen on a host
// of its own, copies the lines out and closes it again, while the last test keeps the screen open
// and reads the global Buttons after a frame. The file that is searched depends on the global
// CfgLanguage, so a test sets that before it opens the screen, and TearDown puts the saved value
// back.
class HelpText : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    dialog_test::ResetInterface();
    std::filesystem::create_directories("data/misc");
    saved_ = CfgLanguage;
  }
  void TearDown() override {
    CopyLanguage(saved_.c_str());
    dialog_test::EndInterface();
  }
  // snprintf cuts a name that does not fit and still ends it with a zero. An empty name stands for
  // no language.
  static void CopyLanguage(const char* name) { std::snprintf(CfgLanguage, sizeof CfgLanguage, "%s", name); }

  // The lines of the section as the help screen fills them (the screen is
  // closed again).
  static std::vector<std::string> Page(const char* section, int noOk = 0) {
    dialog_test::HostScreen host{};
    InitScreen(&host.head, nullptr, dialog_test::HostUpdate, HandleDefaultKeys);
    Screen* s = OpenChildScreen(&host.head, CreateHelpScreen(&host.head, "Title", section, noOk));
    std::vector<std::string> lines;
    // The screen is handed out as a pointer to its head, so the cast relies on the head lying at
    // the start of HelpScreen.
    const HelpScreen* help = reinterpret_cast<const HelpScreen*>(s);
    // The lines are copied as strings while the screen is open, so the result does not depend on
    // it after the close.
    for (const auto& line : help->lines) lines.emplace_back(line);
    CloseScreen(s);
    // The host is a local, so the frame that drops its closed child has to run before the return.
    dialog_test::Frame(&host.head);
    return lines;
  }

  TempFolder folder_;
  std::string saved_;
};

TEST_F(HelpText, LinesAreCutAndWrappedIntoThePage) {
  const std::string x100(100, 'x');
  // The space is the 91st character and "bcdefgh" takes the 92nd to the 98th. A plain cut at 95
  // would leave "bcde" behind, so the break goes back to the space, which stays on the first line.
  const std::string words = std::string(90, 'a') + " bcdefgh ijk";  // the 96th character is in "bcdefgh"
  std::string long18;
  for (int i = 1; i <= 20; ++i) long18 += "line " + std::to_string(i) + "\n";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> first;  // the page's first lines
    int used;                        // lines that hold text
  } cases[] = {
      {"100 characters without a space break after the 95th", x100 + "\n", {std::string(95, 'x'), "xxxxx"}, 2},
      {"a long line wraps after its last space", words + "\n",
       {std::string(90, 'a') + " ", "bcdefgh ijk"}, 2},
      {"CR is skipped and LF ends a line", "one\r\ntwo\r\n\r\nfour", {"one", "two", "", "four"}, 3},
      {"only 18 lines are shown", long18, {"line 1", "line 2"}, 18},
      {"the section ends at the next backslash", "mine\n\\other\nnot mine", {"mine", ""}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The wanted section is the second one, and its heading ends in CR LF with an empty line after
    // it. Since the case's text is expected at index 0, neither of them may take up a line.
    folder_.WriteFile("data/misc/help.txt", "\\first\nskipped\n\\page\r\n\n" + c.text);
    const std::vector<std::string> lines = Page("page");
    // The page has a fixed number of lines and the unused ones are empty, so the size is the same
    // for a short text. The indexing below relies on it.
    ASSERT_EQ(lines.size(), static_cast<size_t>(HELP_LINES));
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_EQ(lines[i], c.first[i]) << i;
    int used = 0;
    for (const std::string& line : lines) used += !line.empty();
    EXPECT_EQ(used, c.used);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 95u);
  }
}

// The plain file stands in section by section: with "Deutsch" set, "tips" comes from the
// language's file and "other" from the plain one.
TEST_F(HelpText, TheLanguagesFileComesFirstAndThePlainOneStandsIn) {
  folder_.WriteFile("data/misc/help.txt", "\\tips\nplain tips\n\\other\nplain other\n");
  folder_.WriteFile("data/misc/help_Deutsch.txt", "\\tips\nDeutsche Tipps\n");
  struct Case {
    const char* language;
    const char* section;
    const char* firstLine;
  } cases[] = {
      {"", "tips", "plain tips"},
      {"Deutsch", "tips", "Deutsche Tipps"},
      {"Deutsch", "other", "plain other"},  // the language's file lacks it
      {"Klingon", "tips", "plain tips"},    // no file for the language
      {"Deutsch", "missing", ""},           // no file holds it: the title only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.section);
    CopyLanguage(c.language);
    EXPECT_EQ(Page(c.section)[0], c.firstLine);
  }
  // help_Deutsch.txt still exists, so the language is emptied as well; otherwise "tips" would be
  // found there.
  std::filesystem::remove("data/misc/help.txt");
  CopyLanguage("");
  EXPECT_EQ(Page("tips")[0], "") << "no help file at all";
}

TEST_F(HelpText, ThePageShowsItsTitleLinesAndOkUnlessAskedNotTo) {
  folder_.WriteFile("data/misc/help.txt", "\\page\nfirst line\nsecond line\n");
  for (int noOk : {0, 1}) {
    SCOPED_TRACE(noOk);
    dialog_test::HostScreen host{};
    InitScreen(&host.head, nullptr, dialog_test::HostUpdate, HandleDefaultKeys);
    Screen* s = OpenChildScreen(&host.head, CreateHelpScreen(&host.head, "Help title", "page", noOk));
    dialog_test::Frame(&host.head);
    bool title = false, first = false;
    for (int i = 0; i < Buttons.count; ++i) {
      const Button& b = Buttons.buttons[i];
      // A button may have no text, so the pointer is tested before strcmp reads it.
      if (b.text.Ptr<const char>() && std::strcmp(b.text.Ptr<const char>(), "Help title") == 0) title = true;
      if (b.text.Ptr<const char>() && std::strcmp(b.text.Ptr<const char>(), "first line") == 0) {
        first = true;
        EXPECT_FLOAT_EQ(b.y0, -0.7f);
        EXPECT_TRUE(dialog_test::SameColour(b.colour, 200, 200, 200));
      }
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(first);
    // Esc closes the page only when it has its OK button.
    dialog_test::Key(27);
    dialog_test::Frame(&host.head);
    EXPECT_EQ(host.head.child == nullptr, noOk == 0);
    // With noOk set the page is still open here, and it must be closed before its host goes out of
    // scope.
    if (host.head.child) {
      CloseScreen(s);
      dialog_test::Frame(&host.head);
    }
  }
}

}  // namespace
