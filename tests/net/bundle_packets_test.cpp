// The bundle packets read back through the frame bundles: joins and cars,
// removal and swap, ready flags, the race settings with their limits, the
// host's flags, packets dropped while a player connects, and short or
// out-of-range packets refused; then every type of the catalogue: its
// size, the refusal of the types dropped while a player connects, which
// sender each is taken from, the limits of its values, and the names that
// become file names.
#include <gtest/gtest.h>

#include <climits>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "app/startup.h"
#include "net/ai_join.h"
#include "net/bundle_packets.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/host_settings.h"
#include "net/individual_packets.h"
#include "net/join_request.h"
#include "net/multiplayer_state.h"
#include "net/network_debug.h"
#include "net/net_connection.h"
#include "net/track_change_request.h"
#include "net/unique_id_recycle.h"
#include "race/car_packet.h"
#include "race/game_state.h"
#include "race/player_choice.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "screens/race_setup.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "world/track_path.h"
#include "world/wind.h"
#include "world/world.h"

namespace {

// Feeds packets to the bundle reader and compares the program's global state before and after. Two
// routes lead there: Read() puts a length byte before hand-built bytes and calls ReadGamePackets
// at once, while the send functions fill the own client's queue, which ProcessAll() empties. Since
// that state is global, SetUp() gives it known values and TearDown() frees the race and the world.
// Tests that loop over cases call TearDown() and then SetUp() themselves, so the pair has to work
// repeatedly within one test. A derived fixture adds whole client records and saved settings for
// the table of packet types.
class BundlePackets : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    ClearMessages();
    GameClockMs = 0;
    GameState = GAME_IDLE;
    ConnectionCount = 1;
    OwnConnection = 0;
    InMultiplayer = 0;
    ServerSide = 1;
    MprPlayback = 0;
    PlayerConnecting = 0;
    // These three flags belong to a track change. One left at 1 by an earlier test would still
    // count as a change in progress, and join requests are refused during one.
    TrackChanging = WorldLoadingFlag = TrackLoadReportDue = 0;
    MaxRacePlayers = 12;
    // Issued ids are remembered here and skipped later. Without clearing the list, the tests that
    // expect exact ids (1 for the first join, 3 after players 1 and 2) would depend on which tests
    // ran before.
    std::memset(RecentUniqueIds, 0, sizeof RecentUniqueIds);
    RaceStartRequested = 0;
    HostFlags = 0;
    // Sets the low sixteen bits, which lets the built-in cars used in these tests through. With
    // the value 0 even ARC is refused.
    AllowedCars = 0xFFFF;
    QualifyMinutes = RaceLaps = WindLevel = 0;
    std::strcpy(PlayerChoice.playerName, "Tester");
    std::strcpy(PlayerChoice.selectedCar, "ARC");
    PlayerChoice.setupIndex = -1;
    PlayerChoice.coloursIndex = -1;
    // Resets just two fields of each client record. Names, UCIDs and loaded flags survive, so a
    // test that relies on those sets them itself or uses the derived fixture.
    for (IPClientInfo& c : ClientInfo) c.ready = c.kick = 0;
    ResetFrameBundles();
    // The fixture owns this race and TearDown() deletes it. References to its slots taken by a
    // test are dead after a TearDown() made inside a loop.
    CurrentRace = new Race;
  }
  void TearDown() override {
    delete CurrentRace;
    CurrentRace = nullptr;
    if (world) {
      // The path is a member of the fixture, not of the world, so the pointer is dropped before
      // the world is deleted.
      world->currentPath = nullptr;
      delete world;
      // Clearing both pointers lets TearDown() run again without a second delete, and lets the
      // next case start with no world.
      CurrentWorld = world = nullptr;
    }
    GameState = GAME_IDLE;
    PlayerConnecting = 0;
    ConnectionCount = 1;
    ResetFrameBundles();
  }
  // A world whose current path is a closed circuit or a single stage.
  void UseWorld(bool closed) {
    // Call this at most once between SetUp() and TearDown(): the pointer is overwritten, and
    // TearDown() deletes the world it finds there.
    world = CurrentWorld = new World;
    path.flags = closed ? PATH_CLOSED : 0;
    world->currentPath = &path;
  }
  // Reads one bundle entry holding the packet (as client) the way frame
  // processing does.
  static void Read(std::vector<uint8_t> packet, int client = 0) {
    // The length goes into one byte, so a packet may hold at most 255 bytes; the largest type in
    // the catalogue has 240. A four-byte packet becomes the five-byte entry [4][type][..][..][..].
    std::vector<uint8_t> entry{static_cast<uint8_t>(packet.size())};
    entry.insert(entry.end(), packet.begin(), packet.end());
    // The client index stands for the sender of the bundle and is passed on unchecked, which lets
    // tests try -1 and MAX_CLIENTS.
    ReadGamePackets(client, static_cast<int>(entry.size()), entry.data());
  }
  // Processes every frame the own queue holds.
  static void ProcessAll() {
    while (AreBundlesReady()) ProcessFrameBundles();
  }
  static PlayerInfo Player(const char* name, int connection, uint8_t id, int kind = PK_LOCAL) {
    // Value initialisation zeroes the plate, model, flags and helmet fields, so a test can set one
    // field, such as the model, and know that the rest are 0.
    PlayerInfo info{};
    std::strcpy(info.name, name);
    info.connection = static_cast<uint8_t>(connection);
    info.id = id;
    info.kind = static_cast<uint8_t>(kind);
    return info;
  }
  // Compares the whole line, colour codes included: "Tester joined the session" would not match
  // "Tester^8 joined the session".
  static bool Shown(const std::string& text) {
    for (const MessageLine& line : Messages.visible)
      if (text == line.text) return true;
    return false;
  }

  World* world = nullptr;
  TrackPath path{};
};

// Follows one join through the whole loop: the request goes into the own queue as a packet, and
// the race gains the player when that frame is processed.
TEST_F(BundlePackets, TheOwnJoinRequestComesBackAsPacket4WithANewId) {
  SendJoinRequest();
  EXPECT_EQ(CurrentRace->playerCount, 0) << "nothing changes before the frame is processed";
  ASSERT_EQ(ClientInfo[0].bundles.bundleCount, 1) << "the bundle went out at once";
  uint8_t entry[BUNDLE_ENTRY_MAX];
  // Reads from a copy, because taking the entry out of the real queue would leave ProcessAll()
  // without the frame that adds the player.
  BundleQueue copy = ClientInfo[0].bundles;
  // One length byte and the 64-byte packet make an entry of 65 bytes.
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

// Each refusal is seen in the return value 0, an unchanged player count or the message shown. The
// limit is one player here, so the second request meets a full race.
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
  // MAX_CLIENTS is the first index past the client records and -1 lies below them. Both calls must
  // return before such an index is used on the array.
  EXPECT_EQ(AdmitJoinRequest(MAX_CLIENTS, info), 0);
  EXPECT_EQ(AdmitJoinRequest(-1, info), 0);
  TrackChanging = 1;
  // Client 0 is valid and the limit is back at 12, so the track change is what refuses this
  // request.
  EXPECT_EQ(AdmitJoinRequest(0, info), 0);
  EXPECT_TRUE(Shown(TXT_3a_loadtrck));
}

