// The race setup screen offline on the sample track: the grid, the settings
// arrows, the AI names, the start, closing with the set-up file, the
// guest's view and the grid's spacing.
#include <cstdio>
#include <vector>

#include "base/language_texts.h"
#include "race/game_setup_file.h"
#include "race/session_end.h"
#include "screens/race_setup_local.h"
#include "screens/track_selection.h"
#include "world/ai_names.h"
#include "lobby_test_support.h"

// Runs the lobby through the path a player's input takes: a click or key puts a packet into the
// frame bundle, the next frame reads the bundle back, and the race, the settings and the button
// list change. Tests therefore put a Frame between an action and the check of its effect, and look
// at the bundle itself before that frame. Buttons are looked up again after each redraw by their
// text or callback. The race, its slots and the settings are globals, shared by the screen and the
// tests.
TEST_F(LobbyTest, OpensOfflineWithTheLocalPlayerOnThreeLaps) {
  Open();
  Frame();
  ASSERT_NE(CurrentRace, nullptr);
  ASSERT_EQ(CurrentRace->playerCount, 1);
  EXPECT_EQ(CurrentRace->slots[0].info.kind, PK_LOCAL);
  EXPECT_STREQ(CurrentRace->slots[0].info.name, "Tester");
  EXPECT_STREQ(CurrentRace->slots[0].carChoice.carCode, "ARC");  // its car was sent
  EXPECT_EQ(RaceLaps, 3);
  EXPECT_NE(Find(TXT_3a_tit_sply), nullptr);
  EXPECT_NE(Find("race 3 laps"), nullptr);
  EXPECT_NE(Find("HV1 (Day)"), nullptr) << "the track line, with the weather of a track that has several";
  EXPECT_NE(Find(TXT_3a_trackbtn), nullptr);
  EXPECT_NE(Find(TXT_3a_capitlgo), nullptr);
}

TEST_F(LobbyTest, SettingArrowsSendOnePacketAndStopAtTheirLimits) {
  struct Case {
    int setting;
    int start;
    int direction;  // 1 raises
    int press;      // 2 carries the large step
    int packet;     // 0: nothing is sent
    int result;
  } cases[] = {
      {SETTING_LAPS, 250, 1, 2, 30, 255}, {SETTING_LAPS, 255, 1, 1, 0, 255}, {SETTING_LAPS, 3, 0, 1, 30, 2},
      {SETTING_LAPS, 0, 0, 2, 0, 0},      {SETTING_QUALIFY, 55, 1, 2, 29, 60}, {SETTING_QUALIFY, 60, 1, 1, 0, 60},
      {SETTING_WIND, 1, 1, 2, 31, 2},     {SETTING_WIND, 2, 1, 1, 0, 2},       {SETTING_WIND, 0, 0, 1, 0, 0},
  };
  Open();
  for (const Case& c : cases) {
    // A reference to the setting's global, so one loop can both set the start value and read the
    // result for three different settings.
    int& value = c.setting == SETTING_LAPS ? RaceLaps : c.setting == SETTING_QUALIFY ? QualifyMinutes : WindLevel;
    value = c.start;
    if (c.setting == SETTING_QUALIFY) RaceLaps = 3;  // qualifying needs laps
    Frame();
    // Empties the bundle, so that what is found after the click was sent by the click alone.
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    // The callback's code packs the setting and the direction: setting * 2 lowers and setting * 2
    // + 1 raises. A large step that would pass the limit is cut to it, as laps from 250 end at
    // 255, and still sends its packet.
    Click(FindByCallback(StepRaceSetting, c.setting * 2 + c.direction), c.press);
    std::string bundle = Bundle();
    if (c.packet) {
      // One length byte and a four-byte packet: bundle[1] is the packet's number and bundle[2] the
      // new value.
      ASSERT_EQ(bundle.size(), 5u) << c.setting << " from " << c.start;
      EXPECT_EQ(bundle[1], c.packet);
      // A plain char may be signed, in which case 255 laps would compare as -1 without the cast.
      EXPECT_EQ(static_cast<uint8_t>(bundle[2]), c.result);
    } else {
      EXPECT_EQ(bundle.size(), 0u) << c.setting << " from " << c.start << ": nothing at a limit";
    }
    Frame();  // the frame reads the bundle back
    EXPECT_EQ(value, c.result) << c.setting << " from " << c.start;
  }
}

