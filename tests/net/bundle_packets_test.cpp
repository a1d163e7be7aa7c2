// The lobby's bundle packets read back through the frame bundles: joins and
// cars, removal and swap, ready flags, the race settings with their limits,
// the host's flags, packets dropped while a player connects, and short or
// out-of-range packets refused.
#include "tests/net/bundle_packets_fixture.h"

namespace {

using bundle_test::BundlePackets;

TEST_F(BundlePackets, TheOwnJoinRequestComesBackAsPacket4WithANewId) {
  SendJoinRequest();
  EXPECT_EQ(CurrentRace->playerCount, 0) << "nothing changes before the frame is processed";
  ASSERT_EQ(ClientInfo[0].bundles.bundleCount, 1) << "the bundle went out at once";
  uint8_t entry[BUNDLE_ENTRY_MAX];
  BundleQueue copy = ClientInfo[0].bundles;
  ASSERT_EQ(copy.ReadBundle(entry), 1 + BUNDLE_UPDATE_PLAYER_SIZE);
  EXPECT_EQ(entry[0], BUNDLE_UPDATE_PLAYER_SIZE);
  EXPECT_EQ(std::vector<uint8_t>(entry + 1, entry + 5), (std::vector<uint8_t>{PKT_UPDATE_PLAYER, 0, 0, 0}));
  ProcessAll();
  ASSERT_EQ(CurrentRace->playerCount, 1);
  EXPECT_STREQ(CurrentRace->slots[0].info.name, "Tester");
  EXPECT_EQ(CurrentRace->slots[0].info.kind, PK_LOCAL);
  EXPECT_EQ(CurrentRace->slots[0].info.id, 1);
  UseWorld(true);
  world->startCount = 16;  // without a world there is one start place
  SendAiJoinRequest(2);
  ProcessAll();
  ASSERT_EQ(CurrentRace->playerCount, 2);
  EXPECT_EQ(CurrentRace->slots[1].info.kind, PK_AI_LOCAL);
  EXPECT_EQ(CurrentRace->slots[1].info.id, 2);
}

TEST_F(BundlePackets, JoinRequestsAreRefusedWhenTheRaceIsFullOrTheClientUnknown) {
  MaxRacePlayers = 1;
  SendJoinRequest();
  ProcessAll();
  SendJoinRequest();  // checked against the players the race holds now
  ProcessAll();
  EXPECT_EQ(CurrentRace->playerCount, 1);
  EXPECT_TRUE(Shown(LocaliseNumberedText("Race is full")));
  MaxRacePlayers = 12;
  const PlayerInfo info = Player("Far", 0, 0);
  EXPECT_EQ(AdmitJoinRequest(MAX_CLIENTS, info), 0);
  EXPECT_EQ(AdmitJoinRequest(-1, info), 0);
  TrackChanging = 1;
  EXPECT_EQ(AdmitJoinRequest(0, info), 0);
  EXPECT_TRUE(Shown(TXT_3a_loadtrck));
}

TEST_F(BundlePackets, UpdatePlayerIsIgnoredForAConnectionNotInUseOrWhenShort) {
  uint8_t packet[BUNDLE_UPDATE_PLAYER_SIZE] = {PKT_UPDATE_PLAYER};
  Player("Ghost", 1, 7).Write(packet + 4);  // connection 1, but only this machine is connected
  Read(std::vector<uint8_t>(packet, packet + sizeof packet));
  EXPECT_EQ(CurrentRace->playerCount, 0);
  Player("Short", 0, 8).Write(packet + 4);
  Read(std::vector<uint8_t>(packet, packet + sizeof packet - 1));
  EXPECT_EQ(CurrentRace->playerCount, 0) << "a packet shorter than 64 bytes is skipped";
  Read(std::vector<uint8_t>(packet, packet + sizeof packet));
  EXPECT_EQ(CurrentRace->playerCount, 1);
}

TEST_F(BundlePackets, ASentCarIsTakenAtItsFrameAndAsksForTheStart) {
  CurrentRace->AddPlayer(Player("Tester", 0, 5));
  PlayerSlot& slot = CurrentRace->slots[0];
  ASSERT_EQ(slot.SendCar(0), 1);
  std::memset(slot.carChoice.carCode, 0, sizeof slot.carChoice.carCode);  // taken only from the packet
  ProcessAll();
  EXPECT_STREQ(slot.carChoice.carCode, "ARC");
  EXPECT_EQ(RaceStartRequested, 1);
  // A car for an id that is in no slot.
  uint8_t packet[CAR_PACKET_SIZE];
  slot.PackCar(packet, 0);
  packet[1] = 99;
  Read(std::vector<uint8_t>(packet, packet + sizeof packet));
  EXPECT_TRUE(Shown(TXT_3a_carunkid));
}

TEST_F(BundlePackets, TheHostKicksAGuestSendingACarThatIsNotBuiltInNotAllowedOrModified) {
  ConnectionCount = 2;
  // The guest's connection, with the seed of its game-data check.
  constexpr uint32_t kSeed = 0x5EED1234;
  NetConnections[0].clientIndex = 1;
  NetConnections[0].checkSeed = kSeed;
  NetConnectionCount.store(1);
  CurrentRace->AddPlayer(Player("Guest", 1, 9));
  PlayerSlot& slot = CurrentRace->slots[0];
  enum Word { RIGHT, WRONG };
  struct Case {
    const char* code;  // ARC is a checked model, DUNE is not
    int32_t allowed;
    Word word;
    const char* refusal;  // null: the car is taken
  } cases[] = {
      {"ZZZ", 0xFFFF, RIGHT, TXT_3a_unkncard}, {"ARC", 0, RIGHT, TXT_3a_unkncard},
      {"ARC", 0xFFFF, WRONG, TXT_3a_modcard_}, {"ARC", 0xFFFF, RIGHT, nullptr},
      {"DUNE", 0xFFFF, WRONG, nullptr},
  };
  for (const Case& c : cases) {
    ClientInfo[1].kick = 0;
    ClearMessages();
    AllowedCars = c.allowed;
    std::memset(&slot.carChoice, 0, sizeof slot.carChoice);
    std::strcpy(slot.carChoice.carCode, c.code);
    const uint32_t right = slot.CarCheckWord(kSeed);
    uint8_t packet[CAR_PACKET_SIZE];
    slot.PackCar(packet, c.word == RIGHT ? right : right ^ 1);
    std::memset(&slot.carChoice, 0, sizeof slot.carChoice);
    Read(std::vector<uint8_t>(packet, packet + sizeof packet), 1);
    EXPECT_EQ(ClientInfo[1].kick, c.refusal ? 1 : 0) << c.code;
    EXPECT_STREQ(slot.carChoice.carCode, c.refusal ? "" : c.code) << "a refused car is not taken";
    if (c.refusal) {
      EXPECT_TRUE(Shown(c.refusal)) << c.code;
    }
  }
  NetConnectionCount.store(0);
  NetConnections[0].clientIndex = 0;
}

TEST_F(BundlePackets, RemoveAndSwapWorkByPlayerIdAndOnlyBeforeTheRace) {
  for (uint8_t id = 1; id <= 3; ++id) CurrentRace->AddPlayer(Player(id == 1 ? "A" : id == 2 ? "B" : "C", 0, id, PK_AI_LOCAL));
  auto names = [] {
    std::string s;
    for (int i = 0; i < CurrentRace->playerCount; ++i) s += CurrentRace->slots[i].info.name;
    return s;
  };
  Read({PKT_REMOVE_PLAYER, 1, 1, 3});
  EXPECT_EQ(names(), "CBA");
  Read({PKT_REMOVE_PLAYER, 1, 1, 77});  // the second id is unknown
  Read({PKT_REMOVE_PLAYER, 0, 77, 0});
  Read({PKT_REMOVE_PLAYER, 2, 1, 0});   // no such action
  EXPECT_EQ(names(), "CBA");
  GameState = GAME_RACE;
  Read({PKT_REMOVE_PLAYER, 0, 2, 0});
  EXPECT_EQ(names(), "CBA") << "not during a race";
  GameState = GAME_IDLE;
  Read({PKT_REMOVE_PLAYER, 0, 2, 0});
  EXPECT_EQ(names(), "CA");
}

TEST_F(BundlePackets, ReadySetsTheSendingClientsFlagOnly) {
  ConnectionCount = 3;
  Read({PKT_SET_READY, 1, 0, 0}, 2);
  EXPECT_EQ(ClientInfo[2].ready, 1);
  EXPECT_EQ(ClientInfo[0].ready, 0);
  Read({PKT_SET_READY, 0, 0, 0}, 2);
  EXPECT_EQ(ClientInfo[2].ready, 0);
  Read({PKT_SET_READY, 1, 0, 0}, MAX_CLIENTS);  // a client outside the 16 records
  Read({PKT_SET_READY, 1, 0, 0}, -1);
  for (const IPClientInfo& c : ClientInfo) EXPECT_EQ(c.ready, 0);
  GameState = GAME_RACE;
  Read({PKT_SET_READY, 1, 0, 0}, 0);
  EXPECT_EQ(ClientInfo[0].ready, 0) << "not during a race";
}

TEST_F(BundlePackets, RaceSettingsAreLimitedAsTheyArrive) {
  struct Case {
    int world;  // 0 none, 1 single stage, 2 closed circuit
    int hotLap;
    uint8_t type, value;
    int32_t* setting;
    int32_t start, result;
  } cases[] = {
      {1, 0, PKT_CHANGE_LAPS, 3, &RaceLaps, 0, 1},      {2, 0, PKT_CHANGE_LAPS, 3, &RaceLaps, 0, 3},
      {2, 0, PKT_CHANGE_LAPS, 255, &RaceLaps, 0, 255},  {0, 0, PKT_CHANGE_LAPS, 4, &RaceLaps, 2, 2},
      {2, 1, PKT_CHANGE_LAPS, 4, &RaceLaps, 2, 2},      {0, 0, PKT_CHANGE_WIND, 5, &WindLevel, 0, 2},
      {0, 0, PKT_CHANGE_WIND, 1, &WindLevel, 0, 1},     {0, 0, PKT_CHANGE_QUAL, 45, &QualifyMinutes, 0, 45},
  };
  for (const Case& c : cases) {
    if (c.world) UseWorld(c.world == 2);
    CurrentRace->hotLapMode = static_cast<uint8_t>(c.hotLap);
    *c.setting = c.start;
    Read({c.type, c.value, 0, 0});
    EXPECT_EQ(*c.setting, c.result) << int(c.type) << " with " << int(c.value) << " world " << c.world;
    const int copy = c.type == PKT_CHANGE_LAPS ? CurrentRace->laps
                     : c.type == PKT_CHANGE_WIND ? CurrentRace->wind
                                                 : CurrentRace->qualifyMinutes;
    if (c.result != c.start) {
      EXPECT_EQ(copy, c.result) << "the race keeps its copy";
    }
    TearDown();
    SetUp();
  }
}

TEST_F(BundlePackets, HostFlagsAndAllowedCarsTakeTheirLittleEndianValue) {
  Read({PKT_HOST_FLAGS, 0, 0, 0, 3, 0, 0, 0});
  EXPECT_EQ(HostFlags, 3);
  Read({PKT_ALLOWED_CARS, 0, 0, 0, 0x34, 0x12, 0, 0});
  EXPECT_EQ(AllowedCars, 0x1234);
  Read({PKT_HOST_FLAGS, 0, 0, 0, 1, 0, 0});  // seven bytes: short
  EXPECT_EQ(HostFlags, 3);
}

TEST_F(BundlePackets, ShortPacketsAreSkippedAndTheRestOfTheEntryIsRead) {
  WindLevel = 0;
  QualifyMinutes = 0;
  // [3][31 2 0] is one byte short; the qualifying packet behind it is read.
  const uint8_t entry[] = {3, PKT_CHANGE_WIND, 2, 0, 4, PKT_CHANGE_QUAL, 20, 0, 0};
  ReadGamePackets(0, sizeof entry, entry);
  EXPECT_EQ(WindLevel, 0);
  EXPECT_EQ(QualifyMinutes, 20);
  // A length running past the entry ends the walk.
  const uint8_t past[] = {9, PKT_CHANGE_QUAL, 30, 0, 0};
  ReadGamePackets(0, sizeof past, past);
  EXPECT_EQ(QualifyMinutes, 20);
  EXPECT_EQ(BundlePacketSize(PKT_SET_READY), BUNDLE_SMALL_PACKET_SIZE);
  EXPECT_EQ(BundlePacketSize(PKT_CHANGE_TRACK), BUNDLE_CHANGE_TRACK_SIZE);
  EXPECT_EQ(BundlePacketSize(PKT_UPDATE_PLAYER), BUNDLE_UPDATE_PLAYER_SIZE);
}

TEST_F(BundlePackets, WhileAPlayerConnectsLobbyPacketsAreDropped) {
  PlayerConnecting = 1;
  ConnectionCount = 2;
  Read({PKT_CHANGE_WIND, 2, 0, 0}, 1);
  EXPECT_EQ(WindLevel, 0);
  EXPECT_EQ(Messages.count, 0) << "another client's packet goes silently";
  Read({PKT_CHANGE_WIND, 2, 0, 0}, 0);
  EXPECT_EQ(WindLevel, 0);
  EXPECT_TRUE(Shown("Can't change wind - a player is connecting"));
  Read({PKT_FRAME_LAG, 5, 0, 0}, 0);
  EXPECT_EQ(Messages.count, 1) << "frame lag is dropped without a message";
  PlayerConnecting = 0;
  Read({PKT_CHANGE_WIND, 2, 0, 0}, 0);
  EXPECT_EQ(WindLevel, 2);
}

TEST_F(BundlePackets, TrackChangeRequestsGoIntoTheBundleOnlyOnTheHost) {
  uint8_t packet[BUNDLE_CHANGE_TRACK_SIZE] = {PKT_CHANGE_TRACK, 2, 1, 0, 'H', 'V', '1'};
  SendTrackChangeRequest(packet);
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 1 + BUNDLE_CHANGE_TRACK_SIZE);
  EXPECT_EQ(OutBundle[OUT_BUNDLE_EMPTY], BUNDLE_CHANGE_TRACK_SIZE);
  EXPECT_EQ(OutBundle[OUT_BUNDLE_EMPTY + 1], PKT_CHANGE_TRACK);
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  InMultiplayer = 1;
  ServerSide = 0;
  SendTrackChangeRequest(packet);
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY) << "a guest asks the host";
  InMultiplayer = 0;
  ServerSide = 1;
}

