// The file picker over real folders: its rows, paging, sorting, the
// highlighted name and the refusal of names that are too long.
#include "ui/file_picker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/message_list.h"
#include "support/dialog_test_support.h"
#include "platform/files.h"
#include "support/temp_folder.h"

using namespace dialog_test;

namespace {

// The name is copied so that it can be checked after the picker has been freed.
struct Pick {
  Screen* parent;
  std::string name;
  int index;
};
std::vector<Pick> picks;
void Record(Screen* parent, const char* name, int index) { picks.push_back({parent, name, index}); }

class FilePickers : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInterface();
    ClearMessages();
    picks.clear();
    InitScreen(&host.head, nullptr, HostUpdate, HandleDefaultKeys);
    SetActiveScreen(&host.head);
  }
  void TearDown() override {
    // Lets a picker still open free itself.
    if (host.head.child) {
      // Clearing alive only marks the picker. The frame after it does the freeing and must run
      // before EndInterface.
      host.head.child->alive = 0;
      Frame(&host.head);
    }
    ClearMessages();
    EndInterface();
  }
  // data/set/<name>.set last written at the given minute of a day.
  void MakeSetup(const std::string& name, int minute) {
    folder.WriteFile("data/set/" + name + ".set", "s");
    FILETIME t;
    // A FILETIME counts units of 100 nanoseconds, so seconds are multiplied by ten million and
    // split into two 32-bit halves. Setting the times a minute apart fixes the date order, however
    // quickly the files are written.
    uint64_t ticks = (13000000000ull + minute * 60ull) * 10000000ull;
    t.dwLowDateTime = static_cast<uint32_t>(ticks);
    t.dwHighDateTime = static_cast<uint32_t>(ticks >> 32);
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_EQ(SetFileLastWrite(("data/set/" + name + ".set").c_str(), t), 1);
  }
  FilePicker* Open(int maxNameLength = 32, const char* preselected = nullptr) {
    Screen* s = CreateFilePicker(&host.head, Record, "data\\set\\*.set", "Load setup", maxNameLength, preselected);
    OpenChildScreen(&host.head, s);
    // The picker adds its rows when its parent's frame runs, so they can be looked up as soon as
    // this returns.
    Frame(&host.head);
    // The cast relies on the Screen being at the very start of FilePicker.
    return reinterpret_cast<FilePicker*>(s);
  }
  // The name rows of the last frame, top to bottom.
  std::vector<Button> NameRows() {
    std::vector<Button> rows;
    // The sort buttons are plain buttons too, so the callback tells the name rows apart.
    for (const Button& b : ButtonsOfKind(BUTTON_PLAIN))
      if (b.callback == PickFile) rows.push_back(b);
    return rows;
  }
  static std::string Text(const Button& b) { return b.text.Ptr<const char>(); }
  TempFolder folder;
  HostScreen host;
};

// The list shows 30 rows of 0.06 from -0.85 down to 0.95, so 31 names are the fewest that need a
// bar. The first row can then be only 0 or 1.
TEST_F(FilePickers, ThirtyOneNamesGetAScrollBarAndPageByOne) {
  for (int i = 0; i < 31; i++) {
    char name[16];
    std::snprintf(name, sizeof name, "s%02d", i);
    // The minute rises with the number, so the newest file, s30, comes first and s00 last.
    MakeSetup(name, i);
  }
  FilePicker* p = Open();
  EXPECT_EQ(ActiveScreen, &p->head);
  std::vector<Button> rows = NameRows();
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(Text(rows[0]), "s30") << "newest first";
  EXPECT_FLOAT_EQ(rows[0].y0, -0.85f);
  EXPECT_NEAR(rows[29].y1, -0.85f + 30 * 0.06f, 1e-5f);
  ASSERT_EQ(ButtonsOfKind(BUTTON_SCROLL_DOWN).size(), 1u);
  const Button* date = ButtonAt(0.75f, -0.85f);
  ASSERT_NE(date, nullptr);
  EXPECT_FLOAT_EQ(date->x1, 0.92f) << "the date column makes room for the bar";
  // Three clicks but one possible step: the first row stops at 31 - 30 = 1.
  for (int i = 0; i < 3; i++) ClickButton(ButtonsOfKind(BUTTON_SCROLL_DOWN)[0]);
  EXPECT_EQ(p->firstRow, 1);
  Frame(&host.head);
  EXPECT_EQ(Text(NameRows()[0]), "s29");
  EXPECT_EQ(Text(NameRows()[29]), "s00");
  p->firstRow = 9;  // a stale first row is held within the list
  Frame(&host.head);
  EXPECT_EQ(p->firstRow, 1);
}

