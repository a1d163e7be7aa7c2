// The client records and the multiplayer state: the reset of a session,
// the unique ids, a host session, entering and leaving multiplayer with the
// InSim notices and the status file, the queries and refusals, the short
// track code, the blocked start and the control texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "base/program_mode.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/host_settings.h"
#include "net/individual_packets.h"
#include "net/insim.h"
#include "net/insim_send.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/net_test_support.h"
#include "net/race_entry.h"
#include "net/race_votes.h"
#include "net/track_codes.h"
#include "net/unique_id_recycle.h"
#include "race/game_state.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "support/temp_folder.h"
#include "vehicle/car.h"
#include "world/layout_checkpoints.h"
#include "world/layout_objects.h"

namespace {

using net_test::Shown;

class ClientRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    net_test::ResetNetwork();
    BindLanguageSlots();
    GameClockMs = 1000;
    InMultiplayer = 0;
    ServerSide = 1;
    MprPlayback = 0;
    ProgramMode = MODE_NORMAL;
    InSimOpen = 0;
    std::memset(RecentUniqueIds, 0, sizeof RecentUniqueIds);
    ResetNetState(1, 0);
    CurrentRace = new Race;
  }
  void TearDown() override {
    delete CurrentRace;
    CurrentRace = nullptr;
    InMultiplayer = 0;
    ServerSide = 1;
    InSimOpen = 0;
    ProgramMode = MODE_NORMAL;
    Layout.hasStartPosition = 0;
    ResetNetState(1, 0);
    net_test::ResetNetwork();
  }
  static PlayerInfo Player(uint8_t id, uint8_t connection, uint8_t kind = PK_REMOTE, uint16_t flags = 0) {
    PlayerInfo p{};
    std::snprintf(p.name, sizeof p.name, "P%d", id);
    p.id = id;
    p.connection = connection;
    p.kind = kind;
    p.flags = flags;
    return p;
  }
};

TEST_F(ClientRecords, ANewSessionClearsItsStateAndKeepsTheOlderRecentIds) {
  for (int i = 0; i < RECENT_UNIQUE_IDS; ++i) RecentUniqueIds[i] = static_cast<uint8_t>(100 + i);
  ClientInfo[3].UCID = 9;
  ClientInfo[3].kickVoted = ClientInfo[3].ready = 1;
  PlayerConnecting = TrackChanging = 1;
  ByeSent = 1;
  AutoJoinPending = LeaveGameRequest = 1;
  LastRaceVoteMs = 77;
  StepTarget = ProcessedFrame = 40;
  GameState = GAME_RACE;
  GameClockMs = 5000;
  ResetNetState(3, 2);
  EXPECT_EQ(ConnectionCount, 3);
  EXPECT_EQ(OwnConnection, 2);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(RecentUniqueIds[i], 0) << i;
  for (int i = 16; i < RECENT_UNIQUE_IDS; ++i) EXPECT_EQ(RecentUniqueIds[i], 100 + i) << i;
  EXPECT_EQ(ClientInfo[3].UCID, 0);
  EXPECT_EQ(ClientInfo[3].kickVoted, 0);
  EXPECT_EQ(ClientInfo[3].ready, 0);
  EXPECT_EQ(PlayerConnecting + TrackChanging + ByeSent + AutoJoinPending + LeaveGameRequest + LastRaceVoteMs, 0);
  EXPECT_EQ(StepTarget + ProcessedFrame, 0);
  EXPECT_EQ(StepClockOrigin, 5000);
  EXPECT_EQ(GameState, GAME_IDLE);
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY);
}

