// The single-player replay: a drive on the sample track recorded, kept and
// played again through the main menu's queue, the same cars in the same
// places at the same steps; the file's packets and header; the refusals of
// damaged or foreign files; the kept names; and the replay control that
// restarts, halts and saves.
#include "race/spr_replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "base/program_mode.h"
#include "base/config.h"
#include "support/dialog_test_support.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "ui/message_dialog.h"
#include "ui/modal_dialogs.h"
#include "ui/message_list.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/replay_control.h"
#include "race/replay_recording.h"
#include "race/session_end.h"
#include "race/session_keys.h"
#include "race/race_settings.h"
#include "race/session_update.h"
#include "screens/main_menu.h"
#include "support/session_rig.h"
#include "support/spr_packets.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"
#include "world/layout_checkpoints.h"
#include "world/layout_objects.h"
#include "world/model_object_record.h"
#include "world/world.h"

namespace {

using Trace = std::map<int32_t, uint32_t>;  // race clock -> race check value

class SprReplays : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_test::ResetInterface();
    ClearMessages();
    std::strcpy(SelectedTrack, "HV1");
  }
  void TearDown() override {
    if (root) {
      for (int i = 0; i < 8 && root; ++i) {
        if (CurrentSession) CurrentSession->running = 0;
        if (root->child) root->child->alive = 0;
        else root->alive = 0;
        FrameOfMenu();
      }
    }
    CurrentMainMenu = nullptr;
    if (CurrentWorld != rig.world) rig.world = nullptr;  // the menu took the world along
    CloseSpr();
    ClearMessages();
    dialog_test::EndInterface();
  }

  // A drive of the local car and one AI driver for the given frames; the
  // check value after each frame.
  Trace RecordDrive(int frames, int hotLap = 0) {
    rig.MakeRace(1, hotLap);
    if (!hotLap) rig.AddAiPlayer();
    EXPECT_TRUE(rig.LoadWorld());
    EXPECT_NE(rig.Start(), nullptr);
    EXPECT_EQ(SprRecording, 1);
    rig.DriveAlongPath();
    Trace trace;
    for (int i = 0; i < frames; ++i) {
      rig.Frame();
      trace[rig.RaceClock()] = ComputeRaceCheck();
    }
    return trace;
  }

  // Keeps the drive under its generated name and ends the live session.
  std::string KeepDrive() {
    StopSprRecording();
    EXPECT_EQ(BuildSprSaveName(), 1);
    EndCurrentSession();
    rig.Frame();
    EXPECT_EQ(CurrentSession, nullptr);
    return SprLastReplayName;
  }

  // One frame of the root screen; its update gives the root that follows
  // (the next screen, or none once the last one has closed).
  void FrameOfMenu() {
    ElapsedMs = FrameMs = rig.frameMs;
    GameClockMs += rig.frameMs;
    ClearButtons();
    root = root->update(root);
  }

  // Closes the menu and what it shows; the loaded world stays (a closing
  // menu takes the current world along).
  void CloseMenuKeepingTheWorld() {
    World* world = CurrentWorld;
    CurrentWorld = nullptr;
    for (int i = 0; i < 8 && root; ++i) {
      if (root->child) root->child->alive = 0;
      else root->alive = 0;
      FrameOfMenu();
    }
    CurrentWorld = world;
  }

  // The main menu over the loaded world, the replay queued on it. A test
  // keeps one menu: a message left open on it by an earlier replay is
  // closed first.
  void QueueOnMenu(const std::string& name) {
    ProgramMode = MODE_NORMAL;
    if (!root) root = CreateMainMenu(nullptr);
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < 4 && root && root->child; ++i) {
      root->child->alive = 0;
      FrameOfMenu();
    }
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(QueueMenuReplay(name.c_str(), 0), 1);
  }

  // Plays the opened replay through the menu up to the live drive's last
  // step: the steps compared with the drive, and those whose check value
  // differed.
  std::pair<int, int> PlayAgainst(const Trace& live) {
    int compared = 0, differing = 0;
    for (int frame = 0; frame < 1000 && CurrentSession && CurrentRace && CurrentRace->raceClock < live.rbegin()->first;
         ++frame) {
      FrameOfMenu();
      if (!CurrentRace) break;
      auto at = live.find(CurrentRace->raceClock);
      if (at == live.end()) continue;
      ++compared;
      if (at->second != ComputeRaceCheck()) ++differing;
    }
    return {compared, differing};
  }

  SessionRig rig;
  Screen* root = nullptr;
};

