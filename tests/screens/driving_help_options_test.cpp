// The driving help options page driven through its buttons: the rows of a
// wheel and of mouse and keyboard, the settings each row edits, the clutch
// rows hidden with the automatic clutch, the single-player replay ended by
// a change, and the new aids sent to the others on closing after a change
// only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "base/config.h"
#include "base/language_texts.h"
#include "net/bundle_packets.h"
#include "net/frame_bundle.h"
#include "option_page_rig.h"
#include "race/player_info.h"
#include "race/race.h"
#include "race/replay_recording.h"
#include "screens/option_pages.h"

namespace {

using option_page_rig::Label;
using option_page_rig::OptionPageRig;

// Opens the page for a given control type and clutch setting, clicks rows by label and checks
// three outcomes: the settings, the replay recording flag and the player packets in the outgoing
// bundle. The bundle is one global buffer, so the fixture and the repeated cases set it back to
// empty, with the end offset in its first byte. A packet needs both a current race and a change,
// and it appears on closing, not while the page is open. Row n starts at -0.65 + (n - 1) * 0.06,
// which puts row 6 at -0.35.
float RowY(int row) { return -0.65f + (row - 1) * 0.06f; }

// The player packets in the outgoing bundle.
std::vector<const uint8_t*> SentPlayerPackets() {
  std::vector<const uint8_t*> found;
  int end = OutBundle[0];
  // Each entry is a length byte followed by that many bytes, so a packet of 10 bytes at i puts the
  // next length at i + 11. The second bound keeps the walk inside the buffer if the end offset is
  // larger.
  for (int i = OUT_BUNDLE_EMPTY; i < end && i < OUT_BUNDLE_SIZE;) {
    int length = OutBundle[i];
    // A zero length would describe an entry with no bytes, so it ends the walk.
    if (length == 0) break;
    // Length and type both have to agree. The pointers collected lead to the type byte inside the
    // bundle itself, so they are good just until the bundle is reset.
    if (length == BUNDLE_UPDATE_PLAYER_SIZE && OutBundle[i + 1] == PKT_UPDATE_PLAYER)
      found.push_back(OutBundle + i + 1);
    i += 1 + length;
  }
  return found;
}

class DrivingHelpPage : public OptionPageRig {
 protected:
  void SetUp() override {
    OptionPageRig::SetUp();
    CfgControlType = 1, CfgShiftMode = 1, CfgMouseAutoShift = 0;
    CfgHelpWB = 0, CfgHelpWT = 0, CfgHelpMB = 0, CfgHelpMT = 0;
    CfgAutoClutch = 1, CfgGearChangeCut = 0, CfgGearChangeBlip = 0;
    SprRecording = 0;
    std::memset(OutBundle, 0, sizeof OutBundle);
    OutBundle[0] = OUT_BUNDLE_EMPTY;
  }
  void TearDown() override {
    OptionPageRig::TearDown();
    // The global is cleared here because race_ is freed with the fixture, after TearDown.
    CurrentRace = nullptr;
    SprRecording = 0;
    CfgControlType = s_[0], CfgShiftMode = s_[1], CfgMouseAutoShift = s_[2], CfgHelpWB = s_[3];
    CfgHelpWT = s_[4], CfgHelpMB = s_[5], CfgHelpMT = s_[6], CfgAutoClutch = s_[7];
    CfgGearChangeCut = s_[8], CfgGearChangeBlip = s_[9];
    std::memset(OutBundle, 0, sizeof OutBundle);
    OutBundle[0] = OUT_BUNDLE_EMPTY;
  }
  // A race whose second slot is the local player.
  void MakeRace() {
    race_ = std::make_unique<Race>();
    race_->playerCount = 2;
    // An AI player comes first, so the local player has to be found by its kind and not taken from
    // slot 0; id 7 shows whose data was sent.
    race_->slots[0].info.kind = PK_AI_LOCAL;
    race_->slots[1].info.kind = PK_LOCAL;
    race_->slots[1].info.id = 7;
    CurrentRace = race_.get();
  }
  std::unique_ptr<Race> race_;
  // Read at construction, before SetUp sets its own values; TearDown restores them by index, so
  // both orders have to agree.
  const int32_t s_[10] = {CfgControlType, CfgShiftMode, CfgMouseAutoShift, CfgHelpWB,        CfgHelpWT,
                          CfgHelpMB,      CfgHelpMT,    CfgAutoClutch,     CfgGearChangeCut, CfgGearChangeBlip};
};

TEST_F(DrivingHelpPage, TheRowsFollowTheControlTypeAndTheAutomaticClutch) {
  struct Case {
    int controlType;
    int autoClutch;
    std::vector<const char*> rows;
  } cases[] = {
      {1, 1, {TXT_3a_shifttyp, TXT_3a_hlpbrake, TXT_3a_hlpthrtl, TXT_3a_autoclch, TXT_3a_thrcutup, TXT_3a_thrblpdn}},
      {0, 1, {TXT_3a_autogear, TXT_3a_hlpbrake, TXT_3a_hlpthrtl, TXT_3a_autoclch, TXT_3a_thrcutup, TXT_3a_thrblpdn}},
      {1, 0, {TXT_3a_shifttyp, TXT_3a_hlpbrake, TXT_3a_hlpthrtl, TXT_3a_autoclch}},
      {0, 0, {TXT_3a_autogear, TXT_3a_hlpbrake, TXT_3a_hlpthrtl, TXT_3a_autoclch}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "control " << c.controlType << " clutch " << c.autoClutch);
    CfgControlType = c.controlType;
    CfgAutoClutch = c.autoClutch;
    Open(CreateDrivingHelpOptions);
    EXPECT_EQ(Buttons.buttons[0].text.Ptr<const char>(), TXT_3a_tit_help);
    int labels = 0;
    // Counts the labels by adding true as 1, so a row too many fails as well as a missing one.
    for (int i = 0; i < Buttons.count; i++) labels += Buttons.buttons[i].kind == BUTTON_LABEL;
    EXPECT_EQ(labels, static_cast<int>(c.rows.size()));
    for (size_t r = 0; r < c.rows.size(); r++) {
      const Button* label = Label(c.rows[r]);
      ASSERT_NE(label, nullptr) << "row " << r + 1;
      EXPECT_NEAR(label->y0, RowY(static_cast<int>(r) + 1), 1e-5f) << "row " << r + 1;
    }
    // With a wheel the shift type is a choice of three, otherwise one button.
    std::vector<Button> shift = RowButtons(c.rows[0]);
    ASSERT_EQ(shift.size(), c.controlType ? 3u : 1u);
    EXPECT_EQ(shift[0].kind, c.controlType ? BUTTON_CHOICE : BUTTON_CYCLE);
    Close();
  }
}

TEST_F(DrivingHelpPage, EachRowEditsTheSettingOfTheControlType) {
  // Settings carry over from one click to the next. The automatic clutch is switched off last,
  // because that hides the cut and blip rows which the clicks before it need.
  struct Click {
    int controlType;
    const char* label;
    size_t button;
    int32_t* setting;
    int32_t after;
  } clicks[] = {
      {1, TXT_3a_shifttyp, 2, &CfgShiftMode, 2},    {1, TXT_3a_hlpbrake, 0, &CfgHelpWB, 1},
      {1, TXT_3a_hlpthrtl, 0, &CfgHelpWT, 1},       {0, TXT_3a_autogear, 0, &CfgMouseAutoShift, 1},
      {0, TXT_3a_hlpbrake, 0, &CfgHelpMB, 1},       {0, TXT_3a_hlpthrtl, 0, &CfgHelpMT, 1},
      {0, TXT_3a_thrcutup, 0, &CfgGearChangeCut, 1}, {1, TXT_3a_thrblpdn, 0, &CfgGearChangeBlip, 1},
      {1, TXT_3a_autoclch, 0, &CfgAutoClutch, 0},
  };
  // Each click is checked against this whole list, so a wheel row that also changed the mouse
  // setting, CfgHelpMB beside CfgHelpWB for instance, would fail.
  int32_t* all[] = {&CfgShiftMode, &CfgMouseAutoShift, &CfgHelpWB, &CfgHelpWT, &CfgHelpMB,
                    &CfgHelpMT,    &CfgAutoClutch,     &CfgGearChangeCut, &CfgGearChangeBlip};
  for (const Click& c : clicks) {
    CfgControlType = c.controlType;
    std::vector<int32_t> before;
    for (int32_t* s : all) before.push_back(*s);
    Open(CreateDrivingHelpOptions);
    ClickRow(c.label, c.button);
    for (size_t i = 0; i < std::size(all); i++)
      EXPECT_EQ(*all[i], all[i] == c.setting ? c.after : before[i]) << c.label << " setting " << i;
    Close();
  }
}

TEST_F(DrivingHelpPage, SwitchingTheClutchOffHidesTheCutAndBlipRowsAtOnce) {
  Open(CreateDrivingHelpOptions);
  ASSERT_NE(Label(TXT_3a_thrcutup), nullptr);
  ClickRow(TXT_3a_autoclch);
  EXPECT_EQ(CfgAutoClutch, 0);
  EXPECT_EQ(Label(TXT_3a_thrcutup), nullptr);
  EXPECT_EQ(Label(TXT_3a_thrblpdn), nullptr);
  ClickRow(TXT_3a_autoclch);
  EXPECT_NE(Label(TXT_3a_thrblpdn), nullptr);
}

TEST_F(DrivingHelpPage, AChangeEndsTheReplayRecordingAndIsSentOnClosing) {
  MakeRace();
  SprRecording = 1;
  Open(CreateDrivingHelpOptions);
  // SetUp chose shift type 1, which is button 1 of the row.
  ClickRow(TXT_3a_shifttyp, 1);
  EXPECT_EQ(SprRecording, 1) << "the chosen shift type again is no change";
  ClickRow(TXT_3a_hlpbrake);
  EXPECT_EQ(SprRecording, 0);
  EXPECT_TRUE(SentPlayerPackets().empty()) << "nothing sent while the page is open";
  Close();
  std::vector<const uint8_t*> sent = SentPlayerPackets();
  ASSERT_EQ(sent.size(), 1u);
  PlayerInfo p;
  // The player info starts four bytes after the packet's type byte, where sent[0] points.
  p.Read(sent[0] + 4);
  EXPECT_EQ(p.id, 7);
  EXPECT_TRUE(p.flags & PIF_BRAKE_HELP) << "the new aids";
  EXPECT_EQ(Saved("HELP_WB"), "1");
}

TEST_F(DrivingHelpPage, OpeningAndClosingWithoutAChangeSendsNothingButSaves) {
  struct Case {
    bool race;
    bool change;
    size_t sent;
  } cases[] = {{true, false, 0}, {false, true, 0}, {true, true, 1}};
  for (const Case& c : cases) {
    std::memset(OutBundle, 0, sizeof OutBundle);
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    CurrentRace = nullptr;
    if (c.race) MakeRace();
    // Without the old file, a value found later must have been written by this close.
    std::remove("cfg.txt");
    Open(CreateDrivingHelpOptions);
    if (c.change) ClickRow(TXT_3a_hlpthrtl);
    Close();
    EXPECT_EQ(SentPlayerPackets().size(), c.sent) << c.race << c.change;
    EXPECT_FALSE(Saved("HELP_WT").empty()) << c.race << c.change;
  }
}

}  // namespace
