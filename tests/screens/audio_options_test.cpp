// The audio options page driven by clicks, drags and keys under a plain
// parent: where its rows stand, the volumes applied at once, the music
// switches, the piece chosen in the file picker, "Skip", the radio channels,
// the radio channel editor as its child and the settings written on close.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "base/config.h"
#include "ui/control_rows.h"
#include "ui/file_picker.h"
#include "base/language_texts.h"
#include "sound/music_stream.h"
#include "sound/radio_channels.h"
#include "sound/radio_editor.h"
#include "support/sound_test_support.h"
#include "options_test_support.h"
#include "screens/option_pages.h"
#include "support/temp_folder.h"
#include "vehicle/car_sound_volume.h"

using namespace dialog_test;
using namespace options_test;

namespace {

// Works the audio options page as the child of a bare host screen and checks the settings, the
// music and the radio state behind its controls. A test draws a frame, finds a button by text or
// position, clicks or drags it, and draws again where the change must show. Settings, the Radio
// table and the music stream are globals, so SetUp gives them known values before the page opens,
// and TearDown removes the page before it stops the music and clears the radio.
class AudioPage : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSampleData();
    ResetInterface();
    ClearMessages();
    CfgMusicPath[0] = 0;
    CfgMusicVolume = 8.0f;
    CfgCarOverallVol = 16.0f;
    CfgMusicSetup = CfgMusicGame = CfgMusicReplay = 1;
    // Channel 3 is "Everything", which the rows test expects to find highlighted.
    CfgMusicChannel = 3;
    std::memset(&Radio, 0, sizeof Radio);
    // Zeroing alone would name track 0 as the current one; -1 means that no radio track is
    // playing.
    Radio.currentTrack = -1;
    LoadRadioChannels("data\\misc\\radio.rad");
    ASSERT_EQ(Radio.channelCount, 4);
    InitScreen(&host.head, nullptr, HostUpdate, HandleDefaultKeys);
    SetActiveScreen(&host.head);
    page = OpenChildScreen(&host.head, CreateAudioOptions(&host.head));
    ASSERT_NE(page, nullptr);
    Frame(&host.head);
  }
  void TearDown() override {
    if (host.head.child) {
      // Clearing alive only marks the page as closed; the frame that follows takes it off the
      // host.
      host.head.child->alive = 0;
      Frame(&host.head);
    }
    StopMusic();
    // The sliders change gains that outlive the fixture, so both volumes are set to fixed values
    // again.
    SetMusicVolume(8.0f);
    SetCarSoundVolume(20.0f);
    std::memset(&Radio, 0, sizeof Radio);
    ClearMessages();
    EndInterface();
  }
  // Clicks the button with the text in a fresh frame.
  void Press(const char* text) {
    Frame(&host.head);
    const Button* b = WithText(text);
    // A failed ASSERT leaves only this helper and not the calling test, which goes on with nothing
    // clicked.
    ASSERT_NE(b, nullptr) << text;
    ClickButton(*b);
  }
  const char* NowPlaying() {
    Frame(&host.head);
    // Row 8 of the page, y = -0.65 + 0.48 = -0.17, names what is playing. Without a button there
    // the result is an empty text, not null.
    const Button* b = At(-0.65f, -0.65f + 8 * 0.06f);
    return b ? b->text.Ptr<const char>() : "";
  }
  TempFolder folder;
  ManualSound sound;
  HostScreen host;
  Screen* page = nullptr;
};

TEST_F(AudioPage, RowsStandOneRowHeightApartFromTheTop) {
  EXPECT_EQ(ActiveScreen, page);
  // Below the title the left part keeps a grid of y = -0.65 + 0.06 * row: the music volume is row
  // 2 at -0.53, the first music switch row 4 at -0.41 and "Calm" row 12 at 0.07.
  struct Row {
    const char* text;
    float x0, y0;
  } rows[] = {
      {TXT_3a_tit_audi, -0.95f, -0.95f},  {TXT_3a_carsndvl, -0.65f, -0.65f}, {TXT_3a_skidvboo, -0.65f, -0.59f},
      {TXT_3a_mscvolum, -0.65f, -0.53f},  {TXT_3a_mscsetup, -0.65f, -0.41f}, {TXT_3a_mscracin, -0.65f, -0.35f},
      {TXT_3a_mscrplay, -0.65f, -0.29f},  {TXT_3a_noplybrk, -0.65f, -0.17f}, {TXT_3a_msc_skip, -0.2f, -0.11f},
      {TXT_3a_msc_sele, -0.05f, -0.11f},  {TXT_3a_ingmmusc, -0.65f, 0.01f},  {"Calm", -0.2f, 0.07f},
      {"Lively", -0.2f, 0.13f},           {"Everything", -0.2f, 0.19f},      {TXT_3a_channels, 0.6f, 0.8f},
  };
  for (const Row& r : rows) {
    const Button* b = WithText(r.text);
    ASSERT_NE(b, nullptr) << r.text;
    EXPECT_NEAR(b->x0, r.x0, 1e-4f) << r.text;
    EXPECT_NEAR(b->y0, r.y0, 1e-4f) << r.text;
  }
  EXPECT_EQ(WithText("Menus"), nullptr) << "channel 0 plays on the menus and gets no row";
  EXPECT_TRUE(SameColour(WithText(TXT_3a_noplybrk)->colour, 255, 200, 80));
  EXPECT_TRUE(SameColour(WithText("Everything")->colour, 255, 255, 160)) << "the selected channel";
  EXPECT_TRUE(SameColour(WithText("Calm")->colour, 120, 150, 220));
  // Skip ends at -0.05, exactly where Select begins, so the two buttons touch without overlapping.
  EXPECT_NEAR(WithText(TXT_3a_msc_skip)->x1, -0.05f, 1e-4f);
  EXPECT_NEAR(WithText(TXT_3a_msc_sele)->x1, 0.2f, 1e-4f);
}