TEST_F(SprReplays, AKeptDriveFromTheMenuPassesTheSamePlacesAtTheSameSteps) {
  const Trace live = RecordDrive(700);  // 14 s with a standing start
  const Car* first = nullptr;
  ASSERT_FALSE(live.empty());
  const std::string name = KeepDrive();
  EXPECT_EQ(name, std::string("Driver_HV1_") + CarModelLetters[0]);

  QueueOnMenu(name);
  FrameOfMenu();  // opens the replay and starts its session
  ASSERT_EQ(root->child, nullptr) << LastDialogMessage();
  ASSERT_NE(CurrentSession, nullptr);
  EXPECT_EQ(GameState, GAME_REPLAY);
  EXPECT_EQ(CurrentSession->replayPlaying, 1);
  ASSERT_EQ(CurrentRace->playerCount, 2);
  first = CurrentRace->slots[0].car;
  ASSERT_NE(first, nullptr);
  const FixedVec start = first->position;

  const auto [compared, differing] = PlayAgainst(live);
  EXPECT_GT(compared, 300);
  EXPECT_EQ(differing, 0);
  ASSERT_NE(CurrentSession, nullptr);
  EXPECT_EQ(CurrentSession->replayHalted, 0);
  EXPECT_FALSE(MessageShown(TXT_3a_replyoos));
  const double moved = std::abs(static_cast<double>(first->position.y - start.y)) +
                       std::abs(static_cast<double>(first->position.x - start.x));
  EXPECT_GT(moved / 65536.0, 10.0) << "the replayed car drove off";

  // Past its end the replay starts again from the beginning.
  for (int i = 0; i < 20 && CurrentRace && CurrentRace->raceClock > 100; ++i) FrameOfMenu();
  ASSERT_NE(CurrentRace, nullptr);
  EXPECT_LT(CurrentRace->raceClock, 100);
  EXPECT_EQ(GameState, GAME_REPLAY);
}

TEST_F(SprReplays, ADriveOnALayoutPlaysBackWithItsLayout) {
  rig.MakeRace(1, 0);
  ASSERT_TRUE(rig.LoadWorld());
  // Cones across the road all round the lap, where the driven car knocks
  // some of them, and a start position beside the road.
  World* w = CurrentWorld;
  const TrackPath* path = w->currentPath;
  ASSERT_NE(path, nullptr);
  for (int n = 4; n < path->nodeCount; n += 6)
    for (float side : {-1.5f, 0.0f, 1.5f}) {
      const PathNode& node = path->nodes[n];
      LayoutObject r{};
      r.x = static_cast<int16_t>((node.centre.x + static_cast<Fixed>(side * node.direction[1] * 65536.0f)) >> 12);
      r.y = static_cast<int16_t>((node.centre.y - static_cast<Fixed>(side * node.direction[0] * 65536.0f)) >> 12);
      r.z = static_cast<uint8_t>(node.centre.z >> 14);
      r.model = 2;
      r.heading = static_cast<uint8_t>(n);
      AddLayoutObject(r, 0, 0);
    }
  ASSERT_GT(w->layoutObjectCount, 20);
  CheckAutocrossMarkers(0);
  auto records = [] {
    std::vector<uint64_t> out;
    const World* world = CurrentWorld;
    for (int k = world->objectCount - world->layoutObjectCount; k < world->objectCount; ++k) {
      LayoutObject r;
      PackLayoutObject(&r, static_cast<const ModelObject*>(world->objects[k]));
      uint64_t bits;
      std::memcpy(&bits, &r, sizeof bits);
      out.push_back(bits);
    }
    return out;
  };
  const std::vector<uint64_t> placed = records();
  ASSERT_NE(rig.Start(), nullptr);
  ASSERT_EQ(SprRecording, 1);
  rig.DriveAlongPath();
  Trace live;
  for (int i = 0; i < 700; ++i) {
    rig.Frame();
    live[rig.RaceClock()] = ComputeRaceCheck();
  }
  int knocked = 0;
  for (int k = w->objectCount - w->layoutObjectCount; k < w->objectCount; ++k)
    knocked += static_cast<const ModelObject*>(w->objects[k])->moved;
  EXPECT_GT(knocked, 0) << "the drive hit cones";
  const std::string name = KeepDrive();

  // The world's layout goes; the replay brings it back and drives the same.
  CurrentWorld->ClearLayoutObjects();
  CheckAutocrossMarkers(0);
  QueueOnMenu(name);
  FrameOfMenu();
  ASSERT_NE(CurrentSession, nullptr) << LastDialogMessage();
  ASSERT_EQ(CurrentSession->replayPlaying, 1);
  EXPECT_EQ(records(), placed) << "every record as it was";
  const auto [compared, differing] = PlayAgainst(live);
  EXPECT_GT(compared, 300);
  EXPECT_EQ(differing, 0);
  ASSERT_NE(CurrentSession, nullptr);
  EXPECT_EQ(CurrentSession->replayHalted, 0);
}