TEST_F(LobbyTest, SkillArrowsStayWithinTheFiveLevels) {
  Open();
  Click(FindByCallback(StepRaceSetting, SETTING_SKILL * 2));
  // The skill level changes with the click itself, with no frame in between.
  EXPECT_EQ(CfgSkillLevel, 0);
  // Six clicks from level 0 are two more than the top level 4 needs, so the last two must be
  // ignored.
  for (int i = 0; i < 6; ++i) {
    Frame();
    Click(FindByCallback(StepRaceSetting, SETTING_SKILL * 2 + 1));
  }
  EXPECT_EQ(CfgSkillLevel, 4);
  Frame();
  EXPECT_NE(Find(TXT_3a_rsk_prof), nullptr);
}

TEST_F(LobbyTest, TheSettingValuesBetweenTheirArrowsShowNoTextCursor) {
  Open();
  Frame();
  // The first two are buffers inside the open screen, so the pointers can be taken only after
  // Open.
  const char* values[] = {RaceSetupScreenPtr->lapsText, RaceSetupScreenPtr->windText, TXT_3a_rsk_noob};
  for (const char* text : values) {
    const Button* b = Find(text);
    ASSERT_NE(b, nullptr) << text;
    ASSERT_EQ(b->kind, BUTTON_CENTRED_TEXT) << text;
    EXPECT_LT(b->a.Int(), 0) << text << ": a centred text's cursor index";
  }
}

TEST_F(LobbyTest, AiDriversTakeTheNextFreeNames) {
  Open();
  Click(Find(TXT_3a_addaidrv));
  // The new driver joins the race in this frame; the second click then finds the first name taken
  // and moves on to the next.
  Frame();
  Click(Find(TXT_3a_addaidrv));
  Frame();
  ASSERT_EQ(CurrentRace->playerCount, 3);
  EXPECT_STREQ(CurrentRace->slots[1].info.name, AiNames[0].name);
  EXPECT_STREQ(CurrentRace->slots[2].info.name, AiNames[1].name);
  EXPECT_EQ(CurrentRace->slots[2].info.kind, PK_AI_LOCAL);
  EXPECT_STREQ(CurrentRace->slots[2].carChoice.carCode, "ARC");
  EXPECT_NE(Find(AiNames[1].name), nullptr) << "the grid lists the driver";
}

TEST_F(LobbyTest, WithAllTwelveNamesInUseNobodyIsAdded) {
  Open();
  // Room for the local player and twelve AI drivers, so the refusal comes from the names and not
  // from a full grid.
  MaxRacePlayers = 16;
  for (int i = 0; i < AI_NAME_COUNT; ++i) {
    PlayerInfo info{};
    // Copies one byte less than the field, so the zero from the initialisation stays as the end of
    // the name.
    std::memcpy(info.name, AiNames[i].name, PLAYER_NAME_FIELD - 1);
    info.kind = PK_AI_LOCAL;
    info.id = static_cast<uint8_t>(100 + i);
    CurrentRace->AddPlayer(info);
  }
  // The search starts in the middle of the list, which shows that it goes once around all the
  // names and puts the index back when none is free.
  AiNameIndex = 5;
  EXPECT_EQ(PickFreeAiName(), 0);
  EXPECT_EQ(AiNameIndex, 5) << "back where it started";
  Frame();
  int before = CurrentRace->playerCount;
  Click(Find(TXT_3a_addaidrv));
  Frame();
  EXPECT_EQ(CurrentRace->playerCount, before);
}

TEST_F(LobbyTest, RemovingAndSelectingGridRows) {
  Open();
  Click(Find(TXT_3a_addaidrv));
  Frame();
  ASSERT_EQ(CurrentRace->playerCount, 2);
  Click(Find(AiNames[0].name));  // the name selects the slot
  EXPECT_EQ(CurrentRace->selectedPlayer, 1);
  EXPECT_EQ(CurrentRace->selectTimer, 4000);
  Frame();
  EXPECT_NE(Find(TXT_3a_swap_pos), nullptr) << "the selected slot is not the local human";
  // The callback's code is the slot's index; slot 0 holds the local player.
  Click(FindByCallback(RemoveSlotClicked, 1));
  Frame();
  ASSERT_EQ(CurrentRace->playerCount, 1);
  EXPECT_STREQ(CurrentRace->slots[0].info.name, "Tester");
}