TEST_F(ClientRecords, UniqueIdsAreTheSmallestFreeAndNeverARecentOne) {
  EXPECT_EQ(AssignUniqueId(), 1);
  CurrentRace->AddPlayer(Player(1, 0));
  EXPECT_EQ(AssignUniqueId(), 2);
  CurrentRace->RemovePlayer(0);  // the player with id 1 leaves: its id is given back
  EXPECT_EQ(RecentUniqueIds[0], 1);
  EXPECT_GE(AssignUniqueId(), 2) << "1 is among the recent ids";

  // Every place an id can be held, all with different ids: 16 players,
  // 16 records and 64 recent ids hold 1..96, so 97 is the id.
  std::memset(RecentUniqueIds, 0, sizeof RecentUniqueIds);
  delete CurrentRace;
  CurrentRace = new Race;
  MaxRacePlayers = 16;
  for (int i = 0; i < 16; ++i) CurrentRace->AddPlayer(Player(static_cast<uint8_t>(1 + i), 0));
  ConnectionCount = 16;
  for (int c = 0; c < 16; ++c) ClientInfo[c].UCID = static_cast<uint8_t>(17 + c);
  for (int i = 0; i < RECENT_UNIQUE_IDS; ++i) RecentUniqueIds[i] = static_cast<uint8_t>(33 + i);
  EXPECT_EQ(CurrentRace->playerCount, 16);
  EXPECT_EQ(AssignUniqueId(), 97);
  EXPECT_EQ(RecentUniqueIds[0], 97) << "an issued id is recent at once";
  MaxRacePlayers = 12;
}

TEST_F(ClientRecords, AGivenBackIdIsShownOnlyWhenAskedWithNetworkDebugging) {
  struct Case {
    int debug, show;
    bool shown;
  } cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    ClearMessages();
    NetworkDebug = c.debug;
    RecycleUniqueId(42, c.show);
    EXPECT_EQ(RecentUniqueIds[0], 42);
    EXPECT_EQ(Shown("Recycled UniqueId 42"), c.shown) << c.debug << c.show;
  }
  NetworkDebug = 0;
}

TEST_F(ClientRecords, AHostSessionIsOneRecordWithTheLocalPlayersNameAndANewId) {
  ConnectionCount = 4;
  CurrentRace->AddPlayer(Player(1, 0));
  std::memset(PlayerChoice.playerName, 0, sizeof PlayerChoice.playerName);
  std::strcpy(PlayerChoice.playerName, "Hosting");
  std::strcpy(PlayerChoice.playerName + 24, "PLATE");
  NewHostSession(0, 1);
  EXPECT_EQ(ConnectionCount, 1);
  EXPECT_EQ(OwnConnection, 0);
  ASSERT_NE(CurrentRace, nullptr);
  EXPECT_EQ(CurrentRace->playerCount, 0);
  EXPECT_STREQ(ClientInfo[0].nameAndPlate, "Hosting");
  EXPECT_STREQ(ClientInfo[0].nameAndPlate + 24, "PLATE");
  EXPECT_EQ(ClientInfo[0].UCID, 1);
  EXPECT_EQ(ClientInfo[0].masterDeadline, 1000 + 240000);
  EXPECT_EQ(ClientInfo[0].bundles.bundleCount, 0) << "no join asked";

  NewHostSession(1, 0);
  EXPECT_EQ(ClientInfo[0].UCID, 1) << "a new session clears the newest 16 recent ids";
  EXPECT_EQ(ClientInfo[0].masterDeadline, 0);
  EXPECT_GT(ClientInfo[0].bundles.bundleCount, 0) << "the local player's join went into the bundle";
}

TEST_F(ClientRecords, EnteringAndLeavingMultiplayerTellsInSimAndKeepsTheStatusFile) {
  TempFolder dir;
  ReadConfig();
  std::strcpy(CfgGameName, "Night Run");
  InSimOpen = 2;
  InSimSent = {};
  SetMultiplayerMode(1);
  EXPECT_EQ(InMultiplayer, 1);
  ASSERT_EQ(InSimSent.count, 1);
  ASSERT_EQ(InSimSent.lastLength, 40);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(InSimSent.lastPacket), 3), "ISM");
  EXPECT_EQ(InSimSent.lastPacket[4], 1) << "sent by the host";
  EXPECT_STREQ(reinterpret_cast<const char*>(InSimSent.lastPacket + 8), "Night Run");
  EXPECT_NE(dir.ReadFile("host63392.txt").find("status=online"), std::string::npos);

  SetMultiplayerMode(1);
  EXPECT_EQ(InSimSent.count, 1) << "already in multiplayer: nothing";

  SetMultiplayerMode(0);
  EXPECT_EQ(InMultiplayer, 0);
  ASSERT_EQ(InSimSent.count, 2);
  const uint8_t mpe[8] = {'M', 'P', 'E', 0, 0, 0, 0, 0};
  EXPECT_EQ(InSimSent.lastLength, 8);
  EXPECT_EQ(std::memcmp(InSimSent.lastPacket, mpe, 8), 0);
  EXPECT_EQ(dir.ReadFile("host63392.txt"), "") << "deleted on leaving";

  InSimOpen = 0;
  SetMultiplayerMode(1);
  EXPECT_EQ(InSimSent.count, 2) << "no InSim program connected";
  SetMultiplayerMode(0);
}

