// Individual packets between the host under test and scripted guests over
// loopback: the chat relay to every guest but the sender, a guest's command
// answered to it alone, join and track change requests with each refusal,
// the bye, the wind request, messages, TCP positions and the distance for
// the master server; on a guest, the host's packets taken only from the
// host itself and never when another guest's frame forwarded them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "lock_step_support.h"
#include "net/frame_bundle_join.h"
#include "net/host_commands.h"
#include "net/join_request.h"
#include "net/kick_votes.h"
#include "net/packet_to_master.h"
#include "net/packet_to_master_report.h"
#include "net/sync_check.h"
#include "net/tcp_frames.h"
#include "net/track_change_request.h"
#include "net/unique_id_recycle.h"
#include "race/game_packets.h"
#include "race/player_info.h"
#include "race/replay_recording.h"
#include "world/world.h"

namespace net_test {
namespace {

// Checks how individual packets are read, answered and refused, on the host and on a guest.
// Packets come in two ways: scripted guests send them over a socket and the test polls until they
// are read, or the test hands the bytes straight to ReadIndividualPacket with a client number.
// Results are read back from the guests' arrivals, the log of sent packets, the host's own bundle
// queue and the visible messages. Nearly all of this state is global, so the table-driven tests
// reset what a case depends on before its setUp runs. A guest on connection n is client n + 1,
// because client 0 is this computer.
constexpr uint8_t MARKER = PKT_IGNORED;  // read and ignored: the end of what a test waits for

// The text starts after a 4-byte header and is cut at 64 bytes. A shorter text is ended by the
// zero fill, but one of 64 bytes arrives with no terminator; the long-line cases use this to see
// the reader cut it to 63.
std::vector<uint8_t> TextPacket(uint8_t type, const std::string& text) {
  std::vector<uint8_t> p(4 + CHAT_TEXT_SIZE, 0);
  p[0] = type;
  std::memcpy(p.data() + 4, text.data(), text.size() < 64 ? text.size() : 64);
  return p;
}

// The length search is bounded by the packet, so a text without a terminator does not read past
// the end. The packet must hold at least its 4 header bytes, since the subtraction is unsigned.
std::string TextOf(const std::vector<uint8_t>& packet) {
  return std::string(reinterpret_cast<const char*>(packet.data() + 4), strnlen(reinterpret_cast<const char*>(packet.data() + 4), packet.size() - 4));
}

// Matches a part of a line, for callers that do not know the whole line as displayed. Empty lines
// are skipped, so even an empty search text needs a line with something in it.
bool ShownContaining(const std::string& text) {
  for (const MessageLine& line : Messages.visible)
    if (line.text[0] && std::string(line.text).find(text) != std::string::npos) return true;
  return false;
}

// Connection and id stay zero in the request. The admitted case relies on that: the 1 it finds in
// each can only have been filled in by the host.
std::vector<uint8_t> JoinRequest(const char* name) {
  PlayerInfo info{};
  std::strcpy(info.name, name);
  info.kind = PK_LOCAL;
  std::vector<uint8_t> p(PKT_JOIN_REQUEST_SIZE, 0);
  p[0] = PKT_JOIN_REQUEST;
  info.Write(p.data() + 4);
  return p;
}

// Byte 1 is the configuration and the track name starts at byte 4. Only three letters are copied;
// the zero fill ends the name.
std::vector<uint8_t> TrackChange() {
  std::vector<uint8_t> p(BUNDLE_CHANGE_TRACK_SIZE, 0);
  p[0] = PKT_CHANGE_TRACK;
  p[1] = 1;
  std::memcpy(p.data() + 4, "HV1", 3);
  return p;
}

std::vector<uint8_t> Master;  // the last frame the master link was given
// Copies the bytes, so the test can compare them after the sender has returned. It is a plain
// function without captures, which is why the result goes into a namespace variable.
void CaptureMaster(const uint8_t* frame, int length) { Master.assign(frame, frame + length); }

class HostIndividualPackets : public LockStep {
 protected:
  // The base fixture is set up first and the globals are overridden after it. One car per guest
  // and per host lets a single added player reach the limit, while 16 in the race keeps the other
  // limit out of the way until a case lowers it.
  void SetUp() override {
    LockStep::SetUp();
    saved = {CfgCarsPerGuest, CfgCarsPerHost, CfgCarsInRace};
    CfgCarsPerGuest = CfgCarsPerHost = 1;
    CfgCarsInRace = 16;
    // The fixture owns this race through the global pointer, and TearDown deletes it. No world is
    // made here; a test that needs one creates it.
    CurrentRace = new Race;
    MaxRacePlayers = 16;
    // Ids remembered from an earlier test would shift the next new id, and the admitted case
    // expects exactly 1.
    std::memset(RecentUniqueIds, 0, sizeof RecentUniqueIds);
    GameState = GAME_IDLE;
    MprPlayback = MprRecording = 0;
    TrackChanging = WorldLoadingFlag = 0;
    VoteInProgress = 0;
    ClientInfo[0].UCID = 3;
  }
  void TearDown() override {
    delete CurrentRace;
    CurrentRace = nullptr;
    // Only a test that stored a world in the member has one to delete. The global is cleared
    // together with it so that the next test does not see a freed world.
    if (world) {
      delete world;
      CurrentWorld = world = nullptr;
    }
    CfgCarsPerGuest = saved[0];
    CfgCarsPerHost = saved[1];
    CfgCarsInRace = saved[2];
    MasterFrameSender = nullptr;
    TrackChanging = WorldLoadingFlag = 0;
    GameState = GAME_IDLE;
    VoteInProgress = 0;
    LockStep::TearDown();
  }