TEST_F(BundlePackets, UpdatePlayerIsIgnoredForAConnectionNotInUseOrWhenShort) {
  uint8_t packet[BUNDLE_UPDATE_PLAYER_SIZE] = {PKT_UPDATE_PLAYER};
  // The player record starts at byte 4, behind the type and three further header bytes: 4 + 60
  // gives the 64 bytes of the packet.
  Player("Ghost", 1, 7).Write(packet + 4);  // connection 1, but only this machine is connected
  Read(std::vector<uint8_t>(packet, packet + sizeof packet));
  EXPECT_EQ(CurrentRace->playerCount, 0);
  Player("Short", 0, 8).Write(packet + 4);
  // Sends 63 bytes with a length byte of 63. The full packet read afterwards holds the same bytes
  // and is accepted, which shows that the length alone caused the refusal.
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
  // Byte 1 of a car packet holds the player id. The rest still describes a valid car, so the
  // message can come only from the unknown id 99.
  packet[1] = 99;
  Read(std::vector<uint8_t>(packet, packet + sizeof packet));
  EXPECT_TRUE(Shown(TXT_3a_carunkid));
}

// Runs five cars from client 1 past the host's checks. A code that is not built in and a car
// outside the allowed set give the same message, a wrong check word gives another, and DUNE passes
// with a wrong word because its model is not checked.
TEST_F(BundlePackets, TheHostKicksAGuestSendingACarThatIsNotBuiltInNotAllowedOrModified) {
  ConnectionCount = 2;
  // The guest's connection, with the seed of its game-data check.
  constexpr uint32_t kSeed = 0x5EED1234;
  // Ties the connection to client 1 and gives it a seed. The host needs both to work out the check
  // word it expects from this guest, and the test must use the same seed to build a correct one.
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
    // The word depends on the car in the slot, so the code has to be copied in before this call.
    // Flipping the lowest bit with right ^ 1 then gives a word that is sure to differ.
    const uint32_t right = slot.CarCheckWord(kSeed);
    uint8_t packet[CAR_PACKET_SIZE];
    slot.PackCar(packet, c.word == RIGHT ? right : right ^ 1);
    // Emptied again after packing, so that a car code found in the slot after Read() must have
    // come from the packet. A refused car leaves the empty string.
    std::memset(&slot.carChoice, 0, sizeof slot.carChoice);
    Read(std::vector<uint8_t>(packet, packet + sizeof packet), 1);
    EXPECT_EQ(ClientInfo[1].kick, c.refusal ? 1 : 0) << c.code;
    EXPECT_STREQ(slot.carChoice.carCode, c.refusal ? "" : c.code) << "a refused car is not taken";
    if (c.refusal) {
      EXPECT_TRUE(Shown(c.refusal)) << c.code;
    }
  }
  // SetUp() does not reset the connections, so the test puts them back itself; otherwise later
  // tests would still find a guest connection.
  NetConnectionCount.store(0);
  NetConnections[0].clientIndex = 0;
}

// Byte 1 is the action: 0 removes the player whose id is in byte 2, 1 swaps the players whose ids
// are in bytes 2 and 3. Slot order is read back as a string of names.
TEST_F(BundlePackets, RemoveAndSwapWorkByPlayerIdAndOnlyBeforeTheRace) {
  for (uint8_t id = 1; id <= 3; ++id) CurrentRace->AddPlayer(Player(id == 1 ? "A" : id == 2 ? "B" : "C", 0, id, PK_AI_LOCAL));
  auto names = [] {
    std::string s;
    for (int i = 0; i < CurrentRace->playerCount; ++i) s += CurrentRace->slots[i].info.name;
    return s;
  };
  // Ids 1 and 3 sit in the first and third slots, so the swap turns ABC into CBA. The packet gives
  // ids, not slot numbers.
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
  // The same bytes that were ignored during the race now remove id 2, which turns CBA into CA.
  Read({PKT_REMOVE_PLAYER, 0, 2, 0});
  EXPECT_EQ(names(), "CA");
}

TEST_F(BundlePackets, ReadySetsTheSendingClientsFlagOnly) {
  ConnectionCount = 3;
  // The packet carries just the flag in byte 1. Which client it applies to comes from the sender
  // index, here 2.
  Read({PKT_SET_READY, 1, 0, 0}, 2);
  EXPECT_EQ(ClientInfo[2].ready, 1);
  EXPECT_EQ(ClientInfo[0].ready, 0);
  Read({PKT_SET_READY, 0, 0, 0}, 2);
  EXPECT_EQ(ClientInfo[2].ready, 0);
  Read({PKT_SET_READY, 1, 0, 0}, MAX_CLIENTS);  // a client outside the 16 records
  Read({PKT_SET_READY, 1, 0, 0}, -1);
  // Client 2 was cleared just before, so a flag found set in any record would have been written by
  // one of the two reads with an index out of range.
  for (const IPClientInfo& c : ClientInfo) EXPECT_EQ(c.ready, 0);
  GameState = GAME_RACE;
  Read({PKT_SET_READY, 1, 0, 0}, 0);
  EXPECT_EQ(ClientInfo[0].ready, 0) << "not during a race";
}

TEST_F(BundlePackets, RaceSettingsAreLimitedAsTheyArrive) {
  // Each row is one packet with the setting's value before and after it. A single stage turns 3
  // laps into 1, a circuit keeps 3 and even 255, and wind 5 becomes 2. With no world or in hot lap
  // mode the lap packet is ignored, so the 2 stays.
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
    // In the rows where nothing changes, the test wrote the starting value into the global itself.
    // The race's copy was not set along with it, so the two need not agree.
    if (c.result != c.start) {
      EXPECT_EQ(copy, c.result) << "the race keeps its copy";
    }
    // Frees this row's world and race and builds new ones, so the next row starts without a world
    // unless it asks for one. The last SetUp() is matched by the framework's own TearDown().
    TearDown();
    SetUp();
  }
}

TEST_F(BundlePackets, HostFlagsAndAllowedCarsTakeTheirLittleEndianValue) {
  Read({PKT_HOST_FLAGS, 0, 0, 0, 3, 0, 0, 0});
  EXPECT_EQ(HostFlags, 3);
  // The value sits in bytes 4 to 7, lowest byte first: 0x34, 0x12, 0, 0 is read as 0x1234.
  Read({PKT_ALLOWED_CARS, 0, 0, 0, 0x34, 0x12, 0, 0});
  EXPECT_EQ(AllowedCars, 0x1234);
  Read({PKT_HOST_FLAGS, 0, 0, 0, 1, 0, 0});  // seven bytes: short
  // The seven-byte packet carried a 1. The flags keep the 3 from the first packet, so a short
  // packet is not taken in part.
  EXPECT_EQ(HostFlags, 3);
}

TEST_F(BundlePackets, ShortPacketsAreSkippedAndTheRestOfTheEntryIsRead) {
  WindLevel = 0;
  QualifyMinutes = 0;
  // [3][31 2 0] is one byte short; the qualifying packet behind it is read.
  const uint8_t entry[] = {3, PKT_CHANGE_WIND, 2, 0, 4, PKT_CHANGE_QUAL, 20, 0, 0};
  // The entry has nine bytes. The walk reads length 3, steps over that short packet to offset 4,
  // finds length 4 there and reads the 20 minutes.
  ReadGamePackets(0, sizeof entry, entry);
  EXPECT_EQ(WindLevel, 0);
  EXPECT_EQ(QualifyMinutes, 20);
  // A length running past the entry ends the walk.
  const uint8_t past[] = {9, PKT_CHANGE_QUAL, 30, 0, 0};
  // The length byte says 9 but only four bytes follow it. The walk stops before the packet, so the
  // 30 is not taken although its four bytes are all present.
  ReadGamePackets(0, sizeof past, past);
  EXPECT_EQ(QualifyMinutes, 20);
  EXPECT_EQ(BundlePacketSize(PKT_SET_READY), BUNDLE_SMALL_PACKET_SIZE);
  EXPECT_EQ(BundlePacketSize(PKT_CHANGE_TRACK), BUNDLE_CHANGE_TRACK_SIZE);
  EXPECT_EQ(BundlePacketSize(PKT_UPDATE_PLAYER), BUNDLE_UPDATE_PLAYER_SIZE);
}