TEST_F(ClientRecords, LeavingMultiplayerEndsADedicatedHostWithGraphicsOnly) {
  struct Case {
    int32_t mode, after;
  } cases[] = {{MODE_DEDICATED, MODE_NORMAL}, {MODE_NORMAL, MODE_NORMAL}, {MODE_NOGFX, MODE_NOGFX},
               {MODE_INVISIBLE, MODE_INVISIBLE}};
  for (const Case& c : cases) {
    ProgramMode = c.mode;
    InMultiplayer = 1;
    EXPECT_EQ(LeaveMultiplayer(), 1);
    EXPECT_EQ(InMultiplayer, 0);
    EXPECT_EQ(ProgramMode, c.after) << c.mode;
  }
}

TEST_F(ClientRecords, BusyAndQualifyingRefusalsNameTheActionOrReason) {
  struct Case {
    int connecting, changing;
    const char* shown;  // null: not refused
  } busy[] = {{1, 0, "Can't join - a player is connecting"},
              {1, 1, "Can't join - a player is connecting"},
              {0, 1, "Can't join - changing track"},
              {0, 0, nullptr}};
  for (const Case& c : busy) {
    ClearMessages();
    PlayerConnecting = c.connecting;
    TrackChanging = c.changing;
    EXPECT_EQ(RefuseIfBusy("join"), c.shown ? 1 : 0);
    if (c.shown) EXPECT_TRUE(Shown(c.shown)) << c.shown;
    EXPECT_EQ(Messages.count, c.shown ? 1 : 0);
  }
  PlayerConnecting = TrackChanging = 0;

  // Qualifying: a layout with a start, a practice session, qualifying not
  // enabled (no world).
  struct Qualify {
    int autocross, laps;
    const char* shown;
  } qualify[] = {{1, 5, "Can't qualify - Autocross"},
                 {0, 0, "Can't qualify - Practice session"},
                 {0, 5, "Can't qualify - Not enabled"}};
  for (const Qualify& q : qualify) {
    ClearMessages();
    LayoutCheckpoints.autocrossStart = q.autocross;
    RaceLaps = q.laps;
    QualifyMinutes = 10;
    EXPECT_EQ(VoteQualify(), 0);
    EXPECT_TRUE(Shown(q.shown)) << q.shown;
  }
  LayoutCheckpoints.autocrossStart = 0;
  RaceLaps = QualifyMinutes = 0;
}

TEST_F(ClientRecords, TheShortTrackCodeIsTwoLettersTheConfigurationAndR) {
  struct Case {
    const char* track;
    int config, reversed;
    const char* code;
  } cases[] = {{"abcoast", 2, 1, "AB2R"}, {"Ab", 3, 0, "AB3"}, {"a", 1, 0, "XX1"}, {"", 4, 1, "XX4R"}};
  for (const Case& c : cases) {
    std::strcpy(SelectedTrack, c.track);
    TrackChoice = {c.config, c.reversed, 0};
    char code[8];
    FormatTrackCode(code);
    EXPECT_STREQ(code, c.code) << c.track;
  }
}

TEST_F(ClientRecords, TheStartIsBlockedByACarCloserThanSixMetres) {
  CurrentRace->AddPlayer(Player(1, 0));
  Car car;
  CurrentRace->slots[0].car = &car;
  Layout.startPosition = {100 << 16, -50 << 16, 0};
  struct Case {
    int hasStart;
    Fixed dx, dy;
    bool blocked;
  } cases[] = {
      {1, 0, 0, true},
      {1, 393215, 0, true},
      {1, 393216, 0, false},   // 6 m exactly is free
      {1, 278000, 278000, true},   // 4.24 m on each axis: 5.9995 m apart
      {1, 278100, 278100, false},  // 6.0007 m apart
      {1, 0, -393215, true},
      {1, 0x40000000, 0, false},  // far away, no overflow
      {0, 0, 0, false},           // no start position on the layout
  };
  for (const Case& c : cases) {
    Layout.hasStartPosition = c.hasStart;
    car.position = {Layout.startPosition.x + c.dx, Layout.startPosition.y + c.dy, 12 << 16};
    EXPECT_EQ(IsStartBlocked(), c.blocked) << c.dx << " " << c.dy;
  }
  CurrentRace->slots[0].car = nullptr;
}