TEST_F(FilePickers, TheSortButtonsRescanAndShowTheActiveSort) {
  MakeSetup("beta", 1);
  MakeSetup("alpha", 2);
  MakeSetup("gamma", 3);
  Open();
  auto names = [&] {
    std::vector<std::string> n;
    for (const Button& b : NameRows()) n.push_back(Text(b));
    return n;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"gamma", "alpha", "beta"}));
  // These point into the button list, which the next frame builds anew, so the colours are checked
  // before the click and the button is looked up again afterwards.
  const Button* byName = ButtonAt(0.2f, -0.95f);
  const Button* byDate = ButtonAt(0.75f, -0.95f);
  ASSERT_TRUE(byName && byDate);
  EXPECT_EQ(Text(*byName), "name");
  EXPECT_EQ(Text(*byDate), "date");
  EXPECT_TRUE(SameColour(byDate->colour, 255, 255, 160));
  EXPECT_TRUE(SameColour(byName->colour, 200, 200, 200));
  ClickButton(*byName);
  Frame(&host.head);
  EXPECT_EQ(names(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_TRUE(SameColour(ButtonAt(0.2f, -0.95f)->colour, 255, 255, 160));
  // Three names need no bar, so the date column reaches 0.95 instead of stopping at 0.92.
  EXPECT_EQ(ButtonsOfKind(BUTTON_SCROLL_DOWN).size(), 0u);
  EXPECT_FLOAT_EQ(ButtonAt(0.75f, -0.85f)->x1, 0.95f);
}

TEST_F(FilePickers, OnlyAPreselectedNameInTheFolderIsHighlighted) {
  MakeSetup("oval", 1);
  MakeSetup("hill", 2);
  // The first name differs from the file in case and carries the extension, and still has to
  // match. The second is not in the folder and must highlight nothing.
  struct Case {
    const char* preselected;
    const char* highlighted;
  } cases[] = {{"OVAL.set", "oval"}, {"valley", nullptr}, {nullptr, nullptr}};
  for (const Case& c : cases) {
    Open(32, c.preselected);
    int yellow = 0;
    for (const Button& b : NameRows()) {
      if (SameColour(b.colour, 255, 255, 160)) {
        yellow++;
        EXPECT_EQ(Text(b), c.highlighted);
      } else {
        EXPECT_TRUE(SameColour(b.colour, 200, 200, 200));
      }
    }
    EXPECT_EQ(yellow, c.highlighted ? 1 : 0) << (c.preselected ? c.preselected : "none");
    Key(27);
    // The closed picker stays the host's child until this frame, which has to run before the next
    // case opens another.
    Frame(&host.head);
    EXPECT_EQ(host.head.child, nullptr);
  }
  EXPECT_TRUE(picks.empty()) << "closing chooses nothing";
}

// A name must be shorter than the limit: with 6, the six letters of abcdef are refused and the
// five of abcde accepted. The later time puts abcde in row 0.
TEST_F(FilePickers, ANameAsLongAsTheMaximumIsRefused) {
  MakeSetup("abcdef", 1);
  MakeSetup("abcde", 2);
  FilePicker* p = Open(6);
  std::vector<Button> rows = NameRows();
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(Text(rows[1]), "abcdef");
  ClickButton(rows[1]);
  EXPECT_TRUE(picks.empty());
  ASSERT_GT(Messages.count, 0);
  EXPECT_STREQ(Messages.visible[Messages.count - 1].text, "Name is too long");
  EXPECT_EQ(ActiveScreen, &p->head);
  EXPECT_EQ(p->head.alive, 1);
  // The refusal left the picker open, and the rows are copies, so the other name can be clicked
  // without a new frame.
  ClickButton(rows[0]);
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].name, "abcde");
  EXPECT_EQ(picks[0].index, 0);
  EXPECT_EQ(picks[0].parent, &host.head);
  // The host is active again at once, while the picker remains its child until the next frame.
  EXPECT_EQ(ActiveScreen, &host.head);
  Frame(&host.head);
  EXPECT_EQ(host.head.child, nullptr) << "the closed picker frees itself";
}

TEST_F(FilePickers, AnEmptyFolderShowsOnlyTheSortButtonsAndBack) {
  // The folder has to exist but hold no files, so the scan succeeds and finds nothing.
  CreateFolder("data");
  CreateFolder("data\\set");
  Open();
  EXPECT_TRUE(NameRows().empty());
  std::vector<Button> plain = ButtonsOfKind(BUTTON_PLAIN);
  EXPECT_EQ(plain.size(), 2u);
  std::vector<Button> back = ButtonsOfKind(BUTTON_CLICK);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(Text(back[0]), "back");
  ClickButton(back[0]);
  EXPECT_EQ(ActiveScreen, &host.head);
  EXPECT_TRUE(picks.empty());
}

}  // namespace