TEST_F(SprReplays, TheRecordingHoldsControlsChecksAndACipheredTail) {
  RecordDrive(150);
  WriteSprMessage("hello replay");
  StopSprRecording();
  const std::string bytes = rig.folder.ReadFile("data/spr/temp_spr.spr");
  ASSERT_GT(bytes.size(), 208u);
  EXPECT_EQ(bytes.substr(0, 6), "ZOVSPR");
  EXPECT_EQ(static_cast<uint8_t>(bytes[7]), 247);
  EXPECT_EQ(bytes[8], 2);
  EXPECT_EQ(bytes.substr(16, 4), "0.3H");
  EXPECT_EQ(std::string(bytes.c_str() + 32), "HV1");
  EXPECT_EQ(std::string(bytes.c_str() + 64), "Driver");
  EXPECT_EQ(SprPlayerCount(bytes), 2);
  EXPECT_NE(SprWordAt(bytes, 192), 0) << "the random word of the tail";
  char track[32] = {};
  int config = -1, reversed = -1, weather = -1;
  ASSERT_EQ(ReadSprInfo("temp_spr", track, &config, &reversed, &weather), 1);
  EXPECT_STREQ(track, "HV1");
  EXPECT_EQ(config, CurrentRace->config);
  EXPECT_EQ(reversed, CurrentRace->reversed);
  EXPECT_EQ(weather, CurrentRace->weather);
  EXPECT_EQ(ReadSprInfo("missing", track, &config, &reversed, &weather), 0);

  const std::vector<SprPacket> packets = ReadSprPackets(bytes);
  ASSERT_FALSE(packets.empty());
  EXPECT_EQ(packets.back().kind, SPR_PACKET_END);
  EXPECT_EQ(packets.back().payload, bytes.size()) << "the file ends after the end packet";
  int controls[2] = {}, checks = 0, messages = 0;
  for (const SprPacket& p : packets) {
    if (p.kind == SPR_PACKET_CONTROLS && p.player < 2) ++controls[p.player];
    if (p.kind == SPR_PACKET_CHECK) ++checks;
    if (p.kind == SPR_PACKET_MESSAGE) {
      ++messages;
      EXPECT_EQ(std::string(bytes.c_str() + p.payload), "hello replay");
    }
  }
  EXPECT_GT(controls[0], 0) << "the driver's controls";
  EXPECT_GT(controls[1], 0) << "the AI driver's controls";
  EXPECT_EQ(checks, 2);  // at 0 and 256
  EXPECT_EQ(messages, 1);
}

