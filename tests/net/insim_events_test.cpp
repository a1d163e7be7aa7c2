// The race and connection events a controller hears of, from the places
// where they happen: a player renamed, the race cleared for another track,
// a connection joining and leaving, and the race votes cast, decided and
// cancelled.
// The controller of tests/net/support listens on a real loopback socket.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/language.h"
#include "net/bundle_packets.h"
#include "net/busy_refusal.h"
#include "net/client_removal.h"
#include "net/frame_bundle.h"
#include "net/insim.h"
#include "net/insim_packets.h"
#include "net/host_settings.h"
#include "net/multiplayer_state.h"
#include "net/race_entry.h"
#include "net/support/insim_client.h"
#include "net_test_support.h"
#include "race/game_packets.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_commands.h"
#include "race/session_keys.h"
#include "race/race_settings.h"
#include "race/votes.h"
#include "ui/message_list.h"

namespace {

using insim_client::Datagram;
using insim_client::WithTag;

// Makes race and connection events happen through the game's own functions and checks the
// datagrams a connected InSim controller receives for them. SetUp builds a host with one guest, a
// race with a player of each and a chosen track, and connects the controller last, so that packets
// caused by the preparation are thrown away. A test then triggers an event and collects what came
// in, usually filtered by tag. The game state is global, so SetUp and TearDown both reset it, and
// the table test runs them again around every case.
class InSimEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    ClearMessages();
    GameState = GAME_IDLE;
    InMultiplayer = ServerSide = 1;
    PlayerConnecting = 0;
    VoteOutcome = VoteCountdown = 0;
    GridFromQualifying = 0;
    for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
    ConnectionCount = 2;
    std::strcpy(ClientInfo[0].userName, "host");
    std::strcpy(ClientInfo[0].nameAndPlate, "Tester");
    std::strcpy(ClientInfo[1].userName, "guest");
    std::strcpy(ClientInfo[1].nameAndPlate, "Other");
    ResetFrameBundles();
    race = std::make_unique<Race>();
    // The global only borrows the race; the fixture owns it. TearDown clears the pointer before
    // the race is freed, by the next SetUp or with the fixture.
    CurrentRace = race.get();
    // The order fixes the slots: Tester is slot 0 with id 1 and Other is slot 1 with id 2. The
    // start order case expects these numbers.
    race->AddPlayer(Player("Tester", 0, 1));
    race->AddPlayer(Player("Other", 1, 2));
    std::strcpy(SelectedTrack, "HV1");
    // Configuration 1 is current, so a track packet with 0 in byte 1 is a change and one with 1 is
    // not.
    TrackChoice = {1, 0, 0};
    Connect(ISIF_RACE_TRACKING);
  }
  void TearDown() override {
    InSimShutdown();
    CurrentRace = nullptr;
    GameState = GAME_IDLE;
    VoteOutcome = VoteCountdown = 0;
    for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
    ConnectionCount = 1;
    InMultiplayer = 0;
    CfgRaceStart = 1;
    ResetFrameBundles();
  }
  // Connection 0 is this computer, so its player is local and others are remote.
  static PlayerInfo Player(const char* name, int connection, uint8_t id) {
    PlayerInfo info{};
    std::strcpy(info.name, name);
    info.connection = static_cast<uint8_t>(connection);
    info.id = id;
    info.kind = connection == 0 ? PK_LOCAL : PK_REMOTE;
    return info;
  }
  // One bundle entry holding the packet, read as frame processing reads it.
  static void Read(std::vector<uint8_t> packet, int client) {
    // The entry starts with the packet's size in one byte, so a packet may have at most 255 bytes.
    // The length passed on includes that byte.
    std::vector<uint8_t> entry{static_cast<uint8_t>(packet.size())};
    entry.insert(entry.end(), packet.begin(), packet.end());
    ReadGamePackets(client, static_cast<int>(entry.size()), entry.data());
  }
  // The text is copied without its terminator and the zero fill ends it; offset and text together
  // must stay within the size.
  static std::vector<uint8_t> Packet(uint8_t type, int size, int textAt = 0, const char* text = nullptr) {
    std::vector<uint8_t> p(static_cast<size_t>(size), 0);
    p[0] = type;
    if (text) std::memcpy(p.data() + textAt, text, std::strlen(text));
    return p;
  }
  // InSim opened on a free port and the controller introduced with the
  // flags; what it received so far is forgotten.
  void Connect(uint8_t flags) {
    // Closing first lets a test call this again with other flags, after SetUp has already
    // connected once.
    InSimShutdown();
    CfgGameAdmin[0] = 0;
    port = net_test::FreePort();
    std::snprintf(InSimPort, sizeof InSimPort, "%u", port);
    ASSERT_EQ(InSim::Initialise(), 1);
    client = std::make_unique<insim_client::Client>();
    ASSERT_TRUE(client->ok());
    client->Send(insim_client::Introduction(0, flags, 0, ""), port);
    // The game reads the introduction only when polled, so the wait itself does the polling. The
    // state is asserted afterwards, because the wait may also end by running out.
    net_test::WaitUntil([&] {
      InSimPoll();
      return InSimOpen == INSIM_CONNECTED;
    }, 1000);
    ASSERT_EQ(InSimOpen, INSIM_CONNECTED);
    Received();
  }
  // Every datagram the controller received since the last look.
  std::vector<Datagram> Received() {
    std::vector<Datagram> got;
    // The condition is never true, so the whole window is used and late datagrams are still
    // collected; an empty result means that none came within it. The game is not polled here, so
    // an event must already have sent its packet. Each call empties the socket, and what a call by
    // tag leaves out is gone for the next one.
    net_test::WaitUntil([&] {
      auto more = client->Receive();
      got.insert(got.end(), more.begin(), more.end());
      return false;
    }, 30);
    return got;
  }
  // Those with the tag.
  std::vector<Datagram> Received(const std::string& tag) { return WithTag(Received(), tag); }

  std::unique_ptr<Race> race;
  std::unique_ptr<insim_client::Client> client;
  uint16_t port = 0;
};

