// The options menu under a plain parent: its page buttons (and the replay
// rule), the page opened first, switching pages, OK, Esc on a page and a
// page that cannot be opened.
#include "screens/options_menu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/config.h"
#include "base/language_texts.h"
#include "options_test_support.h"
#include "race/game_state.h"
#include "support/temp_folder.h"

using namespace dialog_test;
using namespace options_test;

namespace {

// Fixture for the menu under a plain host screen. LastOptionsPage decides which page a new menu
// opens, so it is set to audio for each test. The pages save "cfg.txt" as they close, and the
// temporary folder is there to receive it; TearDown therefore closes what is still open while the
// folder exists.
class OptionsMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInterface();
    GameState = GAME_IDLE;
    LastOptionsPage = OPTIONS_AUDIO;
    OpenOptionsPage = 0;
    InitScreen(&host.head, nullptr, HostUpdate, HandleDefaultKeys);
    SetActiveScreen(&host.head);
  }
  void TearDown() override {
    if (host.head.child) {
      CloseScreen(host.head.child);
      Frame(&host.head);
    }
    GameState = GAME_IDLE;
    LastOptionsPage = 1;
    EndInterface();
  }
  // Runs the first frame too, since the page is opened in it and not at creation. The check is an
  // EXPECT because an ASSERT cannot stand in a function that returns a value.
  OptionsMenu* Open() {
    Screen* s = OpenChildScreen(&host.head, CreateOptionsMenu(&host.head, 0));
    EXPECT_NE(s, nullptr);
    Frame(&host.head);
    return reinterpret_cast<OptionsMenu*>(s);
  }
  // The page buttons of the last frame, top to bottom, as texts.
  static std::string PageButtons() {
    std::string texts;
    // Buttons with the same callback but the value 0 are left out, as they name no page. Each text
    // is followed by a blank, so the expected strings end in one as well.
    for (const Button& b : ButtonsOfKind(BUTTON_CLICK))
      if (b.callback == SelectOptionsPage && b.value.raw != 0) texts += std::string(b.text.Ptr<const char>()) + " ";
    return texts;
  }
  TempFolder folder;
  HostScreen host;
};

TEST_F(OptionsMenuTest, OpensTheLastPageBesideTheColumnOfPageButtons) {
  OptionsMenu* menu = Open();
  EXPECT_EQ(OpenOptionsPage, OPTIONS_AUDIO);
  ASSERT_NE(menu->head.child, nullptr) << "the audio page drew in the first frame";
  EXPECT_EQ(ActiveScreen, menu->head.child);
  EXPECT_NE(WithText(TXT_3a_tit_audi), nullptr);
  EXPECT_EQ(PageButtons(), "Audio Screen Graphics View Display Player Controls Help Game Misc ");
  const Button* audio = WithText(TXT_3a_sel_audi);
  const Button* misc = WithText(TXT_3a_sel_misc);
  ASSERT_TRUE(audio && misc);
  EXPECT_NEAR(audio->x0, -0.95f, 1e-4f);
  EXPECT_NEAR(audio->x1, -0.75f, 1e-4f);
  EXPECT_NEAR(audio->y0, -0.65f, 1e-4f);
  EXPECT_NEAR(audio->y1, -0.55f, 1e-4f);
  // Misc is the tenth button, nine steps of 0.12 below audio: -0.65 + 1.08 = 0.43. Each button is
  // 0.10 high, which leaves a gap of 0.02.
  EXPECT_NEAR(misc->y0, -0.65f + 9 * 0.12f, 1e-4f);
  EXPECT_TRUE(SameColour(audio->colour, 255, 255, 160));
  EXPECT_TRUE(SameColour(misc->colour, 120, 150, 220));
  EXPECT_NE(WithText("OK"), nullptr);
}

// In a replay a remembered controls, player or help page is replaced by audio, while misc is kept;
// in a race controls is kept too.
TEST_F(OptionsMenuTest, DuringAReplayThePlayerPagesGiveWayToAudio) {
  struct Case {
    int state, last, opened;
  } cases[] = {
      {GAME_REPLAY, OPTIONS_CONTROLS, OPTIONS_AUDIO}, {GAME_REPLAY, OPTIONS_PLAYER, OPTIONS_AUDIO},
      {GAME_REPLAY, OPTIONS_HELP, OPTIONS_AUDIO},     {GAME_REPLAY, OPTIONS_MISC, OPTIONS_MISC},
      {GAME_RACE, OPTIONS_CONTROLS, OPTIONS_CONTROLS},
  };
  for (const Case& c : cases) {
    GameState = c.state;
    LastOptionsPage = c.last;
    // The menu is created but not opened under the host, so the choice of page is seen before any
    // frame. That choice is also written back to LastOptionsPage, hence the fresh value in each
    // round.
    Screen* menu = CreateOptionsMenu(&host.head, 0);
    EXPECT_EQ(reinterpret_cast<OptionsMenu*>(menu)->pageToOpen, c.opened) << c.last;
    EXPECT_EQ(LastOptionsPage, c.opened) << c.last;
    EXPECT_EQ(OpenOptionsPage, c.opened) << c.last;
    menu->alive = 0;
    // An update with alive at 0 is what ends the menu and clears OpenOptionsPage; the pointer is
    // not used afterwards.
    UpdateOptionsMenu(menu);
    EXPECT_EQ(OpenOptionsPage, 0);
  }
  GameState = GAME_REPLAY;
  LastOptionsPage = OPTIONS_AUDIO;
  Open();
  EXPECT_EQ(PageButtons(), "Audio Screen Graphics View Display Game Misc ");
  // The remaining buttons close up over the three missing ones: game moves from index 8 to index
  // 5, and -0.65 + 5 * 0.12 = -0.05.
  EXPECT_NEAR(WithText(TXT_3a_sel_game)->y0, -0.05f, 1e-4f);
}

