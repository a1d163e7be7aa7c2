// The radio editor driven by clicks and keys: channels, tracks, weights,
// paging, saving, undo and closing with unsaved changes.
#include "sound/radio_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/config.h"
#include "ui/message_dialog.h"
#include "sound/radio_channels.h"
#include "support/dialog_test_support.h"
#include "gfx/display_mode_stack.h"
#include "platform/files.h"
#include "support/temp_folder.h"

using namespace dialog_test;

namespace {

// Each test starts with the editor open as a child of a host screen, over three channels and four
// tracks. Frame runs one pass of the interface and leaves its buttons in Buttons, where the
// helpers look them up by text and click them.
class RadioEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInterface();
    ClearDisplayModeStack();
    std::memset(&Radio, 0, sizeof Radio);
    Radio.currentTrack = -1;
    CfgMusicPath[0] = 0;
    SetChannels(3);
    SetTracks(4);
    InitScreen(&host.head, nullptr, HostUpdate, HandleDefaultKeys);
    SetActiveScreen(&host.head);
    // The cast relies on head lying at the start of RadioEditor, so that a pointer to the screen
    // is also a pointer to the editor.
    editor = reinterpret_cast<RadioEditor*>(OpenChildScreen(&host.head, CreateRadioEditor(&host.head)));
    Frame(&host.head);
  }
  void TearDown() override {
    // A test may end with the editor open, even with a question box on top. The box is detached
    // and the editor marked as not alive, so that the next frame removes it. If the editor has
    // already closed, its pointer must not be touched, hence the check.
    if (host.head.child) {
      editor->head.alive = 0;
      editor->head.child = nullptr;
      host.head.child = &editor->head;
      Frame(&host.head);
    }
    std::memset(&Radio, 0, sizeof Radio);
    ClearDisplayModeStack();
    EndInterface();
  }
  static void SetChannels(int n) {
    Radio.channelCount = n;
    for (int c = 0; c < n; c++) std::snprintf(Radio.channelNames[c], RADIO_CHANNEL_NAME, "ch%d", c);
  }
  static void SetTracks(int n) {
    Radio.trackCount = n;
    for (int t = 0; t < n; t++) {
      std::snprintf(Radio.tracks[t].name, RADIO_TRACK_NAME, "t%d", t);
      // The weights stay within 0 to 3 and differ between neighbouring channels, so a moved column
      // can be recognised: track 1 has 1, 2, 3, 0 on channels 0 to 3.
      for (int c = 0; c < RADIO_CHANNELS; c++) Radio.tracks[t].weights[c] = static_cast<uint8_t>((t + c) % 4);
    }
  }
  // The last frame's button with the text (boxes and labels), the n-th of several.
  static const Button* WithText(const char* text, int n = 0) {
    for (int i = 0; i < Buttons.count; i++) {
      const Button& b = Buttons.buttons[i];
      if (b.kind != BUTTON_PLAIN && b.kind != BUTTON_CLICK && b.kind != BUTTON_LABEL && b.kind != BUTTON_CENTRED_TEXT)
        continue;
      const char* t = b.text.Ptr<const char>();
      // The counter goes down only when the text matches, because && stops at the first false
      // part. With n = 1 the second match is returned.
      if (t && std::strcmp(t, text) == 0 && n-- == 0) return &b;
    }
    return nullptr;
  }
  void Press(const char* text, int n = 0) {
    // A fresh frame is drawn first so that the buttons reflect whatever the previous action
    // changed.
    Frame(&host.head);
    const Button* b = WithText(text, n);
    ASSERT_NE(b, nullptr) << text;
    ClickButton(*b);
  }
  // The channel buttons' "new", "name" and "del" come first, the track ones second.
  void ChannelAction(const char* text) { Press(text, 0); }
  void TrackAction(const char* text) { Press(text, 1); }
  HostScreen host;
  RadioEditor* editor = nullptr;
};

TEST_F(RadioEditing, OpensOverTheViewAndClosesAtOnceAfterOnlySelecting) {
  EXPECT_EQ(ActiveScreen, &editor->head);
  EXPECT_EQ(DisplayModeStack[DisplayModeDepth], 1);
  Press("ch2");
  EXPECT_EQ(editor->selectedChannel, 2);
  Press("t3");
  EXPECT_EQ(editor->selectedTrack, 3);
  EXPECT_EQ(editor->modified, 0);
  // Key 27 makes the host active at once, but the host lets go of its child in the following
  // frame, so that check comes after Frame.
  Key(27);
  EXPECT_EQ(ActiveScreen, &host.head);
  Frame(&host.head);
  EXPECT_EQ(host.head.child, nullptr);
  EXPECT_EQ(DisplayModeDepth, 0);
}