// Each event, then the last packet sent: its tag, size and the fields that
// tell what happened.
TEST_F(InSimEvents, EachEventSendsItsPacketWithItsSubject) {
  struct Case {
    const char* what;
    std::function<void()> happen;
    const char* tag;
    int size;
    std::function<void(const Datagram&)> check;
  } cases[] = {
      {"a guest renames", [] { Read(Packet(PKT_CHANGE_NAME, 36, 4, "Racer"), 1); }, "CPR",
       INSIM_PLAYER_RENAME_SIZE,
       [](const Datagram& d) {
         // The packet names the guest by user name, then gives the old name at 28 and the new one
         // at 52. The old name must therefore still be known when the packet is built.
         EXPECT_EQ(d.Text(4, 24), "guest");
         EXPECT_EQ(d.Text(28, 24), "Other");
         EXPECT_EQ(d.Text(52, 24), "Racer");
         EXPECT_EQ(d.bytes[84], 2);
       }},
      {"another configuration of the track", [] { Read(Packet(PKT_CHANGE_TRACK, 36, 4, "HV1"), 0); }, "CLR",
       INSIM_SHORT_SIZE, [](const Datagram& d) { EXPECT_EQ(d.bytes[4] | d.bytes[5], 0); }},
      {"a new guest's record",
       [] {
         // The shown name is at byte 4 of the record and the user name at 36; the controller's
         // packet has them the other way round.
         std::vector<uint8_t> p = Packet(PKT_NEW_GUEST, 60, 4, "Newcomer");
         std::memcpy(p.data() + 36, "newuser", 7);
         Read(p, 0);
       },
       "NCN", INSIM_NEW_CONNECTION_SIZE,
       [](const Datagram& d) {
         EXPECT_EQ(d.Text(4, 24), "newuser");
         EXPECT_EQ(d.Text(28, 24), "Newcomer");
         EXPECT_EQ(d.bytes[56], 2) << "its index";
         EXPECT_EQ(d.bytes[57], 3) << "the connections with it";
       }},
      {"a guest leaves", [] { RemoveConn(1); }, "CNL", INSIM_CONNECTION_LEAVE_SIZE,
       [](const Datagram& d) {
         // The names are those of the connection that has just been removed, while the count below
         // already leaves it out.
         EXPECT_EQ(d.Text(4, 24), "guest");
         EXPECT_EQ(d.Text(28, 24), "Other");
         EXPECT_EQ(d.bytes[52], 1);
         EXPECT_EQ(d.bytes[53], 1) << "the connections left";
       }},
      {"a guest votes to restart", [] { ReadVoteCommand(1, VOTE_RESTART); }, "VTN", INSIM_SHORT_SIZE,
       [](const Datagram& d) {
         EXPECT_EQ(d.bytes[4], 1);
         EXPECT_EQ(d.bytes[5], VOTE_RESTART);
       }},
      {"the host decides to qualify", [] { ReadVoteCommand(0, VOTE_QUALIFY); }, "VTA", INSIM_SHORT_SIZE,
       [](const Datagram& d) { EXPECT_EQ(d.U32(4), static_cast<uint32_t>(VOTE_QUALIFY)); }},
      {"the guests' votes decide",
       [] {
         // The vote is written straight into the guest's record and then counted. With two
         // connections he is the only guest, so his single vote decides.
         GameState = GAME_RACE;
         ClientInfo[1].SetVote(VOTE_END_RACE);
         GameSession session;
         ProcessVotes(&session);
       },
       "VTA", INSIM_SHORT_SIZE, [](const Datagram& d) { EXPECT_EQ(d.U32(4), static_cast<uint32_t>(VOTE_END_RACE)); }},
      {"the host sends the start order by the results",
       [] {
         // Only Other has a result, so he starts first: slot 1, id 2. Tester has none and follows:
         // slot 0, id 1. That gives the bytes 1, 2, 0, 1, with the number of players at byte 61.
         CfgRaceStart = 1;
         CurrentRace->resultCount = 1;
         std::strcpy(CurrentRace->results[0].playerName, "Other");
         SendStartOrder();
       },
       "REO", INSIM_RACE_ORDER_SIZE,
       [](const Datagram& d) {
         EXPECT_EQ(std::vector<uint8_t>(d.bytes.begin() + 4, d.bytes.begin() + 8), (std::vector<uint8_t>{1, 2, 0, 1}))
             << "slot and id of each in the new order";
         EXPECT_EQ(d.bytes[8], 0);
         EXPECT_EQ(d.bytes[61], 2);
       }},
      {"the waiting outcome is cancelled",
       [] {
         // An outcome already decided is waiting, with 300 left on its countdown. The cancel must
         // clear both, or the race would still end.
         GameState = GAME_RACE;
         VoteOutcome = VOTE_END_RACE;
         VoteCountdown = 300;
         GameSession session;
         const uint8_t cancel[4] = {PKT_PLAYER_ACTION, RACE_COMMAND_CANCEL_VOTE, 0, 0};
         ReadRaceCommand(&session, 0, cancel);
       },
       "VTC", INSIM_SHORT_SIZE,
       [](const Datagram& d) {
         EXPECT_EQ(d.U32(4), 0u);
         EXPECT_EQ(VoteOutcome, 0) << "the race does not end";
         EXPECT_EQ(VoteCountdown, 0);
       }},
  };
  for (const Case& c : cases) {
    // Runs on top of the fixture's own SetUp for the first case, which works because it assigns
    // its state afresh and closes InSim before opening it. Every case thus starts with two
    // connections, though some add or remove one.
    SetUp();
    c.happen();
    // Other datagrams an event causes are filtered out here; exactly one with the expected tag
    // must remain.
    const std::vector<Datagram> got = Received(c.tag);
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_EQ(got[0].bytes.size(), static_cast<size_t>(c.size)) << c.what;
    c.check(got[0]);
    TearDown();
  }
}