TEST_F(BundlePackets, NewPlayerIdsSkipThoseInUseAndWrapAfter255) {
  CurrentRace->AddPlayer(Player("A", 0, 1));
  CurrentRace->AddPlayer(Player("B", 0, 2));
  EXPECT_EQ(AssignUniqueId(), 3);
  LastPlayerId = 254;
  EXPECT_EQ(AssignUniqueId(), 255);
  EXPECT_EQ(AssignUniqueId(), 3) << "after 255 comes 1, and 1 and 2 are taken";
}

TEST_F(BundlePackets, AnotherConfigurationEmptiesTheRaceAndClearsEveryReadyFlag) {
  std::strcpy(LoadedTrackName, "HV1");
  std::strcpy(SelectedTrack, "HV1");
  TrackChoice = {1, 0, 0};
  CurrentRace->AddPlayer(Player("Tester", 0, 1));
  ClientInfo[0].ready = 1;
  std::vector<uint8_t> packet(BUNDLE_CHANGE_TRACK_SIZE, 0);
  packet[0] = PKT_CHANGE_TRACK;
  packet[1] = 1;
  std::memcpy(packet.data() + 4, "hv1", 3);  // the name compares without case
  Read(packet);
  EXPECT_EQ(CurrentRace->playerCount, 1);
  EXPECT_EQ(ClientInfo[0].ready, 0);
  packet[1] = 2;
  Read(std::vector<uint8_t>(packet.begin(), packet.end() - 1));
  EXPECT_EQ(CurrentRace->playerCount, 1) << "a short packet changes nothing";
  Read(packet);
  EXPECT_EQ(TrackChoice.config, 2);
  EXPECT_EQ(CurrentRace->playerCount, 0);
}