TEST_F(RadioEditing, AfterAWeightChangeClosingAsksFirst) {
  Press("ch1");
  Frame(&host.head);
  // The selected column carries the two arrows after its weight box.
  const Button* raise = nullptr;
  // A weight arrow carries its step in a and its track in value, so this finds the +1 arrow of
  // track 0. Its weight on channel 1 starts at (0 + 1) % 4 = 1 and becomes 2.
  for (int i = 0; i < Buttons.count; i++)
    if (Buttons.buttons[i].callback && Buttons.buttons[i].kind == BUTTON_CLICK && Buttons.buttons[i].a.Int() == 1 &&
        Buttons.buttons[i].value.Int() == 0)
      raise = &Buttons.buttons[i];
  ASSERT_NE(raise, nullptr);
  ClickButton(*raise);
  EXPECT_EQ(Radio.tracks[0].weights[1], 2);
  EXPECT_EQ(editor->modified, 1);
  Key('q');
  ASSERT_NE(editor->head.child, nullptr);
  EXPECT_EQ(ActiveScreen, editor->head.child);
  Frame(&host.head);
  EXPECT_NE(WithText("Changes may be lost", 0), nullptr);
  // Answering n returns to the editor with the change still unsaved, so the next attempt to close
  // asks again and y then closes it.
  Key('n');
  EXPECT_EQ(ActiveScreen, &editor->head);
  EXPECT_EQ(editor->head.alive, 1);
  Key('x');
  Key('y');
  EXPECT_EQ(ActiveScreen, &host.head);
  Frame(&host.head);
  EXPECT_EQ(host.head.child, nullptr);
}

TEST_F(RadioEditing, WeightsStayWithinZeroToThree) {
  struct Case {
    int start, step, expected;
  } cases[] = {{3, 1, 3}, {0, -1, 0}, {2, 1, 3}, {1, -1, 0}};
  // Channel 0 is selected when the editor opens, so the arrows act on weights[0]. A step past
  // either end leaves the weight alone; without the lower limit, 0 - 1 would wrap to 255 in the
  // unsigned byte.
  for (const Case& c : cases) {
    Radio.tracks[2].weights[0] = static_cast<uint8_t>(c.start);
    Frame(&host.head);
    const Button* arrow = nullptr;
    for (int i = 0; i < Buttons.count; i++) {
      const Button& b = Buttons.buttons[i];
      if (b.kind == BUTTON_CLICK && b.value.Int() == 2 && b.a.Int() == c.step) arrow = &b;
    }
    ASSERT_NE(arrow, nullptr);
    ClickButton(*arrow);
    EXPECT_EQ(Radio.tracks[2].weights[0], c.expected) << c.start << " " << c.step;
  }
}

TEST_F(RadioEditing, NewChannelsAndTracksStopAtTheLimits) {
  SetChannels(6);
  ChannelAction("new");
  EXPECT_EQ(Radio.channelCount, 7);
  EXPECT_STREQ(Radio.channelNames[6], "Channel 7");
  EXPECT_EQ(editor->selectedChannel, 6);
  // The first of these presses reaches the limit of 8 and the second changes nothing.
  ChannelAction("new");
  ChannelAction("new");
  EXPECT_EQ(Radio.channelCount, 8);

  SetTracks(24);
  TrackAction("new");
  // The default name counts from one, so the track at index 24 is called "Track 25". It is the
  // first row of the second page, which is why firstTrack becomes 24 too.
  EXPECT_EQ(Radio.trackCount, 25);
  EXPECT_STREQ(Radio.tracks[24].name, "Track 25");
  EXPECT_EQ(Radio.tracks[24].weights[3], 0);
  EXPECT_EQ(editor->selectedTrack, 24);
  EXPECT_EQ(editor->firstTrack, 24) << "the page turns to the new track";
  SetTracks(64);
  TrackAction("new");
  EXPECT_EQ(Radio.trackCount, 64);
}

TEST_F(RadioEditing, PagesTurnBy24WithinTheTracks) {
  SetTracks(50);
  struct Case {
    int key;
    int first;
  } cases[] = {{34, 24}, {34, 48}, {34, 48}, {33, 24}, {33, 0}, {33, 0}};
  // The cases build on one another. Fifty tracks give pages starting at 0, 24 and 48; a further
  // step forward would reach 72, past the end, so the page stays at 48, and going back stops at 0.
  for (const Case& c : cases) {
    Key(c.key);
    EXPECT_EQ(editor->firstTrack, c.first) << c.key;
  }
  Frame(&host.head);
  EXPECT_NE(WithText("t23"), nullptr);
  EXPECT_EQ(WithText("t24"), nullptr) << "24 rows to a page";
}