// What changes nothing tells nothing: the same name and plate again, the
// same track and configuration again.
TEST_F(InSimEvents, NothingIsSentWhenNothingChanged) {
  Read(Packet(PKT_CHANGE_NAME, 36, 4, "Other"), 1);
  std::vector<uint8_t> sameTrack = Packet(PKT_CHANGE_TRACK, 36, 4, "HV1");
  // The configuration must match as well: with byte 1 left at 0, this would be the change that
  // clears the race.
  sameTrack[1] = 1;
  Read(sameTrack, 0);
  // Both players are still there, so the repeated track did not clear the race.
  EXPECT_EQ(race->playerCount, 2);
  // Collected once and searched for both tags, since a second look would find the socket already
  // emptied.
  const std::vector<Datagram> none = Received();
  EXPECT_TRUE(WithTag(none, "CPR").empty());
  EXPECT_TRUE(WithTag(none, "CLR").empty());
  // A new plate is a change of the name record.
  std::vector<uint8_t> plated = Packet(PKT_CHANGE_NAME, 36, 4, "Other");
  // The plate follows the name inside the same record, so it sits at 4 + PLAYER_NAME_FIELD here
  // and at 52 + PLAYER_NAME_FIELD in the controller's packet.
  std::memcpy(plated.data() + 4 + PLAYER_NAME_FIELD, "DRV 01", 6);
  Read(plated, 1);
  const std::vector<Datagram> got = Received("CPR");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Text(52 + PLAYER_NAME_FIELD, 8), "DRV 01");
}

// A guest's vote is cast and nothing decided; the host's own decides at
// once: the vote, then its outcome.
TEST_F(InSimEvents, AVoteIsToldEvenWithoutRaceTrackingAndTheHostsDecidesAtOnce) {
  // Connects again without the race tracking flag that SetUp asked for.
  Connect(0);
  ReadVoteCommand(1, VOTE_END_RACE);
  EXPECT_EQ(Received("VTN").size(), 1u);
  EXPECT_EQ(Received("VTA").size(), 0u);
  EXPECT_EQ(VoteOutcome, 0);
  ReadVoteCommand(0, VOTE_END_RACE);
  std::vector<std::string> tags;
  // MSO datagrams are left out, so the comparison below covers the vote packets and their order:
  // the vote comes before its outcome.
  for (const Datagram& d : Received())
    if (d.Tag() != "MSO") tags.push_back(d.Tag());
  EXPECT_EQ(tags, (std::vector<std::string>{"VTN", "VTA"}));
  // Race events wait for race tracking.
  RemoveConn(1);
  // The same removal sends a CNL in the table test, where race tracking is on.
  EXPECT_TRUE(Received("CNL").empty());
}

}  // namespace