TEST_F(ClientRecords, ControlTextsComeFromThePlayersFlagsFirstMatchFirst) {
  struct Case {
    uint16_t flags;
    const char* text;
  } cases[] = {{0x0020 | PIF_KB_STEER0, "X"}, {PIF_KB_STEER0 | PIF_KB_STEER2, "M"}, {PIF_KB_STEER1, "Kn"},
               {PIF_KB_STEER2, "Ks"},         {0, "W"},                             {PIF_AUTO_SHIFT, "W"}};
  ConnectionCount = 2;
  for (const Case& c : cases) {
    CurrentRace->AddPlayer(Player(5, 1, PK_REMOTE, c.flags));
    ClientInfo[1].controlText = nullptr;
    SetClientControlText(0);
    ASSERT_NE(ClientInfo[1].controlText, nullptr);
    EXPECT_STREQ(ClientInfo[1].controlText, c.text) << c.flags;
    CurrentRace->RemovePlayer(0);
  }
  // An AI slot, and a slot whose connection is not in use, change nothing.
  CurrentRace->AddPlayer(Player(6, 1, PK_AI_REMOTE, PIF_KB_STEER1));
  CurrentRace->AddPlayer(Player(7, 3, PK_REMOTE, PIF_KB_STEER1));
  ClientInfo[1].controlText = nullptr;
  SetClientControlText(0);
  SetClientControlText(1);
  SetClientControlText(5);
  EXPECT_EQ(ClientInfo[1].controlText, nullptr);
  EXPECT_EQ(ClientInfo[3].controlText, nullptr);
}

TEST_F(ClientRecords, TrackLoadedAndTheSelectedCarAreAnsweredFromTheRecordsAndRules) {
  ConnectionCount = 3;
  ClientInfo[1].trackLoaded = ClientInfo[2].trackLoaded = 1;
  EXPECT_TRUE(HaveGuestsLoadedTrack());
  EXPECT_FALSE(HaveAllLoadedTrack()) << "the host's own record has not";
  ClientInfo[0].trackLoaded = 1;
  EXPECT_TRUE(HaveAllLoadedTrack());
  ClientInfo[5].trackLoaded = 1;
  ClearTrackLoaded();
  EXPECT_FALSE(HaveGuestsLoadedTrack());
  EXPECT_EQ(ClientInfo[5].trackLoaded, 1) << "a record not in use stays as it is";

  struct Case {
    const char* car;
    int32_t allowed, mode;
    bool result;
  } cases[] = {{"ARC", 0xFF, MODE_NORMAL, true}, {"arc", 0xFF, MODE_NORMAL, true}, {"ARC", 0, MODE_NORMAL, false},
               {"NOPE", 0xFF, MODE_NORMAL, false}, {"ARC", 0xFF, MODE_DEDICATED, false}};
  for (const Case& c : cases) {
    std::strcpy(PlayerChoice.selectedCar, c.car);
    AllowedCars = c.allowed;
    ProgramMode = c.mode;
    EXPECT_EQ(IsSelectedCarAllowed(), c.result) << c.car << " " << c.mode;
    EXPECT_EQ(PlayerChoice.selectedCar[0] != 0, c.result) << "refused: the choice is emptied";
  }
  AllowedCars = 0xFFFF;
  std::strcpy(PlayerChoice.selectedCar, "ARC");
}

TEST_F(ClientRecords, AGuestsByeGoesToTheHostOnce) {
  net_test::Pair pair = net_test::ConnectedPair();
  net_test::AddConnection(pair.ours, 0);
  SendBye();
  EXPECT_EQ(ByeSent, 0) << "the host says no bye";
  ServerSide = 0;
  SendBye();
  EXPECT_EQ(ByeSent, 1);
  net_test::PeerReader reader;
  const auto& frames = reader.Read(pair.peer, 1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], (std::vector<uint8_t>{1, 25, 0, 0, 0})) << "channel 1, then the packet";
  NetCloseSocket(pair.peer);
}

}  // namespace