TEST_F(AudioPage, VolumeSlidersApplyBothGainsAtOnce) {
  // A piece must be playing for the stream's own gain to be compared with MusicGain below.
  ASSERT_EQ(PlayMusic(nullptr, "entry"), 1);
  struct Case {
    float y;
    float* setting;
    int pixels;
  } cases[] = {{-0.53f, &CfgMusicVolume, 30}, {-0.65f, &CfgCarOverallVol, -40}, {-0.53f, &CfgMusicVolume, -500}};
  for (const Case& c : cases) {
    Frame(&host.head);
    const Button* slider = At(CurrentRowLayout->valueX0, c.y);
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(slider->kind, BUTTON_FLOAT_SLIDER);
    float before = *c.setting;
    DragSlider(*slider, c.pixels);
    EXPECT_NE(*c.setting, before);
    EXPECT_GE(*c.setting, 0.0f);
    // Each volume step multiplies the gain by 1.15. Volume 8 gives about 3.06 * 0.0611 = 0.187,
    // and volume 0 leaves the bare factor 0.0611, so the lowest setting is quiet but not a gain of
    // zero.
    EXPECT_FLOAT_EQ(MusicGain, std::pow(1.15f, CfgMusicVolume) * 0.06109855f);
    EXPECT_FLOAT_EQ(MusicStream.gain, MusicGain) << "the piece playing is louder or softer at once";
    // Both gains are checked after each drag, so moving one slider must leave the other's gain in
    // step with its setting.
    EXPECT_FLOAT_EQ(CarSoundGain, std::pow(1.15f, CfgCarOverallVol) * 0.0610985f);
  }
  EXPECT_EQ(CfgMusicVolume, 0.0f) << "dragged past the left end";
  // The skid boost stays within 1 to 3.
  Frame(&host.head);
  DragSlider(*At(CurrentRowLayout->valueX0, -0.59f), 1000);
  EXPECT_EQ(CfgSkidVolBoost, 3.0f);
}

TEST_F(AudioPage, MusicSwitchesStepBetweenOffAndOn) {
  // The order must match the rows on the page, since the row number picks both the setting and the
  // height: -0.41, -0.35 and -0.29.
  int* settings[] = {&CfgMusicSetup, &CfgMusicGame, &CfgMusicReplay};
  for (int row = 0; row < 3; row++) {
    Frame(&host.head);
    const Button* cycle = At(CurrentRowLayout->valueX0, -0.41f + 0.06f * row);
    ASSERT_NE(cycle, nullptr);
    ASSERT_EQ(cycle->kind, BUTTON_CYCLE);
    ClickButton(*cycle);
    EXPECT_EQ(*settings[row], 0) << row;
    ClickButton(*At(CurrentRowLayout->valueX0, -0.41f + 0.06f * row));
    EXPECT_EQ(*settings[row], 1) << row;
  }
}

TEST_F(AudioPage, ChannelButtonsSelectAnotherChannelOnly) {
  Press("Calm");
  EXPECT_EQ(CfgMusicChannel, 1);
  Frame(&host.head);
  EXPECT_TRUE(SameColour(WithText("Calm")->colour, 255, 255, 160));
  // A second click on the selected channel must not switch it off.
  Press("Calm");
  EXPECT_EQ(CfgMusicChannel, 1);
  // With only the setup channel there is nothing to choose.
  Radio.channelCount = 1;
  Frame(&host.head);
  // The heading stays even when no channel row stands under it.
  EXPECT_NE(WithText(TXT_3a_ingmmusc), nullptr);
  EXPECT_EQ(WithText("Calm"), nullptr);
  EXPECT_EQ(WithText("Menus"), nullptr);
}