  // Polls until the host read one more individual packet.
  void PollOneRead() {
    // The count is taken on entry, so call this right after sending, with no polling in between: a
    // packet read earlier would not count and the wait would run out. A failed wait ends only this
    // helper, not the test that called it.
    const int before = ReceivedPackets.individualCount;
    ASSERT_TRUE(PollUntil([&] { return ReceivedPackets.individualCount > before; }));
  }

  // What the guest received before the marker the host sends it now.
  static std::vector<ScriptedGuest::Arrival> UntilMarker(ScriptedGuest& guest, int connection) {
    // The marker follows whatever the host already sent on this connection, so an empty list shows
    // that nothing was sent, without waiting for a timeout. The packet under test must have been
    // read by the host first, or its answer would come after the marker.
    const uint8_t marker[4] = {MARKER, 0, 0, 0};
    SendIndividual(connection, marker, sizeof marker);
    return guest.ReceiveUntilIndividual(MARKER);
  }


 public:
  // Public because the case lambdas call it through a HostIndividualPackets reference, which
  // protected access from a derived test class does not allow. The count rises before the id is
  // made, so the first player gets slot 0 and id 101 and the second slot 1 and id 102, well clear
  // of the new id 1 the host hands out. The name must fit its field, and the slots are not checked
  // for room.
  void AddRacePlayer(const char* name, int connection) {
    PlayerSlot& slot = CurrentRace->slots[CurrentRace->playerCount++];
    slot.info = PlayerInfo{};
    std::strcpy(slot.info.name, name);
    slot.info.connection = static_cast<uint8_t>(connection);
    slot.info.id = static_cast<uint8_t>(100 + CurrentRace->playerCount);
  }


 protected:
  // The first entry of this computer's own queue; empty when none.
  static std::vector<uint8_t> OwnEntry() {
    // Reading takes the entry out of the queue, so it is done on a copy and the real queue stays
    // as it was. The result keeps the leading size byte, which is why callers compare with 1 + the
    // packet size and find the packet at index 1.
    BundleQueue copy = ClientInfo[0].bundles;
    uint8_t entry[BUNDLE_ENTRY_MAX];
    const int n = copy.ReadBundle(entry);
    return n > 0 ? std::vector<uint8_t>(entry, entry + n) : std::vector<uint8_t>{};
  }