// Uses the same wind packet three times, from client 1, from this machine and once more after the
// connecting flag is cleared. Only the last may set the wind, and only the second may show a
// message.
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
  // The one message counted is the wind refusal from before, so the frame lag packet added none.
  EXPECT_EQ(Messages.count, 1) << "frame lag is dropped without a message";
  PlayerConnecting = 0;
  Read({PKT_CHANGE_WIND, 2, 0, 0}, 0);
  EXPECT_EQ(WindLevel, 2);
}

TEST_F(BundlePackets, TrackChangeRequestsGoIntoTheBundleOnlyOnTheHost) {
  uint8_t packet[BUNDLE_CHANGE_TRACK_SIZE] = {PKT_CHANGE_TRACK, 2, 1, 0, 'H', 'V', '1'};
  SendTrackChangeRequest(packet);
  // Byte 0 of the outgoing bundle holds its fill length, and OUT_BUNDLE_EMPTY is both the length
  // of an empty bundle and the place of the first entry. One entry adds its length byte and the
  // packet.
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 1 + BUNDLE_CHANGE_TRACK_SIZE);
  EXPECT_EQ(OutBundle[OUT_BUNDLE_EMPTY], BUNDLE_CHANGE_TRACK_SIZE);
  EXPECT_EQ(OutBundle[OUT_BUNDLE_EMPTY + 1], PKT_CHANGE_TRACK);
  // Empties the bundle by hand, so that anything found in it later must come from the call made as
  // a guest.
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  InMultiplayer = 1;
  ServerSide = 0;
  SendTrackChangeRequest(packet);
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY) << "a guest asks the host";
  InMultiplayer = 0;
  ServerSide = 1;
}

// A track change runs on every computer until each has loaded the track:
// the guests tell the host, which waits for all of them before its own
// packet 23 ends the change everywhere.
TEST_F(BundlePackets, ATrackChangeEndsOnlyWhenEveryComputerHasLoadedTheTrack) {
  // The requested name equals both the loaded and the selected track, so the packet changes just
  // the configuration, from 1 to 2.
  std::strcpy(LoadedTrackName, "HV1");
  std::strcpy(SelectedTrack, "HV1");
  TrackChoice = {1, 0, 0};
  UseWorld(true);
  InMultiplayer = 1;
  ConnectionCount = 3;
  for (IPClientInfo& c : ClientInfo) c.trackLoaded = 0;
  std::vector<uint8_t> packet(BUNDLE_CHANGE_TRACK_SIZE, 0);
  packet[0] = PKT_CHANGE_TRACK;
  packet[1] = 2;
  // Three letters are enough, because the vector was filled with zeros and the next byte ends the
  // name.
  std::memcpy(packet.data() + 4, "HV1", 3);
  Read(packet);
  EXPECT_EQ(TrackChanging, 1);
  EXPECT_EQ(WorldLoadingFlag, 1);
  EXPECT_TRUE(IsTrackChanging());
  EXPECT_EQ(ClientInfo[0].trackLoaded, 1) << "the host has its own world loaded at once";
  const uint8_t loaded[4] = {PKT_TRACK_LOADED, 0, 0, 0};
  // Before each report the host is asked to go on and must not. On the second pass guest 1 has
  // already reported, which shows that one guest out of two is not enough.
  for (int guest = 1; guest < 3; ++guest) {
    SCOPED_TRACE(guest);
    UpdateTrackChange();
    EXPECT_EQ(TrackChanging, 1) << "a guest has not loaded the track yet";
    EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY);
    EXPECT_EQ(ClientInfo[0].bundles.bundleCount, 0);
    // Guests report in a packet sent to the host alone rather than in a bundle, so it is handed to
    // the individual packet reader with the guest's index.
    ReadIndividualPacket(guest, sizeof loaded, loaded);
    EXPECT_EQ(ClientInfo[guest].trackLoaded, 1);
  }
  // With all three flags set, the host ends its waiting and queues packet 23. Its own loading flag
  // stays at 1 until that packet is read, like on the other computers.
  UpdateTrackChange();
  EXPECT_EQ(TrackChanging, 0);
  EXPECT_EQ(WorldLoadingFlag, 1) << "until the host's packet is read";
  EXPECT_EQ(ClientInfo[1].trackLoaded + ClientInfo[2].trackLoaded, 0) << "the flags are cleared for the next change";
  uint8_t entry[BUNDLE_ENTRY_MAX];
  // A copy again, so the queue itself stays untouched while the entry is inspected and read by
  // hand.
  BundleQueue copy = ClientInfo[0].bundles;
  ASSERT_EQ(copy.ReadBundle(entry), 5) << "the host's packet went out at once";
  EXPECT_EQ(std::vector<uint8_t>(entry, entry + 5), (std::vector<uint8_t>{4, PKT_TRACK_LOADED, 0, 0, 0}));
  ReadGamePackets(0, 5, entry);
  EXPECT_EQ(WorldLoadingFlag, 0);
  EXPECT_FALSE(IsTrackChanging());
  EXPECT_TRUE(Shown("Track loaded"));

  // A guest sets no TrackChanging of its own and tells the host once.
  ServerSide = 0;
  IndividualPackets = {};
  // Configuration 2 was chosen in the first half, so asking for 1 is again a real change.
  packet[1] = 1;
  Read(packet);
  EXPECT_EQ(TrackChanging, 0);
  EXPECT_EQ(WorldLoadingFlag, 1);
  EXPECT_EQ(RefuseIfBusy("join"), 1) << "the guest refuses changes while the track changes";
  UpdateTrackChange();
  // The count is checked after both the track packet and an update, either of which could have
  // sent the report. A guest that repeated it on each update would show more than 1.
  EXPECT_EQ(IndividualPackets.count, 1) << "told once";
  EXPECT_EQ(IndividualPackets.lastConnection, 0);
  EXPECT_EQ(std::vector<uint8_t>(IndividualPackets.lastPacket, IndividualPackets.lastPacket + 4),
            std::vector<uint8_t>(loaded, loaded + 4));
  ServerSide = 1;
  InMultiplayer = 0;
}

TEST_F(BundlePackets, NewPlayerIdsSkipThoseInUseAndThoseJustIssued) {
  CurrentRace->AddPlayer(Player("A", 0, 1));
  CurrentRace->AddPlayer(Player("B", 0, 2));
  // Ids 1 and 2 belong to players, so 3 is the first free one. No player takes it, yet the next
  // call gives 4, because an issued id may belong to a join still on its way.
  EXPECT_EQ(AssignUniqueId(), 3);
  EXPECT_EQ(AssignUniqueId(), 4) << "3 was just issued";
}

// Two outcomes are told apart: naming the configuration already chosen clears the ready flags but
// keeps the players, while a different configuration also empties the race.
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
  // Asks for configuration 2 in 35 bytes instead of 36. The same packet at full length empties the
  // race, so the missing byte is what stops it here.
  Read(std::vector<uint8_t>(packet.begin(), packet.end() - 1));
  EXPECT_EQ(CurrentRace->playerCount, 1) << "a short packet changes nothing";
  Read(packet);
  EXPECT_EQ(TrackChoice.config, 2);
  EXPECT_EQ(CurrentRace->playerCount, 0);
}

