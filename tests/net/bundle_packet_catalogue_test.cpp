// Every frame bundle packet type: its size, the refusal of the types
// dropped while a player connects, which sender each is taken from, the
// limits of its values, and the names that become file names.
#include <functional>

#include "base/config.h"
#include "net/network_debug.h"
#include "race/player_choice.h"
#include "tests/net/bundle_packets_fixture.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "world/wind.h"

namespace {

// Puts the globals that packets alter into a known state and restores the configuration values
// afterwards. Several tests call TearDown and SetUp themselves between cases, so the two must stay
// a matching pair that can be repeated within one test.
class BundlePacketCatalogue : public bundle_test::BundlePackets {
 protected:
  void SetUp() override {
    BundlePackets::SetUp();
    for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
    // The values are saved before anything is overwritten, because TearDown writes them back for
    // whatever test runs next.
    std::memcpy(savedSlipstream, SlipstreamConstants, sizeof savedSlipstream);
    savedPacks = CfgPacksPerSec;
    CfgPacksPerSec = 4;
    FrameLag = 0;
    NetworkDebug = 0;
    std::strcpy(SelectedTrack, "HV1");
    // Configuration 1 is the starting point; the track tests ask for 2, so an accepted change can
    // be told from a refused one.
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
    // The returned reference is to the slot inside the race, so tests can change the player
    // directly and see what packets do to it.
    PlayerSlot* slot = CurrentRace->AddPlayer(Player(name, connection, id));
    slot->car = new Car;
    slot->car->remote = connection != OwnConnection;
    return *slot;
  }
  // The size counts the type byte, and the fill reaches every byte after it. Filling with ones
  // makes a packet that would have visible effects if it were acted on.
  static std::vector<uint8_t> Packet(uint8_t type, int size, uint8_t fill = 0) {
    std::vector<uint8_t> p(static_cast<size_t>(size), fill);
    p[0] = type;
    return p;
  }
  // Works on its own copy and returns it, so calls can be nested around Packet. The value goes in
  // low byte first: 5000 is 0x1388 and is stored as 88 13 00 00.
  static std::vector<uint8_t> WithU32(std::vector<uint8_t> p, int at, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[static_cast<size_t>(at + i)] = static_cast<uint8_t>(value >> (8 * i));
    return p;
  }
  // Counts the visible lines that contain the text, which lets a test demand exactly one message
  // or none.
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
// A packet type added to the protocol needs a row here, otherwise the loop over all 256 values
// fails on its size. Sizes include the type byte and are all multiples of four.
const CatalogueEntry Catalogue[] = {
    {2, 4, nullptr, false},           {4, 64, "update player", true},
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
    // The empty word is not a null pointer, so silently dropped types take this branch and must
    // return "" and not null.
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
    // Type values missing from the table, 0 among them, must report size 0.
    bool listed = false;
    for (const CatalogueEntry& e : Catalogue) listed = listed || e.type == type;
    if (!listed) {
      EXPECT_EQ(BundlePacketSize(type), 0) << type;
    }
  }
}

TEST_F(BundlePacketCatalogue, APacketShorterThanItsTypeIsSkippedByItsLength) {
  for (const CatalogueEntry& e : Catalogue) {
    // Cleared for each type, so finding 33 afterwards proves that this round's second packet was
    // read.
    QualifyMinutes = 0;
    ClearMessages();
    // The short packet filled with ones, then a packet that must still be read.
    std::vector<uint8_t> entry{static_cast<uint8_t>(e.size - 1)};
    std::vector<uint8_t> shortPacket = Packet(e.type, e.size - 1, 1);
    entry.insert(entry.end(), shortPacket.begin(), shortPacket.end());
    entry.insert(entry.end(), {4, PKT_CHANGE_QUAL, 33, 0, 0});
    const int32_t lag = FrameLag, packs = CfgPacksPerSec, connections = ConnectionCount;
    ReadGamePackets(0, static_cast<int>(entry.size()), entry.data());
    EXPECT_EQ(QualifyMinutes, 33) << "the packet after a short " << int(e.type);
    // The packet that follows shows no message of its own, so a line here would mean that the
    // short one was acted on.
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
    // Only a null word means the type is never dropped; types with an empty word stay in the test.
    if (!e.action) continue;
    std::vector<uint8_t> packet = Packet(e.type, e.size, 1);
    // A fill of ones is not a track name. With a real name in place, the packet cannot be turned
    // down merely for naming an unknown track.
    if (e.type == PKT_CHANGE_TRACK) std::memcpy(packet.data() + 4, "HV1\0", 4);
    // Gathers the values these packets could touch into one vector, so a single comparison covers
    // them all. A new marked type that changes something else needs its value added here.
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
    // The same packet is read as coming from another client and then from this machine. Both are
    // dropped, but only this machine's player is told why.
    for (int client : {1, 0}) {
      // Set again on every round, so the result does not depend on what an earlier packet did to
      // the flag.
      PlayerConnecting = 1;
      ClearMessages();
      Read(packet, client);
      EXPECT_EQ(state(), before) << int(e.type) << " from client " << client;
      const std::string refusal = std::string("Can't ") + e.action + " - a player is connecting";
      const bool refused = Shown(refusal);
      // With the action word "pit" the expected line is "Can't pit - a player is connecting",
      // shown for client 0 only.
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
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> packet;
    // Sets up whatever the packet needs for its effect to be visible. The failed-guest packet, for
    // example, clears PlayerConnecting, so the flag has to be 1 first.
    std::function<void()> prepare;
    // Reads the one value the packet should change, widened to a common type so that all cases can
    // share the same comparison.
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
  // A value with a fraction, which is why the probe multiplies by 1000 before converting to an
  // integer: 1.5 reads as 1500.
  float fast = 1.5f;
  uint32_t fastBits;
  std::memcpy(&fastBits, &fast, sizeof fastBits);
  const Case cases[] = {
      {"player", [&] { return player; }, none, [] { return int64_t(CurrentRace->playerCount); }},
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
    // Each case needs fresh state, since the host's packet of the previous case did take effect.
    TearDown();
    SetUp();
    ConnectionCount = 2;
    // The wind packet carries a non-zero seed, so starting from 0 guarantees a visible difference.
    WindSeed = 0;
    c.prepare();
    // Must be read after prepare, or the preparation itself would count as a change.
    const int64_t before = c.probe();
    Read(c.packet(), 1);
    EXPECT_EQ(c.probe(), before) << c.what << " from a guest";
    // The same packet is read again with only the sender changed. This second half shows that the
    // guest's packet was refused for its sender and not for being malformed.
    Read(c.packet(), 0);
    EXPECT_NE(c.probe(), before) << c.what << " from the host";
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
  // The packet is built from the slot's car choice, so the car code has to be set first.
  remote.PackCar(carPacket, 0);
  // Byte 1 of a car packet is the player's id. The guest's own valid packet is thereby turned into
  // one that names the host's player.
  carPacket[1] = 1;  // the host's player
  struct Case {
    const char* what;
    std::vector<uint8_t> naming;  // names player 1 (the host's); the same for player 2 comes from the guest
    // Where the player's id sits: byte 1 for the car value and finish packets, byte 2 for lap time
    // and penalty, whose byte 1 holds something else.
    int idAt;
    // Takes the slot to look at, so one probe serves both the host's and the guest's player. The
    // finish probe ignores it, because a finish shows up as one more result in the race.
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
    CurrentRace->resultCount = 0;
    // The guest's packet for the host's player changes nothing.
    const int64_t ownBefore = c.probe(own);
    Read(c.naming, 1);
    EXPECT_EQ(c.probe(own), ownBefore) << c.what;
    // The guest's packet for its own player is taken (on its remote car here).
    std::vector<uint8_t> forGuest = c.naming;
    // Only the id changes, to the guest's own player. The packet must now work, which ties the
    // refusal above to ownership.
    forGuest[static_cast<size_t>(c.idAt)] = 2;
    const int64_t remoteBefore = c.probe(remote);
    Read(forGuest, 1);
    EXPECT_NE(c.probe(remote), remoteBefore) << c.what;
  }
  // The car packet: the guest cannot give the host's player a car.
  std::memset(own.carChoice.carCode, 0, sizeof own.carChoice.carCode);
  Car* ownCar = own.car;
  // With the car taken away, an accepted packet would show as the player getting one. The pointer
  // is put back at the end of the test.
  own.car = nullptr;
  Read(std::vector<uint8_t>(carPacket, carPacket + sizeof carPacket), 1);
  EXPECT_STREQ(own.carChoice.carCode, "");
  EXPECT_FALSE(Shown("Host^8 left the pits"));
  own.car = ownCar;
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
  // The name takes 24 bytes from offset 4 and the plate the last 8 from offset 28, filling the 36
  // bytes. The plate has no terminator, which is why it is compared below with an explicit length
  // of 8.
  std::vector<uint8_t> plate = Packet(PKT_CHANGE_NAME, 36);
  std::memcpy(plate.data() + 4, "Tester", 6);
  std::memcpy(plate.data() + 28, "NEWPLATE", 8);
  // Numbers out of range are brought to the nearest allowed value and not refused: 3 laps become 1
  // where the layout allows one, wind level 5 becomes 2, 0 packets per second becomes 1, and frame
  // lag 200 becomes 100.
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
         // The client's record gets the same name and old plate as the player, so the packet
         // differs from both in the plate alone.
         std::memcpy(ClientInfo[0].nameAndPlate, slot.info.name, PLAYER_NAME_SIZE);
       },
       plate,
       [] {
         // The name part is unchanged, so no rename may be announced although the packet was
         // applied.
         EXPECT_EQ(MessagesHolding("renamed"), 0);
         const PlayerSlot& slot = CurrentRace->slots[0];
         EXPECT_EQ(std::string(slot.car->plateText, 8), "NEWPLATE") << "the car is rebuilt with the plate";
         EXPECT_EQ(std::string(slot.info.name + PLAYER_NAME_FIELD, 8), "NEWPLATE");
         EXPECT_EQ(std::string(ClientInfo[0].nameAndPlate + PLAYER_NAME_FIELD, 8), "NEWPLATE");
       }},
      {"leave by an index equal to ConnectionCount", [] {}, {PKT_LEAVE, 2, 0, 0},
       [] {
         EXPECT_TRUE(Shown("Can't remove - Unknown!"));
         // With two connections the valid indexes are 0 and 1; index 2 must not mark any record,
         // not even an unused one.
         for (const IPClientInfo& c : ClientInfo) EXPECT_EQ(c.bundles.removePending, 0);
       }},
      {"leave by an unknown UCID", [] {}, {PKT_LEAVE, 1, 77, 0},
       [] {
         EXPECT_TRUE(Shown("Can't remove - Unknown!"));
         // The packet's index 1 would be valid, but a non-zero UCID takes precedence, and an
         // unknown one must not fall back to the index.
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
    // The checks are shared lambdas, so this adds the name of the case to any failure reported
    // from inside them.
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
  // Differs from "Other" only in case, and still counts as the same name.
  std::memcpy(packet.data() + 4, "OTHER", 5);
  std::strcpy(PlayerChoice.playerName, "OTHER");  // typed on this machine
  Read(packet, 0);
  EXPECT_TRUE(Shown("Can't share name"));
  EXPECT_STREQ(PlayerChoice.playerName, "Tester") << "the setting comes back from the client's record";
  EXPECT_STREQ(CurrentRace->slots[0].info.name, "Tester");
  // The other client's attempt changes nothing and shows nothing here.
  ClearMessages();
  // Seven bytes, so the terminator is copied along with the name.
  std::memcpy(packet.data() + 4, "Tester", 7);
  Read(packet, 1);
  EXPECT_STREQ(CurrentRace->slots[1].info.name, "Other");
  EXPECT_EQ(Messages.count, 0);
  // A free name.
  std::memcpy(packet.data() + 4, "Racer\0", 6);
  // The new name is written over "Tester" in the packet; its sixth byte is the terminator, so
  // nothing of the longer name is left behind.
  Read(packet, 0);
  EXPECT_TRUE(Shown("Tester^8 renamed to Racer"));
  EXPECT_STREQ(CurrentRace->slots[0].info.name, "Racer");
  // A rename has to reach both the player in the race and the client's record, since a refused
  // name is restored from that record.
  EXPECT_STREQ(ClientInfo[0].nameAndPlate, "Racer");
}

TEST_F(BundlePacketCatalogue, TyresThatDoNotSuitTheTrackAreWarnedOfForThisMachinesPlayers) {
  struct Case {
    float onRoad;  // below 0.7: a rallycross track
    // A warning needs both ends of the car to be unsuitable. Types 6 and 1 together pass on either
    // track, while 0 and 1 are warned of at 0.5, and 6 and 7 at 1.0.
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
    // The world holds the address of path, which the test lends it, so the link is cut before each
    // teardown and once more at the end. The first round may not have a world yet.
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
    // One line for the whole car, not one for each axle.
    EXPECT_EQ(MessagesHolding("^6Warning"), c.warning ? 1 : 0) << c.onRoad << " " << c.front << " " << c.rear;
    if (c.warning) {
      EXPECT_TRUE(Shown(c.warning));
    }
  }
  world->drivingPath = nullptr;
}

TEST_F(BundlePacketCatalogue, NamesThatBecomeFileNamesAreEndedAndCleaned) {
  ConnectionCount = 2;
  PlayerSlot& slot = AddPlayerWithCar("Guest", 1, 2);
  // The car's skin of a car packet.
  Car* car = slot.car;
  slot.car = nullptr;
  std::strcpy(slot.carChoice.carCode, "DUNE");
  // Eight letters alternate with eight characters that must not reach a file name, so cleaning
  // leaves "abcdefgh".
  std::memcpy(slot.carChoice.colours.name, "a\\b/c:d*e?f\"g<h>", 16);  // 16 bytes, no end
  uint8_t packet[CAR_PACKET_SIZE];
  slot.PackCar(packet, 0);
  // Wiped after packing, so the skin name checked below can only have come out of the packet.
  std::memset(&slot.carChoice, 0, sizeof slot.carChoice);
  Read(std::vector<uint8_t>(packet, packet + sizeof packet), 1);
  EXPECT_EQ(std::string(slot.carChoice.colours.name, strnlen(slot.carChoice.colours.name, 16)), "abcdefgh");
  // The car goes back into the slot because the helmet packet below has to update it as well as
  // the player.
  slot.car = car;
  // The helmet skin: at most 15 characters, cleaned.
  std::vector<uint8_t> info = WithU32(Packet(PKT_CHANGE_INFO, 24), 4, 0x00112233);
  std::strcpy(ClientInfo[1].nameAndPlate, "Guest");
  // Sixteen letters fill the field to the end of the 24-byte packet. The last one, P, is given up
  // for the terminator.
  std::memcpy(info.data() + 8, "ABCDEFGHIJKLMNOP", 16);
  Read(info, 1);
  EXPECT_STREQ(slot.info.helmetSkin, "ABCDEFGHIJKLMNO");
  // The colour 0x00112233 travels as 33 22 11 00, so red is the first byte, 0x33, and blue the
  // third, 0x11.
  EXPECT_EQ(slot.info.helmetColour.r, 0x33);
  EXPECT_EQ(slot.info.helmetColour.b, 0x11);
  EXPECT_EQ(car->helmetColour, 0x00112233u);
  EXPECT_EQ(std::string(car->helmetSkin, strnlen(car->helmetSkin, 16)), "ABCDEFGHIJKLMNO");
  std::memcpy(info.data() + 8, "..\\..\\x\0", 8);
  Read(info, 1);
  // The separators are removed and the dots stay, so the text can no longer lead to another
  // folder. The letters of the previous skin still lie behind the zero in the packet and must be
  // ignored.
  EXPECT_STREQ(slot.info.helmetSkin, "....x");
  // A track name must end within its 32 bytes and be a built-in track.
  std::vector<uint8_t> track = Packet(PKT_CHANGE_TRACK, 36, 'H');
  track[1] = 2;
  // The fill put 'H' in these bytes as well. Clearing them leaves the name without an end as the
  // packet's only oddity.
  track[2] = track[3] = 0;
  Read(track, 0);
  EXPECT_STREQ(SelectedTrack, "HV1");
  EXPECT_EQ(TrackChoice.config, 1);
  // This name does end within its field, so it is the check against the built-in tracks that must
  // refuse it.
  std::memcpy(track.data() + 4, "..\\..\\HV1\0", 10);
  Read(track, 0);
  EXPECT_STREQ(SelectedTrack, "HV1");
  EXPECT_EQ(TrackChoice.config, 1);
  std::memcpy(track.data() + 4, "HV1\0", 4);
  Read(track, 0);
  // Configuration byte 2 was in all three packets; it takes effect only now that the name is plain
  // "HV1".
  EXPECT_EQ(TrackChoice.config, 2);
}

TEST_F(BundlePacketCatalogue, TheStartOrderCountIsHeldWithinTheIdsCarriedAndThePlayers) {
  // Ids 1 to 14 are named A to N, so the order of the slots can be read as a string.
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
  for (uint8_t id = 14; id >= 3; --id) entry.push_back(id);
  entry.insert(entry.end(), {1, PKT_CAR_VALUE});
  ReadGamePackets(0, static_cast<int>(entry.size()), entry.data());
  // Players 1 and 2 are not in the packet. The expected tail BA is what swapping each named player
  // into place gives: A goes to the last slot when N takes the first, and B to the one before it
  // when M takes the second.
  EXPECT_EQ(order(), "NMLKJIHGFEDCBA") << "only the twelve ids carried are placed";
  // A count above the players of the race.
  std::vector<uint8_t> packet{PKT_START_ORDER, 200, 0, 0};
  // Ids 15 and 16 belong to nobody, and the count of 200 exceeds both the ids carried and the
  // fourteen players.
  for (uint8_t id = 1; id <= 16; ++id) packet.push_back(id);
  Read(packet);
  EXPECT_EQ(order(), "ABCDEFGHIJKLMN");
}

TEST_F(BundlePacketCatalogue, TheSessionsSmallerPacketsTakeEffect) {
  ConnectionCount = 2;
  std::strcpy(ClientInfo[1].nameAndPlate, "Guest");
  PlayerSlot& guest = AddPlayerWithCar("Guest", 1, 2);
  // Both are made ready so that the connecting packet further down can be seen to clear them.
  ClientInfo[0].ready = ClientInfo[1].ready = 1;
  Read({PKT_CHANGE_PLAYER, 3, 0, 0}, 1);
  EXPECT_EQ(guest.info.model, 3);
  // The model has to reach the car already on the track as well as the player's record.
  EXPECT_EQ(guest.car->driverFigure, 3);
  Read({PKT_SWAP_SIDE, 1, 0, 0}, 1);
  EXPECT_TRUE(guest.info.flags & PIF_SWAP_SIDE);
  Read({PKT_LAG_REPORT, 9, 0, 0}, 1);
  EXPECT_EQ(ClientInfo[1].reportedLag, 9);
  // Byte 1 names the receiving client, so 1 is not for this machine while 0 is. What gets marked
  // is the sender's record.
  Read({PKT_SETUP_SENT, 1, 0, 0}, 1);  // to another machine
  EXPECT_EQ(ClientInfo[1].setupReceived, 0);
  Read({PKT_SETUP_SENT, 0, 0, 0}, 1);
  EXPECT_EQ(ClientInfo[1].setupReceived, 1);
  EXPECT_TRUE(Shown("Guest^8 sent setup"));
  Read(Packet(PKT_GUEST_CONNECTING, 8), 0);
  EXPECT_TRUE(Shown("A new guest is connecting"));
  EXPECT_EQ(PlayerConnecting, 1);
  EXPECT_EQ(ClientInfo[0].ready + ClientInfo[1].ready, 0);
  // The UCID is in byte 2, the player name starts at offset 4 and the user name at offset 36.
  std::vector<uint8_t> newGuest = Packet(PKT_NEW_GUEST, 60);
  newGuest[2] = 42;
  std::memcpy(newGuest.data() + 4, "Newcomer", 8);
  std::memcpy(newGuest.data() + 36, "newuser", 7);
  Read(newGuest, 0);
  EXPECT_TRUE(Shown("Newcomer^8 connected (newuser^8)"));
  EXPECT_EQ(ConnectionCount, 3);
  EXPECT_EQ(ClientInfo[2].UCID, 42);
  // The new client's bundles are expected to start with the frame after the last one processed
  // here.
  EXPECT_EQ(ClientInfo[2].bundles.bundleCount, ProcessedFrame + 1);
  EXPECT_EQ(PlayerConnecting, 0);
  TrackChanging = 1;
  // Sent by client 2, the guest added just above, so this step depends on the connection count
  // having risen to 3.
  Read({PKT_TRACK_LOADED, 0, 0, 0}, 2);
  EXPECT_TRUE(Shown("Track loaded"));
  EXPECT_EQ(TrackChanging, 0);
  // The arrival of the new guest cleared the flag, so it is set again for the failure packet to
  // have something to clear.
  PlayerConnecting = 1;
  Read(Packet(PKT_GUEST_FAILED, 8), 0);
  EXPECT_TRUE(Shown("New guest failed to connect"));
  EXPECT_EQ(PlayerConnecting, 0);
  float values[3] = {0.05f, 0.2f, 0.8f};
  std::vector<uint8_t> constants = Packet(PKT_SS_CONSTANTS, 16);
  // Three floats from offset 4 fill the 16-byte packet exactly. TearDown puts the original
  // constants back.
  std::memcpy(constants.data() + 4, values, sizeof values);
  Read(constants, 0);
  EXPECT_TRUE(Shown("SS constants updated"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SlipstreamConstants[i], values[i]);
}

}  // namespace