TEST_F(LobbyTest, GoStartsTheRaceAndClosesAnOpenTrackSelection) {
  Open();
  Click(Find(TXT_3a_capitlgo));
  Click(Find(TXT_3a_trackbtn));  // the same frame's buttons: opened before the start
  ASSERT_NE(TrackSelectScreenPtr, nullptr);
  // The escapes are octal: length 4, then \16 for packet 14, then the value 1.
  EXPECT_EQ(std::string(Bundle(), 0, 3), std::string("\4\16\1", 3)) << "packet 14 with 1";
  Frame();
  EXPECT_NE(CurrentSession, nullptr);
  EXPECT_EQ(GameState, GAME_RACE);
  EXPECT_EQ(RacePhase, RP_RACE) << "no qualifying minutes: a race";
  EXPECT_EQ(CurrentRace->laps, 3);
  EXPECT_STREQ(CurrentRace->trackName, "HV1");
  EXPECT_EQ(TrackSelectScreenPtr, nullptr) << "the race start closed it";
  EXPECT_EQ(Find(TXT_3a_capitlgo), nullptr) << "no lobby buttons during the race";
  // The race ends: the session goes and the lobby is back.
  EndCurrentSession();
  Frame();
  EXPECT_EQ(CurrentSession, nullptr);
  EXPECT_EQ(RacePhase, RP_NONE);
  // The first frame after the end removes the session; the lobby's buttons are looked for after
  // another one.
  Frame();
  EXPECT_NE(Find(TXT_3a_capitlgo), nullptr);
}

TEST_F(LobbyTest, ClosingWritesTheSetUpThatTheNextScreenReads) {
  Open();
  Click(Find(TXT_3a_addaidrv));
  Frame();
  RaceLaps = 9;
  // The laps are set in both the lobby's setting and the race, so the two agree when the set-up is
  // written.
  CurrentRace->laps = 9;
  int32_t key = 'q';
  RaceSetupInput(screen, INPUT_KEY, &key);
  Frame();
  EXPECT_EQ(screen, nullptr);
  EXPECT_EQ(RaceSetupScreenPtr, nullptr);
  // Closing offline also frees the race, so the two players found after reopening must have come
  // from the file.
  EXPECT_EQ(CurrentRace, nullptr);
  ASSERT_FALSE(folder.ReadFile("data/misc/cfg.rac").empty());
  Open();
  EXPECT_EQ(RaceLaps, 9);
  ASSERT_EQ(CurrentRace->playerCount, 2);
  EXPECT_STREQ(CurrentRace->slots[1].info.name, AiNames[0].name);
}

TEST_F(LobbyTest, ClosingWithNoSaveOnCloseWritesNothing) {
  Open();
  RaceSetupScreenPtr->noSaveOnClose = 1;
  CloseScreen(screen);
  Frame();
  EXPECT_EQ(screen, nullptr);
  EXPECT_TRUE(folder.ReadFile("data/misc/cfg.rac").empty());
}

TEST_F(LobbyTest, AGuestSeesLabelsAndReadyButNeverGoOrTrack) {
  InMultiplayer = 1;
  ServerSide = 0;
  ConnectionCount = 2;
  // The guest's race with its own player is made by hand, as no host is there to send it.
  CurrentRace = new Race;
  PlayerInfo me{};
  std::strcpy(me.name, "Tester");
  me.id = 1;
  CurrentRace->AddPlayer(me);
  std::strcpy(CurrentRace->slots[0].carChoice.carCode, "ARC");
  Open();
  RaceStartRequested = 1;
  Frame();
  EXPECT_NE(Find(TXT_3a_tit_gues), nullptr);
  EXPECT_EQ(Find(TXT_3a_capitlgo), nullptr);
  EXPECT_EQ(Find(TXT_3a_trackbtn), nullptr);
  EXPECT_NE(Find(TXT_3a_readybtn), nullptr);
  const Button* laps = Find(RaceSetupScreenPtr->lapsText);
  ASSERT_NE(laps, nullptr);
  EXPECT_EQ(laps->kind, BUTTON_LABEL);
  EXPECT_EQ(FindByCallback(StepRaceSetting, SETTING_LAPS * 2 + 1), nullptr);
  EXPECT_NE(Find(TXT_3a_leavebtn), nullptr);
  InMultiplayer = 0;
  ServerSide = 1;
  ConnectionCount = 1;
}

TEST_F(LobbyTest, ThirteenPlayersShareTheGridHeight) {
  Open();
  MaxRacePlayers = 16;
  // Starts at 1 because the local player already has slot 0, which makes thirteen rows.
  for (int i = 1; i < 13; ++i) {
    PlayerInfo info{};
    std::snprintf(info.name, sizeof info.name, "Driver %d", i);
    info.kind = PK_AI_LOCAL;
    info.id = static_cast<uint8_t>(50 + i);
    CurrentRace->AddPlayer(info);
  }
  Frame();
  std::vector<float> rows;
  for (int i = 0; i < 13; ++i) {
    const Button* b = FindByCallback(RemoveSlotClicked, i);
    ASSERT_NE(b, nullptr);
    rows.push_back(b->y0);
  }
  // The rows divide a fixed height of 0.72, so with thirteen players each takes about 0.0554.
  for (int i = 1; i < 13; ++i) EXPECT_NEAR(rows[i] - rows[i - 1], 0.72f / 13, 1e-5f);
}