TEST_F(RadioEditing, DeletingChannelThreeOfFiveMovesTheFifthIntoItsPlace) {
  SetChannels(5);
  Press("ch2");
  ChannelAction("del");
  ASSERT_NE(editor->head.child, nullptr);
  Frame(&host.head);
  EXPECT_NE(WithText("Delete channel?"), nullptr);
  Key('Y');
  EXPECT_EQ(Radio.channelCount, 4);
  // The last channel fills the gap and the others keep their places. Its weights must move with
  // its name: track 1 had 3 in column 2 and now has (1 + 4) % 4 = 1, the weight of the old fifth
  // channel.
  EXPECT_STREQ(Radio.channelNames[2], "ch4");
  for (int t = 0; t < Radio.trackCount; t++) EXPECT_EQ(Radio.tracks[t].weights[2], (t + 4) % 4) << t;
  EXPECT_EQ(editor->selectedChannel, 0);
  EXPECT_EQ(editor->modified, 1);
}

TEST_F(RadioEditing, TheSetupChannelCannotBeRenamedOrDeleted) {
  struct Case {
    const char* action;
    const char* message;
  } cases[] = {{"name", "Can't rename the setup channel"}, {"del", "Can't delete the setup channel"}};
  for (const Case& c : cases) {
    // No channel has been clicked yet, so both actions apply to channel 0, the setup channel.
    ChannelAction(c.action);
    EXPECT_STREQ(LastDialogMessage(), c.message);
    Key(13);
    EXPECT_EQ(ActiveScreen, &editor->head);
  }
  EXPECT_EQ(Radio.channelCount, 3);
  EXPECT_STREQ(Radio.channelNames[0], "ch0");

  Press("ch1");
  ChannelAction("name");
  // Three backspaces clear "ch1" before the new name is typed, and the return character accepts
  // it.
  Keys("\b\b\bRock\r");
  EXPECT_STREQ(Radio.channelNames[1], "Rock");
  EXPECT_EQ(editor->modified, 1);
}

TEST_F(RadioEditing, DeletingATrackMovesTheLastAndForgetsItWhenPlaying) {
  Radio.currentTrack = 3;
  Press("t1");
  TrackAction("del");
  // The track goes at once, with no question asked. t3 moves from place 3 to place 1, so the
  // playing index 3 no longer points at it and is set to -1.
  EXPECT_EQ(Radio.trackCount, 3);
  EXPECT_STREQ(Radio.tracks[1].name, "t3");
  EXPECT_EQ(Radio.currentTrack, -1);
  EXPECT_EQ(editor->selectedTrack, 0);
  // The order is now t0, t3, t2. Deleting place 1 brings t2 there, and keeping the index would
  // name t2 as the playing track.
  Radio.currentTrack = 1;  // t3, now in place 1
  Press("t3");
  TrackAction("del");
  EXPECT_EQ(Radio.currentTrack, -1) << "the deleted track was playing";
  EXPECT_STREQ(Radio.tracks[1].name, "t2");
}

TEST_F(RadioEditing, SaveThenUndoBringsBackWhatWasSaved) {
  TempFolder folder;
  // The parent folder has to exist before the one inside it, and both before saving.
  CreateFolder("data");
  CreateFolder("data\\misc");
  Press("save");
  EXPECT_STREQ(LastDialogMessage(), "Saved radio.rad");
  // The message box is closed first so that the editor gets the next click.
  Key(13);
  TrackAction("new");
  EXPECT_EQ(editor->modified, 1);
  // Undo brings back the saved list, so the fifth track disappears. It also clears modified, and
  // for that reason key 27 then closes without asking.
  Press("undo");
  EXPECT_EQ(Radio.trackCount, 4);
  EXPECT_STREQ(Radio.tracks[3].name, "t3");
  EXPECT_EQ(editor->modified, 0);
  Key(27);
  EXPECT_EQ(ActiveScreen, &host.head) << "nothing unsaved";
}

TEST_F(RadioEditing, TrackNamesComeFromTheMusicFolderThroughTheFilePicker) {
  TempFolder folder;
  // The file's content does not matter here; the picker shows its name without the extension, and
  // that becomes the track name.
  folder.WriteFile("data/ogg/sunset drive.ogg", "o");
  Press("t2");
  TrackAction("name");
  ASSERT_NE(editor->head.child, nullptr);
  Frame(&host.head);
  const Button* row = WithText("sunset drive");
  ASSERT_NE(row, nullptr);
  ClickButton(*row);
  EXPECT_STREQ(Radio.tracks[2].name, "sunset drive");
  EXPECT_EQ(ActiveScreen, &editor->head);
  EXPECT_EQ(editor->modified, 1);
}

}  // namespace
