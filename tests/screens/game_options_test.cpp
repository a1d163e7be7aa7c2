// The game options page under a plain parent screen, on the sample AI names
// and function-key messages: its cycle rows, the driver figure buttons, the
// switch between the two lists and what closing the page writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/config.h"
#include "ui/control_rows.h"
#include "support/dialog_test_support.h"
#include "app/frame_loop.h"
#include "base/language_texts.h"
#include "screens/option_pages.h"
#include "support/temp_folder.h"
#include "world/ai_names.h"
#include "world/fkey_messages.h"

using namespace dialog_test;

namespace {

// Edits the lists and cycle rows, then proves what was saved by putting the defaults into memory
// and loading the files again. The sample data is generated once into a suite folder, and each
// test works on copies in its own folder, because closing the page writes to the files. Buttons
// are looked up by position: the list begins at row 6, so entry i is in row 6 + i, with its value
// at -0.2 and the figure buttons at 0.25 and 0.35. A frame rebuilds the buttons, so one is run
// before a test looks for changes in them.
const char* const kNamesPath = "data\\misc\\drv.nam";
const char* const kMessagesPath = "data\\misc\\fkeys.msg";

class GameOptionsPage : public ::testing::Test {
 protected:
  // The sample data is written once; each test copies its two lists.
  static void SetUpTestSuite() {
    // The folder is created before the generator runs, because that writes to the current
    // directory.
    sample_ = new TempFolder;
    ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
  }
  static void TearDownTestSuite() {
    delete sample_;
    sample_ = nullptr;
  }

  void SetUp() override {
    folder_ = std::make_unique<TempFolder>();
    std::filesystem::create_directories("data/misc");
    for (const char* name : {"drv.nam", "fkeys.msg"})
      std::filesystem::copy_file(sample_->path() + "/data/misc/" + name, std::string("data/misc/") + name);
    ResetInterface();
    NoRender = 0;
    ReadConfig();
    LoadAiNames(kNamesPath);
    LoadFKeyMessages(kMessagesPath);
    InitScreen(&host_.head, nullptr, HostUpdate, HandleDefaultKeys);
    page_ = OpenChildScreen(&host_.head, CreateGameOptions(&host_.head));
    ASSERT_NE(page_, nullptr);
    Frame(&host_.head);
  }
  void TearDown() override {
    if (host_.head.child) {
      CloseScreen(host_.head.child);
      Frame(&host_.head);
    }
    EndInterface();
    // The folder goes last, since closing the page above still writes its files.
    folder_.reset();
  }

  static float RowY(int row) { return -0.65f + (row - 1) * 0.06f; }
  // The button at the start of the value column of a row.
  static const Button* Value(int row) { return ButtonAt(-0.2f, RowY(row)); }
  static const Button* Label(int row) { return ButtonAt(-0.65f, RowY(row)); }

  // Clears the text field of the row with backspaces and types the text.
  static void Retype(int row, int erase, const char* text) {
    const Button* field = Value(row);
    ASSERT_NE(field, nullptr) << "row " << row;
    ASSERT_EQ(field->kind, BUTTON_TEXT_FIELD);
    ClickButton(*field);
    // erase has to be the length of the old text, 12 for "Rui Saldanha"; with 0 the new text is
    // added to the end.
    for (int i = 0; i < erase; i++) Key('\b');
    Keys(text);
    Key('\r');
  }

  void ChooseList(int mode) {
    // The page has two choice buttons and no more; mode 0 is the driver names, mode 1 the
    // messages.
    std::vector<Button> choices = ButtonsOfKind(BUTTON_CHOICE);
    ASSERT_EQ(choices.size(), 2u);
    ClickButton(choices[mode]);
    Frame(&host_.head);
  }

  // Esc on the page, then the frame in which it saves and goes.
  void Leave() {
    Key(27);
    Frame(&host_.head);
    ASSERT_EQ(host_.head.child, nullptr);
    EXPECT_EQ(ActiveScreen, &host_.head);
  }