TEST_F(BundlePackets, DuringARaceAJoinerIsAddedAndAHumansRecordReplacesHisOwn) {
  GameState = GAME_RACE;
  // Read() is called without a client, so these records come from client 0, the host, which may
  // add players.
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
  // The packet says remote, but the slot holds this machine's own player. Model 3 is copied and
  // the kind stays local; taking the kind as well would turn the local driver into a remote one.
  PlayerInfo renamed = Player("Tester", 0, 1, PK_REMOTE);
  renamed.model = 3;
  send(renamed);
  EXPECT_EQ(CurrentRace->playerCount, 2);
  EXPECT_EQ(CurrentRace->slots[0].info.model, 3);
  EXPECT_EQ(CurrentRace->slots[0].info.kind, PK_LOCAL) << "the slot keeps its kind";
  EXPECT_TRUE(Shown("Tester^8 does not have a car"));
}

// ---- Every type of the catalogue: sizes, senders, refusals, limits and
// the names that become file names.

class BundlePacketCatalogue : public BundlePackets {
 protected:
  // The base SetUp() runs first, as it creates the race and resets the bundles. Afterwards the
  // whole client records are cleared, including names and UCIDs the base leaves alone.
  void SetUp() override {
    BundlePackets::SetUp();
    for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
    // The slipstream constants and the packet rate are program settings that packets overwrite, so
    // they are saved here and put back in TearDown(). Repeated calls inside a test save the
    // restored values again.
    std::memcpy(savedSlipstream, SlipstreamConstants, sizeof savedSlipstream);
    savedPacks = CfgPacksPerSec;
    CfgPacksPerSec = 4;
    FrameLag = 0;
    NetworkDebug = 0;
    std::strcpy(SelectedTrack, "HV1");
    // Starts with configuration 1, so a track packet asking for 2 leaves a visible change when it
    // is accepted.
    TrackChoice = {1, 0, 0};
  }
  void TearDown() override {
    std::memcpy(SlipstreamConstants, savedSlipstream, sizeof savedSlipstream);
    CfgPacksPerSec = savedPacks;
    for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
    BundlePackets::TearDown();
  }
  // A player of the connection with a car driven there (a remote car for
  // any other connection).
  PlayerSlot& AddPlayerWithCar(const char* name, int connection, uint8_t id) {
    PlayerSlot* slot = CurrentRace->AddPlayer(Player(name, connection, id));
    // The slot holds the only lasting pointer to the car. A test that takes the car off for a
    // while must keep the pointer and put it back.
    slot->car = new Car;
    // OwnConnection is 0 here, so a player of connection 1 gets a remote car and one of connection
    // 0 a car driven on this machine.
    slot->car->remote = connection != OwnConnection;
    return *slot;
  }
  // The size counts the type byte but not the length byte that Read() adds. A fill of 1 makes the
  // values in the packet differ from the zeros most settings start with.
  static std::vector<uint8_t> Packet(uint8_t type, int size, uint8_t fill = 0) {
    std::vector<uint8_t> p(static_cast<size_t>(size), fill);
    p[0] = type;
    return p;
  }
  static std::vector<uint8_t> WithU32(std::vector<uint8_t> p, int at, uint32_t value) {
    // Writes the lowest byte first: 5000 is 0x1388 and becomes 0x88, 0x13, 0, 0. The packet must
    // reach at least to byte at + 3.
    for (int i = 0; i < 4; ++i) p[static_cast<size_t>(at + i)] = static_cast<uint8_t>(value >> (8 * i));
    return p;
  }
  // Looks for a part of the line, unlike Shown(), and returns how many lines hold it, so a test
  // can also require that a text appears exactly once or not at all.
  static int MessagesHolding(const std::string& part) {
    int n = 0;
    for (const MessageLine& line : Messages.visible)
      if (std::string(line.text).find(part) != std::string::npos) ++n;
    return n;
  }

  float savedSlipstream[3];
  int32_t savedPacks = 4;
};

// The catalogue as the game protocol fixes it: type, bytes, the action
// word of a type dropped while a player connects ("" dropped silently,
// null never dropped), and whether only the host sends it.
struct CatalogueEntry {
  uint8_t type;
  int size;
  const char* action;
  bool hostOnly;
};
// The tests below walk this table, and a type missing from it is expected to have size 0. A new
// bundle packet type therefore needs a row here as well.
const CatalogueEntry Catalogue[] = {
    {2, 4, nullptr, false},           {4, 64, "update player", false},  // a guest's own player only
    {5, 240, "update car", false},    {6, 36, "change name", false},
    {8, 4, "change player", false},   {9, 4, "swap side", false},
    {10, 36, "change track", true},   {11, 4, "remove player", false},
    {12, 4, "", true},                {13, 4, nullptr, false},
    {14, 4, "set ready", false},      {15, 20, nullptr, false},
    {17, 4, nullptr, false},          {18, 4, "pit", false},
    {20, 60, nullptr, true},          {23, 4, nullptr, false},
    {26, 16, nullptr, true},          {28, 8, nullptr, false},
    {29, 4, "change qualifying time", false}, {30, 4, "change laps", false},
    {31, 4, "change wind", false},    {32, 4, nullptr, false},
    {33, 4, nullptr, false},          {34, 8, nullptr, true},
    {35, 8, nullptr, true},           {37, 4, nullptr, false},
    {38, 8, nullptr, true},           {40, 8, nullptr, false},
    {41, 12, nullptr, true},          {43, 4, "", true},
    {46, 12, nullptr, true},          {47, 132, nullptr, true},
    {48, 12, nullptr, false},         {51, 4, nullptr, false},
    {53, 4, "change laps", false},    {54, 8, "change info", true},
    {55, 8, "change info", true},     {56, 24, "change info", false},
    {59, 4, nullptr, true},
};

TEST_F(BundlePacketCatalogue, EveryTypeHasItsSizeItsActionWordAndItsSender) {
  for (const CatalogueEntry& e : Catalogue) {
    EXPECT_EQ(BundlePacketSize(e.type), e.size) << int(e.type);
    const char* action = ConnectingActionWord(e.type);
    if (e.action) {
      ASSERT_NE(action, nullptr) << int(e.type);
      EXPECT_STREQ(action, e.action) << int(e.type);
    } else {
      EXPECT_EQ(action, nullptr) << int(e.type);
    }
    EXPECT_EQ(IsHostOnlyBundlePacket(e.type), e.hostOnly) << int(e.type);
  }
  // The types that do not travel in bundles.
  for (int type = 0; type < 256; ++type) {
    // Covers all 256 values of the type byte. A size of 0 marks a type that does not belong in a
    // bundle.
    bool listed = false;
    for (const CatalogueEntry& e : Catalogue) listed = listed || e.type == type;
    if (!listed) {
      EXPECT_EQ(BundlePacketSize(type), 0) << type;
    }
  }
}

TEST_F(BundlePacketCatalogue, APacketShorterThanItsTypeIsSkippedByItsLength) {
  for (const CatalogueEntry& e : Catalogue) {
    // Set to zero for each row, so the 33 found afterwards must have come from the packet placed
    // behind the short one.
    QualifyMinutes = 0;
    ClearMessages();
    // The short packet filled with ones, then a packet that must still be read.
    std::vector<uint8_t> entry{static_cast<uint8_t>(e.size - 1)};
    std::vector<uint8_t> shortPacket = Packet(e.type, e.size - 1, 1);
    entry.insert(entry.end(), shortPacket.begin(), shortPacket.end());
    // This packet is found only if the walk steps by the length byte and not by the type's proper
    // size. For a type of four bytes, stepping by size would land one byte too far and read the
    // type as a length.
    entry.insert(entry.end(), {4, PKT_CHANGE_QUAL, 33, 0, 0});
    // Kept because a short packet full of ones could alter these through the frame lag, packet
    // rate and new guest types.
    const int32_t lag = FrameLag, packs = CfgPacksPerSec, connections = ConnectionCount;
    ReadGamePackets(0, static_cast<int>(entry.size()), entry.data());
    EXPECT_EQ(QualifyMinutes, 33) << "the packet after a short " << int(e.type);
    EXPECT_EQ(Messages.count, 0) << int(e.type);
    EXPECT_EQ(FrameLag, lag);
    EXPECT_EQ(CfgPacksPerSec, packs);
    EXPECT_EQ(ConnectionCount, connections);
  }
}