TEST_F(BundlePackets, DuringARaceAJoinerIsAddedAndAHumansRecordReplacesHisOwn) {
  GameState = GAME_RACE;
  auto send = [](const PlayerInfo& info) {
    uint8_t packet[BUNDLE_UPDATE_PLAYER_SIZE] = {PKT_UPDATE_PLAYER};
    info.Write(packet + 4);
    Read(std::vector<uint8_t>(packet, packet + sizeof packet));
  };
  send(Player("Tester", 0, 1));
  ASSERT_EQ(CurrentRace->playerCount, 1);
  EXPECT_TRUE(Shown("Tester^8 joined the session"));
  EXPECT_EQ(CurrentRace->slots[0].carSent, 1) << "this machine's own joiner sends its car";
  send(Player("Tester", 0, 1, PK_AI_LOCAL));  // an AI record: a new slot, the human stays
  ASSERT_EQ(CurrentRace->playerCount, 2);
  EXPECT_EQ(CurrentRace->slots[0].info.kind, PK_LOCAL);
  PlayerInfo renamed = Player("Tester", 0, 1, PK_REMOTE);
  renamed.model = 3;
  send(renamed);
  EXPECT_EQ(CurrentRace->playerCount, 2);
  EXPECT_EQ(CurrentRace->slots[0].info.model, 3);
  EXPECT_EQ(CurrentRace->slots[0].info.kind, PK_LOCAL) << "the slot keeps its kind";
  EXPECT_TRUE(Shown("Tester^8 does not have a car"));
}

}  // namespace