TEST_F(AudioPage, SelectPlaysTheChosenPieceWhichTheRadioLeavesAlone) {
  Press(TXT_3a_msc_sele);
  ASSERT_NE(page->child, nullptr);
  EXPECT_EQ(ActiveScreen, page->child);
  // The cast relies on the picker's Screen standing at the very start of FilePicker.
  FilePicker* picker = reinterpret_cast<FilePicker*>(page->child);
  EXPECT_STREQ(picker->title, "Select");
  EXPECT_STREQ(picker->pattern, "data\\ogg\\*.ogg");
  Frame(&host.head);
  EXPECT_EQ(WithText(TXT_3a_msc_skip), nullptr) << "the page draws nothing under the picker";
  ASSERT_NE(PickerRow("sprint"), nullptr);
  ClickButton(*PickerRow("sprint"));
  EXPECT_EQ(ActiveScreen, page);
  // NowPlaying draws a frame, and a closed child leaves its parent during a frame, so page->child
  // is checked only after this.
  EXPECT_STREQ(NowPlaying(), TXT_3a_selecbrk);
  EXPECT_EQ(page->child, nullptr);
  EXPECT_TRUE(MusicFileOpen());
  // This flag marks the piece as not the radio's own, and the radio's track picking below lets it
  // play on.
  EXPECT_EQ(MusicStartedElsewhere, 1);
  // The radio, wanting another channel's tracks, does not interrupt it.
  for (int i = 0; i < 3; i++) PickRadioTrack();
  EXPECT_TRUE(MusicFileOpen());
  EXPECT_EQ(Radio.currentTrack, -1);
  EXPECT_STREQ(NowPlaying(), TXT_3a_selecbrk);
}

TEST_F(AudioPage, ANameOfThirtyTwoCharactersIsRefused) {
  const std::string tune = folder.ReadFile("data/ogg/cruise.ogg");
  ASSERT_FALSE(tune.empty());
  // The lengths lie on either side of the limit. Both files get the contents of the same tune, so
  // only the name can cause the refusal.
  const std::string longest(31, 'a'), tooLong(32, 'b');
  folder.WriteFile("data/ogg/" + longest + ".ogg", tune);
  folder.WriteFile("data/ogg/" + tooLong + ".ogg", tune);
  Press(TXT_3a_msc_sele);
  Frame(&host.head);
  ASSERT_NE(PickerRow(tooLong.c_str()), nullptr);
  ClickButton(*PickerRow(tooLong.c_str()));
  EXPECT_TRUE(HasMessage(TXT_3a_namelong));
  EXPECT_NE(page->child, nullptr) << "the picker stays";
  EXPECT_FALSE(MusicFileOpen());
  Frame(&host.head);
  // The picker is still open after the refusal, so the shorter name is chosen without opening it
  // again.
  ClickButton(*PickerRow(longest.c_str()));
  EXPECT_STREQ(NowPlaying(), TXT_3a_selecbrk);
  EXPECT_TRUE(MusicFileOpen());
}

TEST_F(AudioPage, SkipEndsThePieceAndTheRadioPlaysItsNextTrack) {
  PickRadioTrack();  // the menus' channel: "entry" or "cruise"
  ASSERT_TRUE(MusicFileOpen());
  const int first = Radio.currentTrack;
  ASSERT_GE(first, 0);
  EXPECT_STREQ(NowPlaying(), Radio.tracks[first].name);
  Press(TXT_3a_msc_skip);
  EXPECT_TRUE(MusicFileOpen());
  EXPECT_NE(Radio.currentTrack, first) << "no track twice before the others";
  EXPECT_STREQ(NowPlaying(), Radio.tracks[Radio.currentTrack].name);
  // Skipping a chosen piece hands the music back to the radio.
  ASSERT_EQ(PlayMusic(nullptr, "sprint"), 1);
  Press(TXT_3a_msc_skip);
  EXPECT_EQ(MusicStartedElsewhere, 0);
  EXPECT_STRNE(NowPlaying(), TXT_3a_selecbrk);
  // With every music switch off nothing plays after a skip.
  CfgMusicSetup = 0;
  Press(TXT_3a_msc_skip);
  EXPECT_FALSE(MusicFileOpen());
  EXPECT_STREQ(NowPlaying(), TXT_3a_noplybrk);
}

TEST_F(AudioPage, ChannelsOpensTheRadioEditorAsThePagesChild) {
  Press(TXT_3a_channels);
  ASSERT_NE(page->child, nullptr);
  EXPECT_EQ(ActiveScreen, page->child);
  // The editor hangs under the page and not under the host, so closing it leads back to the page.
  EXPECT_EQ(page->child->parent, page);
  Frame(&host.head);
  EXPECT_EQ(WithText(TXT_3a_mscvolum), nullptr);
  EXPECT_NE(WithText("Everything"), nullptr) << "the editor lists the channels";
  Key(27);  // nothing changed: the editor closes at once
  EXPECT_EQ(ActiveScreen, page);
  Frame(&host.head);
  EXPECT_EQ(page->child, nullptr);
  EXPECT_NE(WithText(TXT_3a_mscvolum), nullptr);
}

TEST_F(AudioPage, ClosingWritesTheSettings) {
  // Set directly instead of by a drag, so the written number is known exactly; it also differs
  // from the 8 of SetUp.
  CfgMusicVolume = 13.0f;
  Key('q');
  EXPECT_EQ(ActiveScreen, &host.head);
  // The closed page leaves the host in this frame, and the file is read only afterwards.
  Frame(&host.head);
  EXPECT_EQ(host.head.child, nullptr);
  std::string cfg = folder.ReadFile("cfg.txt");
  EXPECT_NE(cfg.find("Music Volume 13.00"), std::string::npos) << cfg.substr(0, 200);
}

}  // namespace