TEST_F(BundlePacketCatalogue, WhileAPlayerConnectsEveryMarkedTypeFromThisMachineIsRefusedAndChangesNothing) {
  CurrentRace->AddPlayer(Player("Tester", 0, 1));
  std::strcpy(ClientInfo[0].nameAndPlate, "Tester");
  ConnectionCount = 2;
  for (const CatalogueEntry& e : Catalogue) {
    if (!e.action) continue;
    std::vector<uint8_t> packet = Packet(e.type, e.size, 1);
    // The track packet needs a real name to be valid; with a name made of ones it could be refused
    // for that reason, and the connecting check would not be tested.
    if (e.type == PKT_CHANGE_TRACK) std::memcpy(packet.data() + 4, "HV1\0", 4);
    // Gathers what the marked types could change into one list, so a single comparison covers them
    // all. A new marked type that changes something else needs its value added here.
    auto state = [] {
      return std::vector<int64_t>{QualifyMinutes,
                                  RaceLaps,
                                  WindLevel,
                                  AllowedCars,
                                  HostFlags,
                                  FrameLag,
                                  CfgPacksPerSec,
                                  CurrentRace->playerCount,
                                  TrackChoice.config,
                                  ClientInfo[0].ready,
                                  CurrentRace->slots[0].info.model,
                                  CurrentRace->slots[0].info.flags,
                                  CurrentRace->slots[0].info.name[0]};
    };
    const std::vector<int64_t> before = state();
    // The guest's packet comes first and must vanish silently. This machine's own must show the
    // refusal, unless the action word is empty.
    for (int client : {1, 0}) {
      PlayerConnecting = 1;
      ClearMessages();
      Read(packet, client);
      EXPECT_EQ(state(), before) << int(e.type) << " from client " << client;
      const std::string refusal = std::string("Can't ") + e.action + " - a player is connecting";
      const bool refused = Shown(refusal);
      EXPECT_EQ(refused, client == 0 && e.action[0] != 0) << int(e.type) << " from client " << client;
      if (e.action[0] == 0 || client != 0) {
        EXPECT_EQ(Messages.count, 0) << int(e.type);
      }
    }
  }
}

// Packets only the host sends change nothing from a guest and take effect
// from client 0.
TEST_F(BundlePacketCatalogue, HostOnlyTypesAreTakenOnlyFromClientZero) {
  // A row builds its packet, prepares the state, and probes one number that the packet should
  // change. The probe runs before, after the guest's read and after the host's.
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> packet;
    std::function<void()> prepare;
    std::function<int64_t()> probe;
  };
  const auto none = [] {};
  std::vector<uint8_t> player(BUNDLE_UPDATE_PLAYER_SIZE, 0);
  player[0] = PKT_UPDATE_PLAYER;
  Player("Joiner", 0, 0).Write(player.data() + 4);
  std::vector<uint8_t> guest = Packet(PKT_NEW_GUEST, 60);
  guest[2] = 42;
  std::memcpy(guest.data() + 4, "Newcomer", 8);
  std::vector<uint8_t> track = Packet(PKT_CHANGE_TRACK, 36);
  track[1] = 2;
  std::memcpy(track.data() + 4, "HV1", 3);
  float fast = 1.5f;
  uint32_t fastBits;
  // Copies the bits of the float into an integer, so that WithU32 can write them into the packet
  // unchanged; a conversion would turn 1.5 into 1.
  std::memcpy(&fastBits, &fast, sizeof fastBits);
  const Case cases[] = {
      {"new player", [&] { return player; }, none, [] { return int64_t(CurrentRace->playerCount); }},
      {"track", [&] { return track; }, none, [] { return int64_t(TrackChoice.config); }},
      {"frame lag", [] { return std::vector<uint8_t>{PKT_FRAME_LAG, 7, 0, 0}; }, none, [] { return int64_t(FrameLag); }},
      {"new guest", [&] { return guest; }, none, [] { return int64_t(ConnectionCount); }},
      {"constants", [&] { return WithU32(Packet(PKT_SS_CONSTANTS, 16), 4, fastBits); }, none,
       [] { return int64_t(SlipstreamConstants[0] * 1000); }},
      {"connecting", [] { return Packet(PKT_GUEST_CONNECTING, 8); }, none, [] { return int64_t(PlayerConnecting); }},
      {"failed", [] { return Packet(PKT_GUEST_FAILED, 8); }, [] { PlayerConnecting = 1; },
       [] { return int64_t(PlayerConnecting); }},
      {"wind", [] { return std::vector<uint8_t>{PKT_WIND, 0, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0, 0}; },
       [this] { UseWorld(true); },
       [] { return int64_t(WindSeed); }},
      {"packets per second", [] { return std::vector<uint8_t>{PKT_PPS, 6, 0, 0}; }, none,
       [] { return int64_t(CfgPacksPerSec); }},
      {"allowed cars", [] { return WithU32(Packet(PKT_ALLOWED_CARS, 8), 4, 3); }, none,
       [] { return int64_t(AllowedCars); }},
      {"host flags", [] { return WithU32(Packet(PKT_HOST_FLAGS, 8), 4, 2); }, none, [] { return int64_t(HostFlags); }},
      {"leave", [] { return std::vector<uint8_t>{PKT_LEAVE, 1, 0, 0}; }, none,
       [] { return int64_t(ClientInfo[1].bundles.removePending); }},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    ConnectionCount = 2;
    // SetUp() does not reset the wind seed. A value left by an earlier run could equal the one in
    // the packet, and the probe would then see no change.
    WindSeed = 0;
    // Runs after SetUp(), which would undo it. The failed-guest row sets the connecting flag here,
    // since the packet clears it and would otherwise have nothing to change.
    c.prepare();
    const int64_t before = c.probe();
    Read(c.packet(), 1);
    EXPECT_EQ(c.probe(), before) << c.what << " from a guest";
    Read(c.packet(), 0);
    // The guest's read left the value as it was, so the same starting value serves for both
    // checks. The identical bytes from client 0 must now move it.
    EXPECT_NE(c.probe(), before) << c.what << " from the host";
  }
}

// A guest's player record is taken only for a player of its own already in
// the race: its new controls, in the lobby and in a race.
TEST_F(BundlePacketCatalogue, AGuestsPlayerRecordOnlyUpdatesItsOwnPlayer) {
  ConnectionCount = 3;
  CurrentRace->AddPlayer(Player("Host", 0, 1));
  CurrentRace->AddPlayer(Player("Guest", 1, 2));
  CurrentRace->AddPlayer(Player("Bot", 2, 3, PK_AI_LOCAL));  // the third client has no human player
  auto send = [](PlayerInfo info, int client) {
    std::vector<uint8_t> packet(BUNDLE_UPDATE_PLAYER_SIZE, 0);
    packet[0] = PKT_UPDATE_PLAYER;
    info.Write(packet.data() + 4);
    Read(packet, client);
  };
  for (int state : {GAME_IDLE, GAME_RACE}) {
    GameState = state;
    PlayerInfo own = Player("Guest", 1, 2, PK_REMOTE);
    // The model is 4 in the lobby and 5 in the race. With one value for both, the second pass
    // would succeed even if the record were ignored during the race.
    own.model = static_cast<uint8_t>(state == GAME_IDLE ? 4 : 5);
    send(own, 1);
    EXPECT_EQ(CurrentRace->slots[1].info.model, own.model) << "its own player, state " << state;
    PlayerInfo other = Player("Host", 0, 1, PK_REMOTE);
    other.model = 7;
    send(other, 1);
    PlayerInfo posing = Player("Host", 1, 1, PK_REMOTE);  // names its own connection, the host's id
    posing.model = 7;
    send(posing, 1);
    EXPECT_EQ(CurrentRace->slots[0].info.model, 0) << "another client's player, state " << state;
    // Id 9 belongs to nobody, so accepting it would add a fourth player. The next record names
    // connection 2 although it is sent by client 1.
    send(Player("Extra", 1, 9, PK_REMOTE), 1);
    send(Player("Third", 2, 0, PK_REMOTE), 1);
    if (state == GAME_RACE) send(Player("Bot", 2, 3, PK_REMOTE), 2);  // a human record for its AI's id
    EXPECT_EQ(CurrentRace->playerCount, 3) << "a new player, state " << state;
  }
}

