// The first-start sequence under a plain host screen, in a copy of the
// generated data: its four steps with their buttons, back and on, the tips
// page, GO into the main menu with the settings saved, and "exit" out
// through the credits.
#include "screens/first_start.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/startup.h"
#include "base/config.h"
#include "base/language.h"
#include "base/language_texts.h"
#include "base/game_clock.h"
#include "screens/garage.h"
#include "screens/help_screen.h"
#include "screens/main_menu.h"
#include "support/dialog_test_support.h"
#include "support/temp_folder.h"
#include "world/world.h"

namespace {

// Runs the sequence as a child of a host screen and steps through it by pressing buttons found by
// their text. The sequence holds the step number and has the current step's own screen as its
// child, so the chain is host, sequence, step screen. A press takes effect over the frames that
// follow it, which is why the helper runs them before the test looks at the step, the garage or
// the menu.
class FirstStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system((std::string(DROVENTA_MKDATA) + " . > /dev/null").c_str()), 0);
    BindLanguageSlots();
    dialog_test::ResetInterface();
    NoRender = 0;
    FrameMs = 20;
    // Starts at 1 so that the 0 found after GO must have been set on the way.
    CfgRunWelcome = 1;
    CfgLanguage[0] = 0;
    std::strcpy(PlayerChoice.selectedCar, "ARC");
    InitScreen(&host.head, nullptr, dialog_test::HostUpdate, HandleDefaultKeys);
    SetActiveScreen(&host.head);
    sequence = OpenChildScreen(&host.head, CreateFirstStart(&host.head));
    ASSERT_NE(sequence, nullptr);
    Frame();
  }
  void TearDown() override {
    // Screens are closed from the innermost outwards, one a frame; the limit of ten rounds stops a
    // screen that stays open from hanging the test.
    for (int i = 0; i < 10 && host.head.child; ++i) {
      Screen* top = &host.head;
      while (top->child) top = top->child;
      CloseScreen(top);
      Frame();
    }
    CurrentMainMenu = nullptr;
    delete CurrentWorld;
    CurrentWorld = nullptr;
    dialog_test::EndInterface();
  }
  void Frame() { dialog_test::Frame(&host.head); }
  static const Button* Find(const char* text) {
    // Searches from the end, so with equal texts the button added last is found. Entries without a
    // callback are passed over, so a mere label does not match.
    for (int i = Buttons.count - 1; i >= 0; --i) {
      const char* t = Buttons.buttons[i].text.Ptr<const char>();
      if (Buttons.buttons[i].callback && t && std::strcmp(t, text) == 0) return &Buttons.buttons[i];
    }
    return nullptr;
  }
  // Clicks the button with the text and runs the frames that apply it.
  void Press(const char* text) {
    const Button* b = Find(text);
    ASSERT_NE(b, nullptr) << text;
    dialog_test::ClickButton(*b);
    Frame();
    Frame();
  }
  // The cast needs the Screen to be the first member of FirstStartSequence.
  int Step() const { return reinterpret_cast<FirstStartSequence*>(sequence)->step; }

  TempFolder folder;
  dialog_test::HostScreen host;
  Screen* sequence = nullptr;
};

TEST_F(FirstStart, FourStepsLeadToTheMainMenuAndSaveTheSettings) {
  struct Expect {
    int step;
    const char* left;
    const char* right;
  } steps[] = {{0, "exit", "next"}, {1, "back", "next"}, {2, "back", "next"}, {3, "back", "GO"}};
  for (const Expect& e : steps) {
    SCOPED_TRACE(e.step);
    ASSERT_EQ(host.head.child, sequence);
    EXPECT_EQ(Step(), e.step);
    ASSERT_NE(sequence->child, nullptr) << "the step's screen";
    EXPECT_EQ(ActiveScreen, sequence->child);
    EXPECT_NE(Find(e.left), nullptr);
    EXPECT_NE(Find(e.right), nullptr);
    if (e.step == 1) {
      EXPECT_NE(CurrentGarage, nullptr);
    }
    if (e.step == 3) {
      EXPECT_STREQ(HelpScreenTitle(), "Five Tips");
      EXPECT_STREQ(HelpScreenSection(), "first_tips");
      const HelpScreen* tips = reinterpret_cast<const HelpScreen*>(sequence->child);
      EXPECT_EQ(tips->noOk, 1);
      EXPECT_NE(std::string(tips->lines[0]).find("1."), std::string::npos) << "the tips of the sample data";
      EXPECT_EQ(Find("OK"), nullptr);
      // Leaves before pressing GO, so that the old settings file can be removed first; what is
      // found afterwards was written by that press.
      break;
    }
    Press(e.right);
  }
  std::filesystem::remove("cfg.txt");
  Press("GO");
  EXPECT_NE(CurrentMainMenu, nullptr);
  EXPECT_EQ(host.head.child, &CurrentMainMenu->head) << "the menu takes the sequence's place";
  EXPECT_EQ(CfgRunWelcome, 0);
  ASSERT_TRUE(std::filesystem::exists("cfg.txt"));
  EXPECT_NE(folder.ReadFile("cfg.txt").find("Run Welcome 0"), std::string::npos);
}

TEST_F(FirstStart, BackFromTheGarageReturnsToThePlayerPage) {
  Press("next");
  ASSERT_EQ(Step(), 1);
  ASSERT_NE(CurrentGarage, nullptr);
  Press("back");
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(CurrentGarage, nullptr) << "the garage closed";
  EXPECT_NE(Find("exit"), nullptr);
}

TEST_F(FirstStart, ExitLeavesThroughTheCredits) {
  // Gives the exit a world to remove; the pointer has to be null right after the press, before
  // TearDown would clear it.
  CurrentWorld = new World;
  Press("exit");
  EXPECT_NE(host.head.child, sequence);
  ASSERT_NE(host.head.child, nullptr);
  EXPECT_EQ(CurrentWorld, nullptr) << "the world goes";
  EXPECT_EQ(CurrentMainMenu, nullptr);
}

}  // namespace
