// The options reached from the lobby as the player reaches them: Esc opens
// the options menu on the audio page, whose "Select" plays a piece chosen in
// the file picker and whose "Channels" opens the radio editor; the "Player"
// button opens the menu on the player page; Shift O opens it over a race.
#include <cstdio>
#include <string>

#include "ui/file_picker.h"
#include "base/language_texts.h"
#include "sound/music_stream.h"
#include "sound/radio_channels.h"
#include "support/sound_test_support.h"
#include "app/window_messages.h"
#include "lobby_test_support.h"
#include "options_test_support.h"
#include "race/session_end.h"
#include "screens/options_menu.h"

using namespace options_test;

namespace {

class OptionsFromLobby : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    dialog_test::ResetInterface();
    ClearMessages();
    LastOptionsPage = OPTIONS_AUDIO;
    OpenOptionsPage = 0;
    CfgMusicPath[0] = 0;
    CfgMusicSetup = 1;
    std::memset(&Radio, 0, sizeof Radio);
    Radio.currentTrack = -1;
    LoadRadioChannels("data\\misc\\radio.rad");
    Open();
  }
  void TearDown() override {
    // Whatever the test left open closes with the lobby.
    if (screen) {
      while (Screen* top = ActiveScreen) {
        if (top == screen || top->input == nullptr) break;
        CloseScreen(top);
        Frame();
      }
    }
    LobbyTest::TearDown();
    ShiftHeld = 0;
    StopMusic();
    LastOptionsPage = 1;
    std::memset(&Radio, 0, sizeof Radio);
    ClearMessages();
    dialog_test::EndInterface();
  }
  static void Key(int32_t key) { dialog_test::Key(key); }
  static void Press(const char* text) {
    const Button* b = WithText(text);
    ASSERT_NE(b, nullptr) << text;
    dialog_test::ClickButton(*b);
  }
  RaceSetupScreen* Lobby() { return reinterpret_cast<RaceSetupScreen*>(screen); }
  ManualSound sound;
};

TEST_F(OptionsFromLobby, EscThenAudioSelectAndChannelsAndBackToTheLobby) {
  ASSERT_EQ(ActiveScreen, screen);
  ASSERT_NE(WithText(TXT_3a_capitlgo), nullptr);
  Key(27);
  ASSERT_NE(screen->child, nullptr);
  EXPECT_EQ(Lobby()->dialogOpen, 1);
  Frame();
  Screen* menu = screen->child;
  Screen* page = menu->child;
  ASSERT_NE(page, nullptr) << "the audio page opened in the menu's first frame";
  EXPECT_EQ(OpenOptionsPage, OPTIONS_AUDIO);
  EXPECT_EQ(WithText(TXT_3a_capitlgo), nullptr) << "no lobby buttons under the options";
  EXPECT_NE(WithText(TXT_3a_tit_audi), nullptr);
  EXPECT_NE(WithText(TXT_3a_sel_misc), nullptr);

  // Select: a name too long is refused, a generated piece plays as chosen.
  const std::string tooLong(32, 'z');
  folder.WriteFile("data/ogg/" + tooLong + ".ogg", folder.ReadFile("data/ogg/sprint.ogg"));
  Press(TXT_3a_msc_sele);
  ASSERT_NE(page->child, nullptr);
  EXPECT_EQ(ActiveScreen, page->child);
  Frame();
  EXPECT_EQ(WithText(TXT_3a_sel_audi), nullptr) << "the menu draws nothing over the page's picker";
  ASSERT_NE(PickerRow(tooLong.c_str()), nullptr);
  dialog_test::ClickButton(*PickerRow(tooLong.c_str()));
  EXPECT_TRUE(HasMessage(TXT_3a_namelong));
  EXPECT_NE(page->child, nullptr);
  Frame();
  ASSERT_NE(PickerRow("cruise"), nullptr);
  dialog_test::ClickButton(*PickerRow("cruise"));
  Frame();
  EXPECT_EQ(page->child, nullptr);
  EXPECT_TRUE(MusicFileOpen());
  EXPECT_EQ(MusicStartedElsewhere, 1);
  EXPECT_NE(WithText(TXT_3a_selecbrk), nullptr);
  PickRadioTrack();
  EXPECT_EQ(MusicStartedElsewhere, 1) << "the radio leaves the chosen piece playing";

  // Channels: the radio editor is the page's child; Esc closes it.
  Press(TXT_3a_channels);
  ASSERT_NE(page->child, nullptr);
  EXPECT_EQ(page->child->parent, page);
  EXPECT_EQ(ActiveScreen, page->child);
  Frame();
  EXPECT_EQ(WithText(TXT_3a_sel_audi), nullptr);
  EXPECT_NE(WithText("Lively"), nullptr);
  EXPECT_EQ(Lobby()->dialogOpen, 1);
  Key(27);
  Frame();
  EXPECT_EQ(page->child, nullptr);
  EXPECT_EQ(ActiveScreen, page);
  EXPECT_NE(WithText(TXT_3a_sel_audi), nullptr);

  // Esc on the page: the page saves, the menu closes, the lobby is back.
  Key(27);
  Frame();
  EXPECT_EQ(screen->child, nullptr);
  EXPECT_EQ(Lobby()->dialogOpen, 0);
  EXPECT_EQ(OpenOptionsPage, 0);
  EXPECT_EQ(ActiveScreen, screen);
  EXPECT_NE(folder.ReadFile("cfg.txt").find("Options 1"), std::string::npos);
  Frame();
  EXPECT_NE(WithText(TXT_3a_capitlgo), nullptr);
}

TEST_F(OptionsFromLobby, ThePlayerButtonOpensTheMenuOnThePlayerPage) {
  Press(TXT_3a_playrbtn);
  EXPECT_EQ(LastOptionsPage, OPTIONS_PLAYER);
  ASSERT_NE(screen->child, nullptr);
  EXPECT_EQ(Lobby()->dialogOpen, 1);
  Frame();
  EXPECT_EQ(OpenOptionsPage, OPTIONS_PLAYER);
  ASSERT_NE(WithText(TXT_3a_sel_plyr), nullptr);
  EXPECT_TRUE(dialog_test::SameColour(WithText(TXT_3a_sel_plyr)->colour, 255, 255, 160));
  Press("OK");
  Frame();
  Frame();
  EXPECT_EQ(screen->child, nullptr);
  EXPECT_EQ(ActiveScreen, screen);
  EXPECT_EQ(OpenOptionsPage, 0);
}

TEST_F(OptionsFromLobby, ShiftOOpensTheMenuOverTheRace) {
  Click(WithText(TXT_3a_capitlgo));
  Frame();
  ASSERT_NE(CurrentSession, nullptr);
  ASSERT_EQ(GameState, GAME_RACE);
  ShiftHeld = 1;
  Key('O');
  ShiftHeld = 0;
  ASSERT_NE(screen->child, nullptr);
  Frame();
  EXPECT_EQ(OpenOptionsPage, OPTIONS_AUDIO);
  ASSERT_NE(screen->child->child, nullptr);
  EXPECT_NE(WithText(TXT_3a_tit_audi), nullptr);
  Key('q');
  Frame();
  EXPECT_EQ(screen->child, nullptr);
  EXPECT_EQ(OpenOptionsPage, 0);
  EndCurrentSession();
  Frame();
  EXPECT_EQ(CurrentSession, nullptr);
}

}  // namespace