// A packet naming a player is taken only from the client the player
// belongs to: the guest (client 1) cannot finish, time, penalise or re-car
// the host's player.
TEST_F(BundlePacketCatalogue, PacketsNamingAPlayerAreTakenOnlyFromThatPlayersClient) {
  ConnectionCount = 2;
  PlayerSlot& own = AddPlayerWithCar("Host", 0, 1);
  PlayerSlot& remote = AddPlayerWithCar("Guest", 1, 2);
  GameState = GAME_RACE;
  uint8_t carPacket[CAR_PACKET_SIZE];
  std::strcpy(remote.carChoice.carCode, "DUNE");
  // Packs a valid car from the guest's slot and then replaces the id, so the host's player is
  // named in a packet that is otherwise in order.
  remote.PackCar(carPacket, 0);
  carPacket[1] = 1;  // the host's player
  struct Case {
    const char* what;
    std::vector<uint8_t> naming;  // names player 1 (the host's); the same for player 2 comes from the guest
    // The id is not in the same byte for all types: it is byte 1 for the car value and the finish,
    // but byte 2 for the lap time and the penalty, whose byte 1 holds another value.
    int idAt;
    std::function<int64_t(PlayerSlot&)> probe;
  } cases[] = {
      {"car value", {PKT_CAR_VALUE, 1, 255, 0}, 1, [](PlayerSlot& s) { return int64_t(s.car->stateValue * 100); }},
      {"finish", WithU32(Packet(PKT_FINISHED, 8), 4, 5000), 1,
       [](PlayerSlot&) { return int64_t(CurrentRace->resultCount); }},
      {"lap time", WithU32({PKT_LAP_TIME, LAP_TIME_LAP, 1, 0, 0, 0, 0, 0}, 4, 6000), 2,
       [](PlayerSlot& s) { return int64_t(s.car->bestLap); }},
      {"penalty", {PKT_TIME_PENALTY, 3, 1, 0}, 2, [](PlayerSlot& s) { return int64_t(s.car->timePenalty); }},
  };
  for (const Case& c : cases) {
    // The finish row counts results of the race instead of reading a slot, so the count starts
    // from 0 in each row.
    CurrentRace->resultCount = 0;
    // The guest's packet for the host's player changes nothing.
    const int64_t ownBefore = c.probe(own);
    Read(c.naming, 1);
    EXPECT_EQ(c.probe(own), ownBefore) << c.what;
    // The guest's packet for its own player is taken (on its remote car here).
    std::vector<uint8_t> forGuest = c.naming;
    // The same bytes with id 2 instead of 1. That the guest may send this one shows the first was
    // refused for the player it named, not for its contents.
    forGuest[static_cast<size_t>(c.idAt)] = 2;
    const int64_t remoteBefore = c.probe(remote);
    Read(forGuest, 1);
    EXPECT_NE(c.probe(remote), remoteBefore) << c.what;
  }
  // The car packet: the guest cannot give the host's player a car.
  std::memset(own.carChoice.carCode, 0, sizeof own.carChoice.carCode);
  Car* ownCar = own.car;
  // Without a car the host's player looks like one waiting for a car packet, so an accepted packet
  // would show. The car is put back at the end so the slot holds it again.
  own.car = nullptr;
  Read(std::vector<uint8_t>(carPacket, carPacket + sizeof carPacket), 1);
  EXPECT_STREQ(own.carChoice.carCode, "");
  EXPECT_FALSE(Shown("Host^8 left the pits"));
  own.car = ownCar;
}

// Found by fuzzing the game packets: finish times from another computer
// that would carry the race time past the clock's end.
TEST_F(BundlePacketCatalogue, ARemoteFinishTimeCannotOverflowTheRaceTime) {
  ConnectionCount = 2;
  PlayerSlot& remote = AddPlayerWithCar("Guest", 1, 2);
  GameState = GAME_RACE;
  // 1560292864 + 771763712 is 2332056576, above the 32-bit limit of 2147483647, and would wrap to
  // a negative time. The time is held at the limit and the car still counts as finished.
  remote.car->raceTime = 1560292864;
  Read(WithU32({PKT_LAP_TIME, LAP_TIME_FINISH, 2, 0, 0, 0, 0, 0}, 4, 771763712), 1);
  EXPECT_EQ(remote.car->raceTime, INT32_MAX);
  EXPECT_EQ(remote.car->finished, 1);
}

TEST_F(BundlePacketCatalogue, EdgeCasesOfTheValues) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::vector<uint8_t> packet;
    std::function<void()> check;
  };
  std::vector<uint8_t> farPlayer(BUNDLE_UPDATE_PLAYER_SIZE, 0);
  farPlayer[0] = PKT_UPDATE_PLAYER;
  Player("Far", 2, 0).Write(farPlayer.data() + 4);  // ConnectionCount is 2
  std::vector<uint8_t> plate = Packet(PKT_CHANGE_NAME, 36);
  std::memcpy(plate.data() + 4, "Tester", 6);
  // The name has bytes 4 to 27 and the plate bytes 28 to 35. NEWPLATE fills all eight of them, so
  // it has no end byte and must be compared by length.
  std::memcpy(plate.data() + 28, "NEWPLATE", 8);
  const Case cases[] = {
      {"a player of a connection not below ConnectionCount", [] {}, farPlayer,
       [] { EXPECT_EQ(CurrentRace->playerCount, 0); }},
      {"3 laps on a one-lap layout", [this] { UseWorld(false); }, {PKT_CHANGE_LAPS, 3, 0, 0},
       [] { EXPECT_EQ(RaceLaps, 1); }},
      {"wind level 5", [] {}, {PKT_CHANGE_WIND, 5, 0, 0}, [] { EXPECT_EQ(WindLevel, 2); }},
      {"0 packets per second", [] {}, {PKT_PPS, 0, 0, 0},
       [] {
         EXPECT_EQ(CfgPacksPerSec, 1);
         EXPECT_TRUE(Shown("Packs Per Second 1"));
       }},
      {"frame lag 200", [] {}, {PKT_FRAME_LAG, 200, 0, 0}, [] { EXPECT_EQ(FrameLag, 100); }},
      {"only the plate changes",
       [this] {
         PlayerSlot& slot = AddPlayerWithCar("Tester", 0, 1);
         std::memcpy(slot.info.name + PLAYER_NAME_FIELD, "OLDPLATE", 8);
         // Name and plate lie side by side in one block, and the client's record gets the same
         // copy as the slot. The packet's name then equals the current one, and only the plate
         // differs.
         std::memcpy(ClientInfo[0].nameAndPlate, slot.info.name, PLAYER_NAME_SIZE);
       },
       plate,
       [] {
         EXPECT_EQ(MessagesHolding("renamed"), 0);
         const PlayerSlot& slot = CurrentRace->slots[0];
         EXPECT_EQ(std::string(slot.car->plateText, 8), "NEWPLATE") << "the car is rebuilt with the plate";
         EXPECT_EQ(std::string(slot.info.name + PLAYER_NAME_FIELD, 8), "NEWPLATE");
         EXPECT_EQ(std::string(ClientInfo[0].nameAndPlate + PLAYER_NAME_FIELD, 8), "NEWPLATE");
       }},
      {"leave by an index equal to ConnectionCount", [] {}, {PKT_LEAVE, 2, 0, 0},
       [] {
         // Two clients have the indexes 0 and 1, so 2 is the first index out of use.
         EXPECT_TRUE(Shown("Can't remove - Unknown!"));
         for (const IPClientInfo& c : ClientInfo) EXPECT_EQ(c.bundles.removePending, 0);
       }},
      {"leave by an unknown UCID", [] {}, {PKT_LEAVE, 1, 77, 0},
       [] {
         // Byte 1 names client 1, which is in use, but the UCID in byte 2 is not zero and
         // therefore decides. No client has 77, so nobody is removed.
         EXPECT_TRUE(Shown("Can't remove - Unknown!"));
         EXPECT_EQ(ClientInfo[1].bundles.removePending, 0);
       }},
      {"leave by UCID", [] { ClientInfo[1].UCID = 77; }, {PKT_LEAVE, 0, 77, 0},
       [] { EXPECT_EQ(ClientInfo[1].bundles.removePending, 1); }},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    ConnectionCount = 2;
    c.prepare();
    Read(c.packet, 0);
    // Adds the row's text to a failure reported inside check(), which otherwise would not tell
    // which row it belongs to.
    SCOPED_TRACE(c.what);
    c.check();
  }
}