TEST_F(OptionsMenuTest, TheOpenPagesButtonDoesNothingAnotherSwitchesPages) {
  OptionsMenu* menu = Open();
  Screen* audio = menu->head.child;
  ClickButton(*WithText(TXT_3a_sel_audi));
  EXPECT_EQ(menu->head.child, audio);
  EXPECT_EQ(audio->alive, 1);
  EXPECT_EQ(menu->pageToOpen, 0);

  ClickButton(*WithText(TXT_3a_sel_game));
  // The click only marks the old page as dead, so it can still be read here. The next frame saves
  // it, ends it and opens the new one, after which this pointer must not be used.
  EXPECT_EQ(audio->alive, 0) << "closed, to save and go at the next update";
  Frame(&host.head);
  EXPECT_NE(folder.ReadFile("cfg.txt"), "") << "the audio page saved the settings";
  EXPECT_EQ(LastOptionsPage, OPTIONS_GAME);
  EXPECT_EQ(OpenOptionsPage, OPTIONS_GAME);
  EXPECT_EQ(host.head.child, &menu->head) << "the menu stays";
  EXPECT_TRUE(SameColour(WithText(TXT_3a_sel_game)->colour, 255, 255, 160));
  ClickButton(*WithText(TXT_3a_sel_audi));
  Frame(&host.head);
  EXPECT_EQ(OpenOptionsPage, OPTIONS_AUDIO);
  EXPECT_NE(WithText(TXT_3a_tit_audi), nullptr);
}

TEST_F(OptionsMenuTest, OkAndEscOnThePageCloseThePageAndTheMenu) {
  for (bool ok : {true, false}) {
    OptionsMenu* menu = Open();
    ASSERT_NE(menu->head.child, nullptr);
    if (ok)
      ClickButton(*WithText("OK"));
    else
      Key(27);
    // One frame has to end both screens, the page with its save and then the menu, and hand the
    // input back to the host.
    Frame(&host.head);
    EXPECT_EQ(host.head.child, nullptr) << ok;
    EXPECT_EQ(OpenOptionsPage, 0) << ok;
    EXPECT_EQ(ActiveScreen, &host.head) << ok;
    EXPECT_NE(folder.ReadFile("cfg.txt").find("Options 1"), std::string::npos) << ok;
    // Without this the Esc round could pass on the file left by the OK round.
    std::remove("cfg.txt");
  }
}

TEST_F(OptionsMenuTest, APageThatCannotBeOpenedLeavesTheMenuOpen) {
  OptionsMenu* menu = Open();
  // The audio page is closed for a page that then cannot be created. The menu must survive with no
  // child and become the active screen, or no screen would be left to take the next choice.
  SelectOptionsPage(&menu->head, 0, 11);  // no page has this number
  Frame(&host.head);
  Frame(&host.head);
  EXPECT_EQ(host.head.child, &menu->head);
  EXPECT_EQ(menu->head.child, nullptr);
  EXPECT_EQ(ActiveScreen, &menu->head);
  EXPECT_NE(WithText(TXT_3a_sel_audi), nullptr) << "the buttons are still offered";
  // The failed request must not block later ones: an ordinary page still opens.
  ClickButton(*WithText(TXT_3a_sel_audi));
  Frame(&host.head);
  EXPECT_NE(menu->head.child, nullptr);
  EXPECT_NE(WithText(TXT_3a_tit_audi), nullptr);
  // Without a page the menu takes the keys: Esc closes it.
  SelectOptionsPage(&menu->head, 0, 11);
  Frame(&host.head);
  // Makes sure that the key reaches the menu itself; with a page open, Esc would go to the page,
  // as in the test before.
  ASSERT_EQ(ActiveScreen, &menu->head);
  Key(27);
  Frame(&host.head);
  EXPECT_EQ(host.head.child, nullptr);
  EXPECT_EQ(OpenOptionsPage, 0);
}

}  // namespace