// Files that cannot be played: each refusal is a message box on the menu,
// no session starts and the kept file stays as it was.
TEST_F(SprReplays, DamagedFilesAreRefusedWithTheirMessageAndLoseNothing) {
  RecordDrive(60);
  const std::string name = KeepDrive();
  const std::string path = "data/spr/" + name + ".spr";
  const std::string good = rig.folder.ReadFile(path);
  ASSERT_GT(good.size(), 300u);
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  std::string later = good, obsolete = good, moved = good, crowded = good, elsewhere = good;
  // Driven on a track whose world file is not in the data folder.
  ASSERT_EQ(std::remove("data/wld/Greenmoor.wld"), 0);
  const size_t track = elsewhere.find(std::string("HV1\0", 4));
  ASSERT_NE(track, std::string::npos);
  elsewhere.replace(track, 10, std::string("Greenmoor\0", 10));
  later[8] = 3;
  obsolete[8] = 0;
  moved[208] = static_cast<char>(moved[208] + 1);  // one unit off the track's start place
  crowded[131] = 17;
  const Case cases[] = {
      {"later format", later, TXT_3a_vidlater},
      {"obsolete format", obsolete, TXT_3a_obsolvid},
      {"start place moved", moved, TXT_3a_strtnmtc},
      {"too many players", crowded, TXT_3a_corruptf},
      {"cut in the records", good.substr(0, 400), TXT_3a_corruptf},
      {"cut in the header", good.substr(0, 5), std::string(TXT_3a_filenohc) + " data\\spr\\bad.spr"},
      {"track not found", elsewhere, std::string(TXT_3a_cnocolon) + " Greenmoor"},
  };
  for (const Case& c : cases) {
    rig.folder.WriteFile("data/spr/bad.spr", c.bytes);
    QueueOnMenu("bad");
    FrameOfMenu();
    EXPECT_EQ(CurrentSession, nullptr) << c.what;
    ASSERT_NE(root->child, nullptr) << c.what;
    EXPECT_EQ(std::string(LastDialogMessage()), c.message) << c.what;
    EXPECT_EQ(CurrentMainMenu->replayState, 0) << c.what;
    EXPECT_EQ(rig.folder.ReadFile(path), good) << c.what;
    ASSERT_NE(CurrentWorld, nullptr) << c.what << ": the loaded track stays";
    EXPECT_STREQ(CurrentWorld->trackName, "HV1") << c.what;
    CloseMenuKeepingTheWorld();
  }
  // A typed name does not reach outside the replay folder.
  rig.folder.WriteFile("data/outside.spr", good);
  QueueOnMenu("..\\outside");
  FrameOfMenu();
  EXPECT_EQ(CurrentSession, nullptr);
  EXPECT_EQ(std::string(LastDialogMessage()), std::string(TXT_3a_cnocolon) + " data\\spr\\..outside.spr");
  CloseMenuKeepingTheWorld();
}

TEST_F(SprReplays, AKeptNameThatExistsGetsANumberAndColourCodesGo) {
  Race* race = rig.MakeRace(0);
  std::strcpy(race->slots[0].info.name, "^1^7");
  ASSERT_TRUE(rig.LoadWorld());
  ASSERT_NE(rig.Start(), nullptr);
  rig.HoldStill();
  rig.Frame();
  StopSprRecording();
  ASSERT_EQ(BuildSprSaveName(), 1);
  const std::string first = SprLastReplayName;
  EXPECT_EQ(first.rfind("_HV1", 0), 0u) << first;
  StartSprRecording();
  StopSprRecording();
  ASSERT_EQ(BuildSprSaveName(), 1);
  EXPECT_EQ(std::string(SprLastReplayName), first + "_2");
  EXPECT_TRUE(MessageShown(TXT_3a_savedspr));
  // Nothing left to keep: the rename fails and says why.
  EXPECT_EQ(RenameTempSpr("again"), 0);
  EXPECT_TRUE(MessageShown(TXT_3a_nornmspr));
  EXPECT_TRUE(MessageShown(TXT_3a_rnnotfnd));
}

TEST_F(SprReplays, ADifferingCheckValueHaltsThePlaybackAndNothingMoreIsApplied) {
  RecordDrive(300);
  const std::string name = KeepDrive();
  const std::string path = "data/spr/" + name + ".spr";
  std::string bytes = rig.folder.ReadFile(path);
  for (const SprPacket& p : ReadSprPackets(bytes))
    if (p.kind == SPR_PACKET_CHECK && p.time == 256) bytes[p.payload] = static_cast<char>(bytes[p.payload] ^ 1);
  rig.folder.WriteFile(path, bytes);
  QueueOnMenu(name);
  FrameOfMenu();
  ASSERT_NE(CurrentSession, nullptr) << LastDialogMessage();
  for (int i = 0; i < 200 && !CurrentSession->replayHalted; ++i) FrameOfMenu();
  EXPECT_EQ(CurrentSession->replayHalted, 1);
  const int32_t clock = CurrentRace->raceClock;
  EXPECT_EQ(clock, 257) << "the step of the check value completes";
  for (int i = 0; i < 20; ++i) FrameOfMenu();
  EXPECT_EQ(CurrentRace->raceClock, clock) << "the steps stop";
}