TEST_F(BundlePacketCatalogue, ANameInUseCannotBeSharedAndARenameIsShown) {
  ConnectionCount = 2;
  CurrentRace->AddPlayer(Player("Tester", 0, 1));
  CurrentRace->AddPlayer(Player("Other", 1, 2));
  std::strcpy(ClientInfo[0].nameAndPlate, "Tester");
  std::strcpy(ClientInfo[1].nameAndPlate, "Other");
  std::vector<uint8_t> packet = Packet(PKT_CHANGE_NAME, 36);
  // Differs from the other client's "Other" only in case and must still count as the same name.
  std::memcpy(packet.data() + 4, "OTHER", 5);
  std::strcpy(PlayerChoice.playerName, "OTHER");  // typed on this machine
  Read(packet, 0);
  EXPECT_TRUE(Shown("Can't share name"));
  // The name typed on this machine had already reached the setting before the packet was refused,
  // so the refusal has to undo it too.
  EXPECT_STREQ(PlayerChoice.playerName, "Tester") << "the setting comes back from the client's record";
  EXPECT_STREQ(CurrentRace->slots[0].info.name, "Tester");
  // The other client's attempt changes nothing and shows nothing here.
  ClearMessages();
  std::memcpy(packet.data() + 4, "Tester", 7);
  Read(packet, 1);
  EXPECT_STREQ(CurrentRace->slots[1].info.name, "Other");
  EXPECT_EQ(Messages.count, 0);
  // A free name.
  std::memcpy(packet.data() + 4, "Racer\0", 6);
  Read(packet, 0);
  EXPECT_TRUE(Shown("Tester^8 renamed to Racer"));
  EXPECT_STREQ(CurrentRace->slots[0].info.name, "Racer");
  EXPECT_STREQ(ClientInfo[0].nameAndPlate, "Racer");
  // A name filling its 24 bytes ends within them.
  std::memset(packet.data() + 4, 'N', PLAYER_NAME_FIELD);
  // The 24 bytes hold 24 letters and no end byte. 23 letters are kept and the last byte ends the
  // string, so the name cannot run on into the plate behind it.
  Read(packet, 0);
  EXPECT_EQ(std::string(CurrentRace->slots[0].info.name), std::string(PLAYER_NAME_FIELD - 1, 'N'));
  EXPECT_EQ(std::string(ClientInfo[0].nameAndPlate), std::string(PLAYER_NAME_FIELD - 1, 'N'));
}