  World* world = nullptr;
  std::vector<int32_t> saved;
};

// The guest under test, its host scripted.
class GuestIndividualPackets : public HostIndividualPackets {};

}  // namespace

TEST_F(HostIndividualPackets, ChatGoesToEveryGuestButTheSenderAndAGuestsRefusedCommandToItAlone) {
  ScriptedGuest& ann = AddGuest(7, "Ann");
  ScriptedGuest& bob = AddGuest(9, "Bob");
  ScriptedGuest& cy = AddGuest(11, "Cy");
  struct Case {
    const char* name;
    std::string sent;
    bool relayed;
    std::string text;  // relayed, or the reply to the sender alone
  };
  // The 64-byte line loses its last character because the field must end in a zero: 64 bytes sent,
  // 63 relayed. The /me line starts with a slash like the refused command, yet it is relayed
  // unchanged.
  const Case cases[] = {
      {"a line of chat", "hello all", true, "hello all"},
      {"a line filling its 64 bytes", std::string(64, 'x'), true, std::string(63, 'x')},
      {"a command refused", "/kick Bob", false, "You do not have admin rights"},
      {"a line for /me", "/me waves", true, "/me waves"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ann.SendChat(c.sent);
    PollOneRead();
    // All three guests are drained in every case, including those expected to get nothing, so a
    // stray packet fails its own case and cannot turn up in the next one.
    const auto toAnn = UntilMarker(ann, 0);
    const auto toBob = UntilMarker(bob, 1);
    const auto toCy = UntilMarker(cy, 2);
    if (c.relayed) {
      EXPECT_TRUE(toAnn.empty()) << "the sender hears nothing back";
      for (const auto* got : {&toBob, &toCy}) {
        ASSERT_EQ(got->size(), 1u);
        const ScriptedGuest::Arrival& a = got->front();
        EXPECT_EQ(a.channel, CH_INDIVIDUAL) << "forwarded as [71][2][UCID][1][68 bytes]";
        EXPECT_EQ(a.client, 1) << "from Ann's UCID";
        ASSERT_EQ(a.body.size(), 68u);
        EXPECT_EQ(a.body[0], PKT_CHAT_LINE);
        EXPECT_EQ(TextOf(a.body), c.text);
        EXPECT_EQ(a.body[67], 0) << "the text ends within its field";
      }
      // The host's own display may differ from the relayed text, so only the part from the sixth
      // character on is looked for: "/me waves" is searched as "aves" and "hello all" as " all".
      EXPECT_TRUE(ShownContaining(c.text.substr(c.text.size() > 5 ? 5 : 0)));
    } else {
      EXPECT_TRUE(toBob.empty());
      EXPECT_TRUE(toCy.empty());
      ASSERT_EQ(toAnn.size(), 1u);
      EXPECT_EQ(toAnn[0].channel, CH_INDIVIDUAL);
      EXPECT_EQ(toAnn[0].body[0], PKT_MESSAGE);
      EXPECT_EQ(TextOf(toAnn[0].body), c.text);
    }
  }
}

// Requests are handed over as client 1, which is Ann, without going through her socket. Refusals
// are then read from the log of sent packets and an admission from the host's own queue.
TEST_F(HostIndividualPackets, AGuestsJoinRequestIsRefusedWithItsReasonOrAdmittedWithANewId) {
  AddGuest(7, "Ann");
  AddGuest(9, "Bob");
  struct Case {
    const char* name;
    std::function<void(HostIndividualPackets&)> setUp;
    const char* request;
    std::string refusal;  // empty: admitted
  };
  // Each case trips one limit and stays clear of the others. Ann2 avoids the name check while
  // Ann's single car uses up her limit, and "ann" belongs to Bob's client, so the refusal shows
  // both that the name comparison ignores case and that Ann's own car count was not the cause.
  const Case cases[] = {
      {"while the track loads", [](HostIndividualPackets&) { TrackChanging = 1; }, "Ann", "Host is loading track"},
      {"with the guest's cars", [](HostIndividualPackets& t) { t.AddRacePlayer("Ann", 1); }, "Ann2", "Max guest cars : 1"},
      {"with Cars In Race players and start places free",
       [](HostIndividualPackets& t) {
         // With the limit at 2, the host's player and Bob's fill the race while Ann still has no
         // car, so the refusal cannot come from the limit per guest.
         CfgCarsInRace = 2;
         t.AddRacePlayer("Host", 0);
         t.AddRacePlayer("Bob", 2);
       },
       "Ann", "Race is full"},
      {"with the name of another client's player", [](HostIndividualPackets& t) { t.AddRacePlayer("ann", 2); }, "Ann",
       "Name is already used"},
      {"admitted", [](HostIndividualPackets&) {}, "Ann", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackChanging = 0;
    CfgCarsInRace = 16;
    CurrentRace->playerCount = 0;
    ClientInfo[0].bundles.Clear();
    c.setUp(*this);
    // An empty log makes the count of 1 below mean one answer to this request and not one left
    // over from the case before.
    IndividualPackets = IndividualPacketLog{};
    const std::vector<uint8_t> request = JoinRequest(c.request);
    ReadIndividualPacket(1, static_cast<int>(request.size()), request.data());
    if (!c.refusal.empty()) {
      ASSERT_EQ(IndividualPackets.count, 1);
      EXPECT_EQ(IndividualPackets.lastConnection, 0) << "to Ann's connection";
      EXPECT_EQ(IndividualPackets.lastPacket[0], PKT_MESSAGE);
      EXPECT_STREQ(reinterpret_cast<const char*>(IndividualPackets.lastPacket + 4), c.refusal.c_str());
      EXPECT_TRUE(OwnEntry().empty()) << "nothing went into the bundle";
      continue;
    }
    const std::vector<uint8_t> entry = OwnEntry();
    ASSERT_EQ(entry.size(), 1u + BUNDLE_UPDATE_PLAYER_SIZE) << "the bundle went out at once";
    EXPECT_EQ(entry[1], PKT_UPDATE_PLAYER);
    PlayerInfo admitted{};
    // The player record starts at byte 5: one size byte of the entry, then the packet's 4-byte
    // header.
    admitted.Read(entry.data() + 5);
    EXPECT_STREQ(admitted.name, "Ann");
    // The request carried connection 0; the host put in the number of the client it came from.
    EXPECT_EQ(admitted.connection, 1);
    EXPECT_EQ(admitted.id, 1) << "a new unique id";
  }
}

// The host has no connection to itself, so its refusals are looked for among the messages on this
// computer instead of in a packet.
TEST_F(HostIndividualPackets, TheHostsOwnJoinRequestIsRefusedHereWithAnErrorLine) {
  struct Case {
    const char* name;
    std::function<void(HostIndividualPackets&)> setUp;
    std::string shown;
  };
  const Case cases[] = {
      {"with Cars Per Host players", [](HostIndividualPackets& t) { t.AddRacePlayer("Host", 0); }, "Max host cars : 1"},
      {"without a world in a game", [](HostIndividualPackets&) { CfgCarsPerHost = 2; }, "Race is full"},
      {"while the track loads", [](HostIndividualPackets&) { TrackChanging = 1; }, "Loading track"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMessages();
    TrackChanging = 0;
    CfgCarsPerHost = 1;
    CurrentRace->playerCount = 0;
    ClientInfo[0].bundles.Clear();
    c.setUp(*this);
    // Taken after setUp, because the first case adds a player itself; only a change made by the
    // request should count.
    const int players = CurrentRace->playerCount;
    SendJoinRequest();
    EXPECT_TRUE(Shown(c.shown));
    EXPECT_TRUE(OwnEntry().empty());
    EXPECT_EQ(CurrentRace->playerCount, players);
  }
}

TEST_F(HostIndividualPackets, ATrackChangeRequestIsRefusedDuringARaceAJoinOrATrackChangeElseSentAtOnce) {
  AddGuest(7, "Ann");
  struct Case {
    const char* name;
    std::function<void()> setUp;
    const char* refusal;  // null: accepted
  };
  const Case cases[] = {
      {"during a race", [] { GameState = GAME_RACE; }, "Can't change track during race"},
      {"while a player joins", [] { PlayerConnecting = 1; }, "A player is joining"},
      {"while the track changes", [] { TrackChanging = 1; }, "Changing track"},
      {"accepted", [] {}, nullptr},
  };
  // The same four cases run for a guest's request, read as a packet from client 1, and for the
  // host's own, made by a direct call. Both must be refused for the same reasons and with the same
  // text.
  for (int client : {1, 0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (client ? " (a guest's)" : " (the host's own)"));
      ClearMessages();
      GameState = GAME_IDLE;
      PlayerConnecting = TrackChanging = 0;
      ClientInfo[0].bundles.Clear();
      // Both flags start set, so an accepted change can be seen clearing them and a refused one
      // leaving them alone.
      ClientInfo[0].trackLoaded = ClientInfo[1].trackLoaded = 1;
      // Must come after the resets above, which would otherwise undo the state the case sets.
      c.setUp();
      IndividualPackets = IndividualPacketLog{};
      const std::vector<uint8_t> request = TrackChange();
      if (client)
        ReadIndividualPacket(client, static_cast<int>(request.size()), request.data());
      else
        SendTrackChangeRequest(request.data());
      if (c.refusal) {
        if (client) {
          ASSERT_EQ(IndividualPackets.count, 1);
          EXPECT_EQ(IndividualPackets.lastPacket[0], PKT_MESSAGE);
          EXPECT_STREQ(reinterpret_cast<const char*>(IndividualPackets.lastPacket + 4), c.refusal);
        } else {
          EXPECT_TRUE(Shown(c.refusal));
        }
        EXPECT_TRUE(OwnEntry().empty());
        EXPECT_EQ(ClientInfo[1].trackLoaded, 1);
        continue;
      }
      // A guest's request went out at once; the host's own goes with this
      // frame's bundle.
      if (!client) SendFrameBundle();
      const std::vector<uint8_t> entry = OwnEntry();
      ASSERT_EQ(entry.size(), 1u + BUNDLE_CHANGE_TRACK_SIZE);
      // Without its size byte the entry equals the request byte for byte: the host passes on
      // configuration and track name unchanged.
      EXPECT_EQ(std::vector<uint8_t>(entry.begin() + 1, entry.end()), request);
      EXPECT_EQ(ClientInfo[0].trackLoaded + ClientInfo[1].trackLoaded, 0) << "every track-loaded flag cleared";
    }
  }
}

TEST_F(HostIndividualPackets, AGuestsByeMarksItForAKick) {
  AddGuest(7, "Ann");
  ScriptedGuest& bob = AddGuest(9, "Bob");
  // Bob is the second guest, so he is client 2. Ann's flag is checked as well, to show that the
  // mark follows the sender.
  bob.SendBye();
  PollOneRead();
  EXPECT_EQ(ClientInfo[2].kick, 1);
  EXPECT_EQ(ClientInfo[1].kick, 0);
}

// Packets only the host sends: from a guest the host ignores them, as it
// would a false message, a clock jump or a vote state nobody cast.
TEST_F(HostIndividualPackets, TheHostIgnoresTheHostsPacketsFromAGuest) {
  ScriptedGuest& ann = AddGuest(7, "Ann");
  AddGuest(9, "Bob");
  // Bytes 4 and up hold the frame, here 100. The guest test below sends the same bytes from the
  // host and sees ProcessedFrame become 100, so the 0 expected here means the packet was ignored
  // and not malformed.
  ann.SendIndividualPacket({PKT_FRAME_START, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0});
  // Each packet must have been read before the checks; otherwise they would pass just because
  // nothing had arrived yet.
  PollOneRead();
  ann.SendIndividualPacket({PKT_VOTE_STATUS, 1, 2, 1, 2, 1, 0, 0});
  PollOneRead();
  ann.SendIndividualPacket(TextPacket(PKT_MESSAGE, ":the host says so"));
  PollOneRead();
  EXPECT_EQ(ProcessedFrame, 0);
  EXPECT_EQ(VoteInProgress, 0);
  EXPECT_FALSE(ShownContaining("the host says so"));
}

TEST_F(HostIndividualPackets, TcpPositionsAreNotedForTheSendersConnection) {
  AddGuest(7, "Ann");
  ScriptedGuest& bob = AddGuest(9, "Bob");
  // Bob is client 2 but connection 1, and the flag is kept by connection.
  bob.SendIndividualPacket({PKT_USE_TCP_POSITIONS, 0, 0, 0});
  PollOneRead();
  EXPECT_EQ(NetConnections[1].tcpPositions, 1);
  EXPECT_EQ(NetConnections[0].tcpPositions, 0);
  EXPECT_TRUE(Shown("Using TCP packets to Bob"));
}

TEST_F(HostIndividualPackets, TheDistanceGoesToTheMasterServerAsAtMost2048MetresElse65533) {
  AddGuest(7, "Ann");
  // Four different bytes, so the expected frame shows their order: the low byte goes first, giving
  // 1, 2, 3, 4.
  ClientMasterUserIds[1] = 0x04030201;
  struct Case {
    uint16_t metres;
    uint32_t reported;
  };
  // 2048 is the last distance passed on as it is; from 2049 on, 65533 is reported instead.
  const Case cases[] = {{100, 100}, {2048, 2048}, {2049, 65533}, {3000, 65533}, {65535, 65533}};
  // The first pass has no master link and must send nothing for the same packets.
  for (bool onMaster : {false, true}) {
    MasterFrameSender = onMaster ? CaptureMaster : nullptr;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.metres);
      Master.clear();
      const uint8_t packet[4] = {PKT_TO_MASTER, 0, static_cast<uint8_t>(c.metres), static_cast<uint8_t>(c.metres >> 8)};
      ReadIndividualPacket(1, sizeof packet, packet);
      if (!onMaster) {
        EXPECT_TRUE(Master.empty());
        continue;
      }
      // The leading 13 counts the bytes after it. The distance is written low byte first: 3000
      // comes in as 184, 11 and is reported as 65533, which is 253, 255.
      const std::vector<uint8_t> expected = {13, 'Z', 'V', 'P', 0, 7, 1, 2, 3, 4, static_cast<uint8_t>(c.reported),
                                             static_cast<uint8_t>(c.reported >> 8), 0, 0};
      EXPECT_EQ(Master, expected);
    }
  }
  // The fixture does not reset this id, so the test does.
  ClientMasterUserIds[1] = 0;
}

TEST_F(HostIndividualPackets, TheWindRequestDuringARaceSendsTheWindAndEndsTheSuppressedCheck) {
  AddGuest(7, "Ann");
  const uint8_t request[4] = {PKT_WIND_REQUEST, 0, 0, 0};
  // Without a world, and with one but no race, nothing happens.
  ReadIndividualPacket(1, sizeof request, request);
  // Stored in the fixture's member too, so TearDown frees the world even when an ASSERT ends the
  // test early.
  world = CurrentWorld = new World;
  world->windSpeed = 3.5f;
  world->windDirection = 1.25f;
  ReadIndividualPacket(1, sizeof request, request);
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY);
  GameState = GAME_RACE;
  SyncSuppressed = 1;
  RandomSeed = 1000;
  ReadIndividualPacket(1, sizeof request, request);
  // The request moves the seed on one step, and the packet must carry the new value: 1000 * 5 + 1
  // = 5001, sent as the bytes 137, 19.
  const int seed = (1000 * 5 + 1) & 0xFFFF;
  EXPECT_EQ(RandomSeed, seed);
  // Byte 0 of the bundle is its fill level. The new entry takes one size byte and then the packet,
  // so the packet itself starts one byte after the empty level.
  ASSERT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 1 + PKT_WIND_SIZE);
  const uint8_t* p = OutBundle + OUT_BUNDLE_EMPTY + 1;
  EXPECT_EQ(p[0], PKT_WIND);
  EXPECT_EQ(p[2] | p[3] << 8, seed);
  float speed, direction;
  std::memcpy(&speed, p + 4, 4);
  std::memcpy(&direction, p + 8, 4);
  EXPECT_EQ(speed, 3.5f);
  EXPECT_EQ(direction, 1.25f);
  EXPECT_EQ(SyncSuppressed, 0);
  EXPECT_EQ(NextSyncFrame, ProcessedFrame + 200);
  // The wind packet is never sent in this test; setting the level back drops it before the next
  // test fills the bundle.
  OutBundle[0] = OUT_BUNDLE_EMPTY;
}