  static TempFolder* sample_;
  std::unique_ptr<TempFolder> folder_;
  HostScreen host_{};
  Screen* page_ = nullptr;
};

TempFolder* GameOptionsPage::sample_ = nullptr;

TEST_F(GameOptionsPage, ReplayAndRestartRowsCycleThroughTheirTexts) {
  struct Case {
    int row;
    int32_t* setting;
    int count;
    const char* label;
    const char* const* firstText;
  } cases[] = {{1, &CfgSPRAutoSave, 3, TXT_3a_sprsvopt, &TXT_3a_asavnono},
               {2, &CfgMPRAutoSave, 3, TXT_3a_mprsvopt, &TXT_3a_asavnono},
               {3, &CfgRaceStart, 4, TXT_3a_nonqracr, &TXT_3a_rs_fixed}};
  EXPECT_EQ(Label(4), nullptr) << "row 4 is empty";
  for (const Case& c : cases) {
    ASSERT_NE(Label(c.row), nullptr) << c.row;
    EXPECT_STREQ(Label(c.row)->text.Ptr<const char>(), c.label);
    *c.setting = 0;
    // With three texts the setting runs 1, 2, 0 and with four 1, 2, 3, 0, so the last click checks
    // the step back to the first text.
    for (int step = 1; step <= c.count; step++) {
      Frame(&host_.head);
      const Button* cycle = Value(c.row);
      ASSERT_NE(cycle, nullptr);
      ASSERT_EQ(cycle->kind, BUTTON_CYCLE);
      EXPECT_EQ(cycle->value.Ptr<int32_t>(), c.setting);
      EXPECT_EQ(cycle->a.Int(), c.count);
      // The table holds addresses of text variables, so its first entry is compared with such an
      // address and not with a string.
      EXPECT_EQ(cycle->text.Ptr<const char* const* const>()[0], c.firstText);
      ClickButton(*cycle);
      EXPECT_EQ(*c.setting, step % c.count) << "row " << c.row;
    }
  }
}

TEST_F(GameOptionsPage, FigureButtonsShowAndSetEachDriversFigure) {
  ASSERT_EQ(AiNames[0].figure, 1);  // the sample's first driver is a woman
  ASSERT_EQ(AiNames[1].figure, 0);
  for (int i = 0; i < AI_NAME_COUNT; i++) {
    const Button* field = Value(6 + i);
    ASSERT_NE(field, nullptr) << i;
    // The field edits the name in place, and its a carries the size of that array.
    EXPECT_EQ(field->value.Ptr<char>(), AiNames[i].name);
    EXPECT_EQ(field->a.Int(), AI_NAME_SIZE);
    EXPECT_EQ(std::string(Label(6 + i)->text.Ptr<const char>()), "AI driver " + std::to_string(i + 1) + " :");
  }
  auto expectShown = [](int entry) {
    const Button* man = ButtonAt(0.25f, RowY(6 + entry));
    const Button* woman = ButtonAt(0.35f, RowY(6 + entry));
    ASSERT_NE(man, nullptr);
    ASSERT_NE(woman, nullptr);
    EXPECT_STREQ(man->text.Ptr<const char>(), "man");
    EXPECT_STREQ(woman->text.Ptr<const char>(), "woman");
    bool isWoman = AiNames[entry].figure == 1;
    // The chosen figure is drawn in 255, 255, 160 and the other in 120, 150, 220, so both are
    // checked for either choice.
    EXPECT_TRUE(SameColour(isWoman ? woman->colour : man->colour, 255, 255, 160)) << entry;
    EXPECT_TRUE(SameColour(isWoman ? man->colour : woman->colour, 120, 150, 220)) << entry;
  };
  expectShown(0);
  expectShown(1);

  ClickButton(*ButtonAt(0.25f, RowY(6)));   // driver 1: man
  ClickButton(*ButtonAt(0.35f, RowY(17)));  // driver 12: woman
  EXPECT_EQ(AiNames[0].figure, 0);
  EXPECT_EQ(AiNames[11].figure, 1);
  EXPECT_EQ(AiNames[1].figure, 0) << "the others keep theirs";
  EXPECT_EQ(AiNames[3].figure, 1);
  Frame(&host_.head);
  expectShown(0);
  expectShown(11);
}

TEST_F(GameOptionsPage, LeavingGivesEveryDriverAPlateOfItsNameAndWritesBothLists) {
  Retype(8, 12, "Hannah Vorberg");  // driver 3, "Rui Saldanha"
  Frame(&host_.head);
  EXPECT_STREQ(AiNames[2].name, "Hannah Vorberg");
  EXPECT_STREQ(AiNames[2].plate, "RUI 03") << "the plate is made on leaving";
  CfgRaceStart = 3;
  Leave();

  // Overwrites the lists in memory, so that the values checked below can have come from the file
  // alone.
  SetDefaultAiNames();
  LoadAiNames(kNamesPath);
  struct Case {
    int entry;
    const char* name;
    const char* plate;
    int figure;
  } cases[] = {{2, "Hannah Vorberg", "HANNAH V", 0}, {0, "Ada Brenner", "ADA BREN", 1}, {4, "Jonas Vek", "JONAS VE", 0}};
  // A plate is the first eight characters of the name in capitals, so "Hannah Vorberg" gives
  // "HANNAH V". Entries 0 and 4 were not edited and get one too.
  for (const Case& c : cases) {
    EXPECT_STREQ(AiNames[c.entry].name, c.name);
    // Reads exactly eight characters, so the check does not depend on a zero after a full plate.
    EXPECT_EQ(std::string(AiNames[c.entry].plate, 8), c.plate);
    EXPECT_EQ(AiNames[c.entry].figure, c.figure);
  }
  SetDefaultFKeyMessages();
  LoadFKeyMessages(kMessagesPath);
  EXPECT_STREQ(FKeyMessages[0], "Hello") << "the messages file is written back";
  // The line end in the search text keeps a value such as 30 from matching.
  EXPECT_NE(folder_->ReadFile("cfg.txt").find("Race Start 3\n"), std::string::npos) << "the settings are saved";
}

TEST_F(GameOptionsPage, SwitchingListsKeepsTheEditsOfBoth) {
  Retype(6, 11, "Zoe");  // driver 1, "Ada Brenner"
  Frame(&host_.head);
  ChooseList(1);
  for (int i = 0; i < FKEY_MESSAGE_COUNT; i++) {
    const Button* field = Value(6 + i);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->value.Ptr<char>(), FKeyMessages[i]);
    EXPECT_EQ(field->a.Int(), FKEY_MESSAGE_SIZE);
    EXPECT_EQ(std::string(Label(6 + i)->text.Ptr<const char>()), "F" + std::to_string(i + 1) + " :");
  }
  EXPECT_EQ(ButtonAt(0.25f, RowY(6)), nullptr) << "no figure buttons beside the messages";
  Retype(10, 0, " indeed");  // F5, "Nice overtake"
  Frame(&host_.head);
  ChooseList(0);
  EXPECT_EQ(Value(6)->value.Ptr<char>(), AiNames[0].name);
  EXPECT_NE(ButtonAt(0.25f, RowY(6)), nullptr);
  // Switches to and fro once more without edits; a switch that reloaded a list from its file would
  // lose the text typed earlier.
  ChooseList(1);
  ChooseList(0);
  Leave();

  SetDefaultAiNames();
  SetDefaultFKeyMessages();
  LoadAiNames(kNamesPath);
  LoadFKeyMessages(kMessagesPath);
  EXPECT_STREQ(AiNames[0].name, "Zoe");
  EXPECT_EQ(std::string(AiNames[0].plate, 3), "ZOE");
  // A name shorter than eight characters leaves a plate ended by a zero, here after three.
  EXPECT_EQ(AiNames[0].plate[3], 0);
  EXPECT_STREQ(FKeyMessages[4], "Nice overtake indeed");
  EXPECT_STREQ(FKeyMessages[5], "Good race");
}

}  // namespace