TEST_F(SprReplays, WatchReplayKeepsTheDriveAndPlaysItOrSaysNothingIsRecorded) {
  RecordDrive(50);
  GameSession* s = CurrentSession;
  ASSERT_NE(s, nullptr);
  WatchReplay();
  EXPECT_EQ(SprRecording, 0);
  EXPECT_EQ(GameState, GAME_REPLAY);
  EXPECT_EQ(s->replayPlaying, 1);
  EXPECT_EQ(CurrentRace->raceClock, 0);
  EXPECT_TRUE(MessageShown(TXT_3a_savedspr));
  ClearMessages();
  WatchReplay();  // while it plays: again from the start
  EXPECT_TRUE(MessageShown(TXT_3a_rplrstrt));
  EXPECT_EQ(GameState, GAME_REPLAY);

  // A live race that records nothing.
  EndCurrentSession();
  rig.Frame();
  CfgSPRAutoSave = 0;
  rig.MakeRace(0);
  ASSERT_NE(rig.Start(), nullptr);
  ClearMessages();
  WatchReplay();
  EXPECT_TRUE(MessageShown(TXT_3a_rplnorec));
}

TEST_F(SprReplays, AutoSaveKeepsOnlyRacesOfThirtySecondsWithTheSettingTwo) {
  struct Case {
    int setting;
    int32_t steps;
    int kept;
  } cases[] = {{2, 3000, 1}, {2, 2900, 0}, {1, 3000, 0}};
  for (const Case& c : cases) {
    Race* race = rig.MakeRace(0);
    if (!rig.world) {
      ASSERT_TRUE(rig.LoadWorld());
    }
    GameSession* s = rig.Start();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(SprRecording, 1);
    CfgSPRAutoSave = c.setting;
    race->raceClock = s->stepsSinceStart = c.steps;
    SprLastReplayName[0] = 0;
    AutoSaveReplay(s);
    EXPECT_EQ(SprRecording, 0);
    EXPECT_EQ(SprLastReplayName[0] != 0, c.kept == 1) << c.setting << " " << c.steps;
    CfgSPRAutoSave = 1;
    EndCurrentSession();
    rig.Frame();
  }
}

TEST_F(SprReplays, TheSaveKeyAsksForANameAndPlaysTheDriveSavedUnderIt) {
  dialog_test::HostScreen host{};
  InitScreen(&host.head, nullptr, dialog_test::HostUpdate, nullptr);
  rig.MakeRace(0);
  ASSERT_TRUE(rig.LoadWorld());
  GameSession* s = rig.Start(&host.head);
  ASSERT_NE(s, nullptr);
  rig.HoldStill();
  for (int i = 0; i < 20; ++i) rig.Frame();
  int32_t key = '2';
  HandleSessionKey(s, INPUT_KEY, &key);
  ASSERT_NE(host.head.child, nullptr);
  EXPECT_STREQ(LastTextEntry.title, TXT_3a_savesprn);
  EXPECT_EQ(LastTextEntry.maxLength, 28);

  // An empty name is refused and the recording goes on.
  SaveSprReplayAs(s, "");
  EXPECT_EQ(std::string(LastDialogMessage()), TXT_3a_savenonm);
  EXPECT_EQ(SprRecording, 1);
  host.head.child = nullptr;

  SaveSprReplayAs(s, "my:drive");
  EXPECT_EQ(std::string(SprLastReplayName), "mydrive");
  EXPECT_TRUE(rig.folder.ReadFile("data/spr/mydrive.spr").size() > 208);
  EXPECT_EQ(GameState, GAME_REPLAY);
  EXPECT_EQ(s->replayPlaying, 1);
  EXPECT_EQ(host.head.child, nullptr);

  // While the replay plays nothing is recorded.
  ClearMessages();
  HandleSessionKey(s, INPUT_KEY, &key);
  EXPECT_EQ(host.head.child, nullptr);
  EXPECT_TRUE(MessageShown(TXT_3a_rplnorec));
  s->owner = nullptr;
}

}  // namespace