TEST_F(HostIndividualPackets, AnUnexpectedTypeIsReportedAnd27IsIgnored) {
  const uint8_t ignored[4] = {PKT_IGNORED, 0, 0, 0};
  ReadIndividualPacket(0, sizeof ignored, ignored);
  EXPECT_EQ(Messages.count, 0);
  // The uint8_t is promoted to int in to_string, so the line is expected to show the type as a
  // decimal number, such as 40.
  for (uint8_t type : {uint8_t{40}, uint8_t{0}, uint8_t{200}}) {
    const uint8_t packet[4] = {type, 0, 0, 0};
    ReadIndividualPacket(0, sizeof packet, packet);
    EXPECT_TRUE(Shown("ReadIndividualPacket - UNEXPECTED PACKET " + std::to_string(type)));
  }
}

TEST_F(GuestIndividualPackets, TheHostsMessagesAreShownAsTheyAreOrTranslated) {
  ServerSide = 0;
  // The text table is shared by the whole program, so the old pointer is kept and put back at the
  // end; later tests would otherwise look for English lines and find this translation.
  const char* const numbered = *NumberedTexts[30].slot;
  *NumberedTexts[30].slot = "La course est pleine";
  struct Case {
    std::string sent;
    std::string shown;
  };
  // A message is translated only when the whole text equals a numbered one: "Race is full" is, and
  // the same words with a trailing space are not. Lines starting with a colon, \x9D or \x9C are
  // shown as they came. The line of 64 letters has no terminator and is cut to 63.
  const Case cases[] = {
      {":a line as it is", ":a line as it is"},
      {"\x9D Ann^1 : Sync Late", "\x9D Ann^1 : Sync Late"},
      {"\x9C marked", "\x9C marked"},
      {"Race is full", "La course est pleine"},
      {"Race is full ", "Race is full "},
      {std::string(64, 'm'), std::string(63, 'm')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    ClearMessages();
    const std::vector<uint8_t> p = TextPacket(PKT_MESSAGE, c.sent);
    ReadIndividualPacket(0, static_cast<int>(p.size()), p.data());
    EXPECT_TRUE(Shown(c.shown));
  }
  *NumberedTexts[30].slot = numbered;
}

// Packets only the host sends, once from the host itself and once
// forwarded in another guest's frame: only the first is taken.
TEST_F(GuestIndividualPackets, TheHostsPacketsAreTakenOnlyFromTheHostNeverForwarded) {
  ScriptedGuest& host = JoinScriptedHost(3);
  NetworkDebug = 0;
  struct Case {
    const char* name;
    std::vector<uint8_t> packet;
    std::function<bool()> taken;
  };
  // Each check looks at state that only this packet changes here, so it tells whether the packet
  // was taken and not merely read.
  const Case cases[] = {
      {"a bye", {PKT_CLIENT_BYE, 2, 12, 2}, [] { return ClientInfo[2].bundles.leaving == 1; }},
      {"a message", TextPacket(PKT_MESSAGE, ":only the host"), [] { return ShownContaining(":only the host"); }},
      {"a vote state", {PKT_VOTE_STATUS, 1, 2, 1, 2, 2, 0, 0}, [] { return VoteInProgress == 1; }},
      {"a frame start", {PKT_FRAME_START, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0}, [] { return ProcessedFrame == 100; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A forwarded packet carries its own channel byte in front, which the direct send below does
    // not take from the test.
    std::vector<uint8_t> inner{CH_INDIVIDUAL};
    inner.insert(inner.end(), c.packet.begin(), c.packet.end());
    // The forwarded copy has to go first: once the host's own packet is taken its effect stays,
    // and the check that nothing happened could no longer pass. UCID 12 belongs to client 2.
    host.SendForwarded(12, inner);
    PollOneRead();
    EXPECT_EQ(ReceivedPackets.lastClient, 2) << "read as client 2's";
    EXPECT_FALSE(c.taken());
    host.SendIndividualPacket(c.packet);
    PollOneRead();
    EXPECT_TRUE(c.taken());
  }
}

TEST_F(GuestIndividualPackets, AByeNamesTheLeavingClientByItsUcidAndReason) {
  JoinScriptedHost(4);
  ConnectionCount = 4;
  NetworkDebug = 1;
  struct Case {
    uint8_t ucid;
    uint8_t reason;
    int client;         // 0: unknown
    std::string shown;
  };
  // The reason selects the line: 1 timed out, 2 lost connection, 0 a plain bye. UCIDs 12 and 13
  // are clients 2 and 3, while 99 belongs to nobody and only brings up the error line.
  const Case cases[] = {
      {12, 1, 2, "Guest2^8 timed out"},
      {13, 2, 3, "Lost connection to Guest3"},
      {12, 0, 2, "Bye : Guest2"},
      {99, 0, 0, "Can't say bye - Unknown!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    ClearMessages();
    // Client 2 leaves in two of the cases; without this the second would pass on the flag set by
    // the first.
    for (IPClientInfo& record : ClientInfo) record.bundles.leaving = 0;
    const uint8_t bye[4] = {PKT_CLIENT_BYE, 0, c.ucid, c.reason};
    ReadIndividualPacket(0, sizeof bye, bye);
    EXPECT_TRUE(Shown(c.shown));
    if (c.client) EXPECT_EQ(ClientInfo[c.client].bundles.leaving, 1);
  }
  NetworkDebug = 0;
}

TEST_F(GuestIndividualPackets, AGuestAsksTheHostForAPlaceAndForTcpPositions) {
  ScriptedGuest& host = JoinScriptedHost(2);
  // Set beforehand so that the request can be seen clearing it.
  UdpHelloAnswered = 1;
  RequestTcpPositions();
  EXPECT_TRUE(Shown("Requested TCP packets for position updates"));
  EXPECT_EQ(UdpHelloAnswered, 0) << "the keep-alive stops";
  SendJoinRequest();
  // Both packets are awaited together, and the checks below rely on their arriving in the order
  // they were sent.
  ASSERT_EQ(host.Receive(2), 2u);
  EXPECT_EQ(host.arrivals[0].channel, CH_INDIVIDUAL);
  EXPECT_EQ(host.arrivals[0].body, (std::vector<uint8_t>{PKT_USE_TCP_POSITIONS, 0, 0, 0}));
  EXPECT_EQ(host.arrivals[1].channel, CH_INDIVIDUAL);
  ASSERT_EQ(host.arrivals[1].body.size(), static_cast<size_t>(PKT_JOIN_REQUEST_SIZE));
  EXPECT_EQ(host.arrivals[1].body[0], PKT_JOIN_REQUEST);
  // A race that holds as many players as the start places (one without a
  // world) refuses here, before anything goes to the host.
  AddRacePlayer("Guest1", 1);
  SendJoinRequest();
  EXPECT_TRUE(Shown("Race is full"));
}

}  // namespace net_test