TEST_F(BundlePacketCatalogue, TyresThatDoNotSuitTheTrackAreWarnedOfForThisMachinesPlayers) {
  struct Case {
    float onRoad;  // below 0.7: a rallycross track
    // The rows show that both axles must be wrong for a warning: 0 and 1 warn on the rallycross
    // track, 6 and 7 on the road track, while the mixed pair 6 and 1 warns on neither.
    int front, rear;
    const char* warning;
  } cases[] = {
      {0.5f, 0, 1, "^6Warning : road tyres on rallycross track"},
      {0.5f, 6, 1, nullptr},
      {1.0f, 6, 7, "^6Warning : rallycross tyres on road track"},
      {1.0f, 6, 1, nullptr},
      {1.0f, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    // TearDown() clears the world's current path but not its driving path, which also points at
    // the fixture's member. It is dropped here, while the previous row's world still exists.
    if (world) world->drivingPath = nullptr;
    TearDown();
    SetUp();
    UseWorld(true);
    world->drivingPath = &path;
    path.onRoadFraction = c.onRoad;
    PlayerSlot* slot = CurrentRace->AddPlayer(Player("Tester", 0, 1));
    std::strcpy(slot->carChoice.carCode, "DUNE");
    slot->carChoice.setup.front.tyreType = c.front;
    slot->carChoice.setup.rear.tyreType = c.rear;
    uint8_t packet[CAR_PACKET_SIZE];
    slot->PackCar(packet, 0);
    Read(std::vector<uint8_t>(packet, packet + sizeof packet), 0);
    EXPECT_EQ(MessagesHolding("^6Warning"), c.warning ? 1 : 0) << c.onRoad << " " << c.front << " " << c.rear;
    if (c.warning) {
      EXPECT_TRUE(Shown(c.warning));
    }
  }
  // The last row's world is freed by the framework's TearDown(), after the loop has ended, so its
  // driving path has to be dropped separately.
  world->drivingPath = nullptr;
}

TEST_F(BundlePacketCatalogue, NamesThatBecomeFileNamesAreEndedAndCleaned) {
  ConnectionCount = 2;
  PlayerSlot& slot = AddPlayerWithCar("Guest", 1, 2);
  // The car's skin of a car packet.
  Car* car = slot.car;
  slot.car = nullptr;
  std::strcpy(slot.carChoice.carCode, "DUNE");
  // Eight letters, each followed by one character that file names may not contain, fill the 16
  // bytes exactly. The expected result keeps the eight letters.
  std::memcpy(slot.carChoice.colours.name, "a\\b/c:d*e?f\"g<h>", 16);  // 16 bytes, no end
  uint8_t packet[CAR_PACKET_SIZE];
  slot.PackCar(packet, 0);
  std::memset(&slot.carChoice, 0, sizeof slot.carChoice);
  Read(std::vector<uint8_t>(packet, packet + sizeof packet), 1);
  // The field may lack an end byte, so the length is limited to 16 before the string is built.
  EXPECT_EQ(std::string(slot.carChoice.colours.name, strnlen(slot.carChoice.colours.name, 16)), "abcdefgh");
  slot.car = car;
  // The helmet skin: at most 15 characters, cleaned.
  std::vector<uint8_t> info = WithU32(Packet(PKT_CHANGE_INFO, 24), 4, 0x00112233);
  std::strcpy(ClientInfo[1].nameAndPlate, "Guest");
  std::memcpy(info.data() + 8, "ABCDEFGHIJKLMNOP", 16);
  Read(info, 1);
  // Sixteen letters arrive, A to P. The P is dropped to make room for the end byte.
  EXPECT_STREQ(slot.info.helmetSkin, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(slot.info.helmetColour.r, 0x33);
  EXPECT_EQ(slot.info.helmetColour.b, 0x11);
  EXPECT_EQ(car->helmetColour, 0x00112233u);
  EXPECT_EQ(std::string(car->helmetSkin, strnlen(car->helmetSkin, 16)), "ABCDEFGHIJKLMNO");
  std::memcpy(info.data() + 8, "..\\..\\x\0", 8);
  Read(info, 1);
  // The backslashes are removed and the dots stay, so what is left is a single name and no longer
  // a path.
  EXPECT_STREQ(slot.info.helmetSkin, "....x");
  // A track name must end within its 32 bytes and be a built-in track.
  std::vector<uint8_t> track = Packet(PKT_CHANGE_TRACK, 36, 'H');
  track[1] = 2;
  track[2] = track[3] = 0;
  Read(track, 0);
  EXPECT_STREQ(SelectedTrack, "HV1");
  EXPECT_EQ(TrackChoice.config, 1);
  // Here the name does end, but it is not a built-in track. It is refused as a whole rather than
  // cleaned up, unlike the skin names.
  std::memcpy(track.data() + 4, "..\\..\\HV1\0", 10);
  Read(track, 0);
  EXPECT_STREQ(SelectedTrack, "HV1");
  EXPECT_EQ(TrackChoice.config, 1);
  // The end byte comes right after HV1, so the filler still behind it is not part of the name and
  // the packet is accepted.
  std::memcpy(track.data() + 4, "HV1\0", 4);
  Read(track, 0);
  EXPECT_EQ(TrackChoice.config, 2);
}

TEST_F(BundlePacketCatalogue, TheStartOrderCountIsHeldWithinTheIdsCarriedAndThePlayers) {
  // Fourteen players A to N get the ids 1 to 14, so the letters in the order string show directly
  // which id stands where.
  for (uint8_t id = 1; id <= 14; ++id) CurrentRace->AddPlayer(Player(std::string(1, char('A' + id - 1)).c_str(), 0, id, PK_AI_LOCAL));
  auto order = [] {
    std::string s;
    for (int i = 0; i < CurrentRace->playerCount; ++i) s += CurrentRace->slots[i].info.name;
    return s;
  };
  // Twelve ids (14 down to 3) and a count of 14; the two bytes after the
  // packet belong to the next packet, [1][2], and read as ids they would
  // put player 1 before player 2.
  std::vector<uint8_t> entry{16, PKT_START_ORDER, 14, 0, 0};
  // Twelve ids behind four header bytes make the 16 given in the length byte, although the count
  // in the packet says 14.
  for (uint8_t id = 14; id >= 3; --id) entry.push_back(id);
  entry.insert(entry.end(), {1, PKT_CAR_VALUE});
  ReadGamePackets(0, static_cast<int>(entry.size()), entry.data());
  // The tail BA comes from players trading places: N trades with A and M with B, which puts B and
  // A in the last two slots. Ids 1 and 2 read from beyond the packet would end in AB.
  EXPECT_EQ(order(), "NMLKJIHGFEDCBA") << "only the twelve ids carried are placed";
  // A count above the players of the race.
  std::vector<uint8_t> packet{PKT_START_ORDER, 200, 0, 0};
  // Carries sixteen ids with a count of 200, while the race has fourteen players. Ids 15 and 16
  // belong to nobody, and slots beyond the last player must stay untouched.
  for (uint8_t id = 1; id <= 16; ++id) packet.push_back(id);
  Read(packet);
  EXPECT_EQ(order(), "ABCDEFGHIJKLMN");
}

TEST_F(BundlePacketCatalogue, TheSessionsSmallerPacketsTakeEffect) {
  ConnectionCount = 2;
  std::strcpy(ClientInfo[1].nameAndPlate, "Guest");
  PlayerSlot& guest = AddPlayerWithCar("Guest", 1, 2);
  ClientInfo[0].ready = ClientInfo[1].ready = 1;
  // No player id is sent; the change goes to the sender's own player, and it must reach both the
  // record in the slot and the figure in the car.
  Read({PKT_CHANGE_PLAYER, 3, 0, 0}, 1);
  EXPECT_EQ(guest.info.model, 3);
  EXPECT_EQ(guest.car->driverFigure, 3);
  Read({PKT_SWAP_SIDE, 1, 0, 0}, 1);
  EXPECT_TRUE(guest.info.flags & PIF_SWAP_SIDE);
  Read({PKT_LAG_REPORT, 9, 0, 0}, 1);
  EXPECT_EQ(ClientInfo[1].reportedLag, 9);
  Read({PKT_SETUP_SENT, 1, 0, 0}, 1);  // to another machine
  // Byte 1 names the receiver. This machine is 0, so a setup sent to 1 is not recorded, and the
  // next packet with 0 is.
  EXPECT_EQ(ClientInfo[1].setupReceived, 0);
  Read({PKT_SETUP_SENT, 0, 0, 0}, 1);
  EXPECT_EQ(ClientInfo[1].setupReceived, 1);
  EXPECT_TRUE(Shown("Guest^8 sent setup"));
  Read(Packet(PKT_GUEST_CONNECTING, 8), 0);
  EXPECT_TRUE(Shown("A new guest is connecting"));
  EXPECT_EQ(PlayerConnecting, 1);
  // Both flags were set to 1 at the start of the test, so the sum of 0 shows that the connecting
  // guest cleared them.
  EXPECT_EQ(ClientInfo[0].ready + ClientInfo[1].ready, 0);
  std::vector<uint8_t> newGuest = Packet(PKT_NEW_GUEST, 60);
  newGuest[2] = 42;
  std::memcpy(newGuest.data() + 4, "Newcomer", 8);
  // The name begins at byte 4 and the user name at byte 36; the message shows the user name in
  // brackets.
  std::memcpy(newGuest.data() + 36, "newuser", 7);
  Read(newGuest, 0);
  EXPECT_TRUE(Shown("Newcomer^8 connected (newuser^8)"));
  EXPECT_EQ(ConnectionCount, 3);
  EXPECT_EQ(ClientInfo[2].UCID, 42);
  // The newcomer's queue starts level with the frames already processed, so its next bundle falls
  // in the same frame as those of the others.
  EXPECT_EQ(ClientInfo[2].bundles.bundleCount, ProcessedFrame + 1);
  EXPECT_EQ(PlayerConnecting, 0);
  TrackChanging = 1;
  Read({PKT_TRACK_LOADED, 0, 0, 0}, 2);
  EXPECT_TRUE(Shown("Track loaded"));
  EXPECT_EQ(TrackChanging, 0);
  EXPECT_EQ(ClientInfo[2].trackLoaded, 1) << "the sender has loaded the track";
  EXPECT_EQ(ClientInfo[1].trackLoaded, 0);
  // The arrival of the new guest cleared this flag, so it is set again to give the failure packet
  // something to end.
  PlayerConnecting = 1;
  Read(Packet(PKT_GUEST_FAILED, 8), 0);
  EXPECT_TRUE(Shown("New guest failed to connect"));
  EXPECT_EQ(PlayerConnecting, 0);
  float values[3] = {0.05f, 0.2f, 0.8f};
  std::vector<uint8_t> constants = Packet(PKT_SS_CONSTANTS, 16);
  std::memcpy(constants.data() + 4, values, sizeof values);
  Read(constants, 0);
  EXPECT_TRUE(Shown("SS constants updated"));
  // Exact comparison is right here, because the floats travel as their raw bytes, twelve of them
  // from byte 4 on, and are not calculated with.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SlipstreamConstants[i], values[i]);
}

}  // namespace
