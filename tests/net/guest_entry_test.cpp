// The entry of a new guest into a running session, the host under test and
// the guests scripted over loopback. The newcomer's connection is put into
// the state the handshake leaves it in (the last entry of the connection
// table, its client index the next record's, packet 34 in the host's
// bundle); then the guest list, the start information portion by portion,
// the new user packet with its refusals, the new client record on the host
// and on a guest, and the end of an entry that failed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "lock_step_support.h"
#include "net/client_connections.h"
#include "net/client_removal.h"
#include "net/frame_bundle_join.h"
#include "net/host_commands.h"
#include "net/kick_votes.h"
#include "net/net_poll.h"
#include "net/new_guest.h"
#include "net/packet_to_master_report.h"
#include "net/start_info.h"
#include "net/sync_check.h"
#include "net/unique_id_recycle.h"
#include "race/game_packets.h"
#include "race/mpr_recording.h"
#include "race/player_info.h"
#include "race/race_settings.h"
#include "support/session_rig.h"
#include "world/ground_queries.h"
#include "world/layout_objects.h"
#include "world/model_object_record.h"
#include "world/world.h"

namespace net_test {
namespace {

// Puts the globals into one moment of an entry, feeds in one packet, either as a bundle entry
// through ReadFromHost or over a scripted guest's socket and the poll, and checks messages,
// tables, outgoing bundle and what the peer received. JoinerState carries the entry: JS_ACCEPTED,
// JS_GUEST_LIST once the list is out, JS_PROTECTED once packet 20 is in the bundle, then JS_NONE;
// JS_P_ERROR marks a failure while protected. A newcomer has an entry in NetConnections first and
// gains its ClientInfo record only when packet 20 is read. Looped cases share these globals, so
// each sets them anew.
constexpr uint8_t MARKER = PKT_IGNORED;  // read and ignored: the end of what a test waits for
constexpr uint8_t HOST_UCID = 3;
constexpr uint8_t ANN_UCID = 7;

// Ends at the first zero or at the field's width, whichever comes first, so an unterminated field
// yields its full width and does not run into the next one. The packet must hold at + width bytes.
std::string FieldText(const std::vector<uint8_t>& p, size_t at, size_t width) {
  const char* s = reinterpret_cast<const char*>(p.data() + at);
  return std::string(s, strnlen(s, width));
}

// Starts each test as an idle host with no vote, track change or world loading under way, so that
// a refusal can only come from the cause a case sets itself.
class GuestEntry : public LockStep {
 protected:
  void SetUp() override {
    LockStep::SetUp();
    // StartInformation expects the least unused id for the newcomer, so ids remembered from
    // earlier tests must not influence the choice.
    std::memset(RecentUniqueIds, 0, sizeof RecentUniqueIds);
    ClientInfo[0].UCID = HOST_UCID;
    std::memcpy(ClientInfo[0].userName, "hostuser", 9);
    std::strcpy(CfgGameName, "Droventa test host");
    std::strcpy(SelectedTrack, "HV1");
    // Three different values, so that swapped bytes would show when the guest list is compared at
    // 33 to 35.
    TrackChoice = {2, 1, 3};
    GameState = GAME_IDLE;
    TrackChanging = WorldLoadingFlag = 0;
    VoteInProgress = 0;
    SyncSuppressed = 0;
    MprPlayback = 0;
    NetworkDebug = 1;
  }
  void TearDown() override {
    GameState = GAME_IDLE;
    TrackChanging = WorldLoadingFlag = 0;
    SyncSuppressed = 0;
    VoteInProgress = 0;
    NetworkDebug = 0;
    std::memset(ClientMasterUserIds, 0, sizeof ClientMasterUserIds);
    CfgGameName[0] = 0;
    LockStep::TearDown();
  }

  // The connection as the handshake leaves an accepted joiner: the last
  // entry, the next record's index, not yet joined, packet 34 in the
  // host's bundle.
  ScriptedGuest& AcceptNewGuest() {
    const Pair pair = ConnectedPair();
    // ConnectionCount is one past the last client record: the index the newcomer will take, with
    // no record behind it yet.
    NetConnection& c = AddConnection(pair.ours, ConnectionCount);
    c.joined = 0;
    // The silence limit is measured from this stamp, so a test that needs a certain start time
    // sets GameClockMs before it calls here.
    c.timeStamp = GameClockMs;
    std::strcpy(c.ipText, "127.0.0.1");
    std::memcpy(c.userName, "newbie", 7);
    // These two wait in the connection until packet 20 is read, which moves them to the new
    // client's record.
    c.masterUserId = 0x1234;
    c.admin = 1;
    sockets.push_back(pair.peer);
    peers.push_back(std::make_unique<ScriptedGuest>(pair.peer, ConnectionCount, ConnectionCount + 1, SESSION_FRAME_BASE));
    JoinerState = JS_ACCEPTED;
    const uint8_t connecting[8] = {PKT_GUEST_CONNECTING};
    // Takes 9 bytes of the bundle, a length byte and the 8 of the packet. Tests that measure the
    // bundle set OutBundle[0] back afterwards.
    AddFramePacket(connecting, sizeof connecting);
    // The peers are held by pointer, so this reference stays valid when the vector grows.
    return *peers.back();
  }
  // Right only while the entry is pending: once the newcomer has been removed, the last entry is
  // another client's connection, or the result is -1 for an empty table.
  static int NewGuestIndex() { return NetConnectionCount.load() - 1; }

  // The game packet read as client 0's bundle entry, as frame processing
  // reads it.
  static void ReadFromHost(const std::vector<uint8_t>& packet) {
    // An entry is a length byte followed by the packet: 8 bytes become 9, the first being 8. The
    // length has to fit in that one byte.
    std::vector<uint8_t> entry{static_cast<uint8_t>(packet.size())};
    entry.insert(entry.end(), packet.begin(), packet.end());
    ReadGamePackets(0, static_cast<int>(entry.size()), entry.data());
  }

  // What the guest received before the marker the host sends it now
  // (with the connection's joined flag on for the send).
  static std::vector<ScriptedGuest::Arrival> UntilMarker(ScriptedGuest& guest, int connection) {
    NetConnection& c = NetConnections[connection];
    const int32_t joined = c.joined;
    c.joined = 1;
    const uint8_t marker[4] = {MARKER, 0, 0, 0};
    SendIndividual(connection, marker, sizeof marker);
    c.joined = joined;
    // Frames arrive in the order they were sent, so whatever the host sent earlier lies before the
    // marker. An empty result therefore proves that nothing was sent, without waiting for a
    // time-out. The marker itself is not in the result.
    return guest.ReceiveUntilIndividual(MARKER);
  }

  // Polls until the host read one more frame of the new guest.
  void PollNewGuestRead() {
    // The count is taken before the first poll, so the frame must still be unread: call this
    // straight after each send. A failed assert here leaves only this helper, and the test goes
    // on.
    const int before = ReceivedPackets.newPlayerCount;
    ASSERT_TRUE(PollUntil([&] { return ReceivedPackets.newPlayerCount > before; }));
  }

  // The vector starts as zeros and the texts are copied without their terminators, so the zeros
  // left end them. Bytes 4 to 35 hold the name and plate, and the user name starts at 36.
  static std::vector<uint8_t> NewGuestPacket(uint8_t ucid, const char* name, const char* user) {
    std::vector<uint8_t> p(NEW_GUEST_PACKET_SIZE, 0);
    p[0] = PKT_NEW_GUEST;
    p[2] = ucid;
    std::memcpy(p.data() + 4, name, std::strlen(name));
    std::memcpy(p.data() + 36, user, std::strlen(user));
    return p;
  }
};

}  // namespace

TEST_F(GuestEntry, PacketThirtyFourMakesEveryComputerWaitAndSendsTheNewcomerTheGuestList) {
  AddGuest(ANN_UCID, "Ann");
  // Both flags start at 1, so the sum of 0 below shows that both were cleared.
  ClientInfo[0].ready = ClientInfo[1].ready = 1;
  ScriptedGuest& newbie = AcceptNewGuest();
  // Moved on after the accept, so that a renewed time stamp can be told from the one set there.
  GameClockMs = 500;
  ReadFromHost({PKT_GUEST_CONNECTING, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(Shown("A new guest is connecting"));
  EXPECT_EQ(PlayerConnecting, 1);
  EXPECT_EQ(ClientInfo[0].ready + ClientInfo[1].ready, 0);
  EXPECT_EQ(JoinerState, JS_GUEST_LIST);
  EXPECT_TRUE(Shown("Sent guest list to new guest"));
  EXPECT_EQ(NetConnections[NewGuestIndex()].timeStamp, 500);
  EXPECT_EQ(NetConnections[NewGuestIndex()].joined, 0) << "joined only for the send";
  ASSERT_EQ(newbie.Receive(1), 1u);
  const std::vector<uint8_t> list = ScriptedGuest::PlainFrame(newbie.arrivals[0]);
  ASSERT_EQ(list.size(), static_cast<size_t>(GUEST_LIST_SIZE));
  EXPECT_EQ(FieldText(list, 0, 32), "Droventa test host");
  EXPECT_EQ(list[32], 1) << "one guest connection before the newcomer";
  EXPECT_EQ(list[33], 2);
  EXPECT_EQ(list[34], 1);
  EXPECT_EQ(list[35], 3);
  EXPECT_EQ(FieldText(list, 36, 32), "HV1");
}

TEST_F(GuestEntry, TheGuestListIsNotSentWhenTheSendFailsOrAClientLeaves) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    const char* shown;
  };
  const Case cases[] = {
      {"a failed send", [] { NetConnections[NetConnectionCount.load() - 1].CloseSocket(); }, "Error sending guest list"},
      {"a client leaving", [] { ClientInfo[1].bundles.leaving = 1; }, "Removed new guest - player disconnecting"},
      {"a client being kicked", [] { ClientInfo[1].kick = 1; }, "Removed new guest - player disconnecting"},
  };
  // Added once for all cases: each of them ends with only the newcomer dropped.
  AddGuest(ANN_UCID, "Ann");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMessages();
    ClientInfo[1].bundles.leaving = ClientInfo[1].kick = 0;
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    AcceptNewGuest();
    // Drops packet 34 again, so that after the read the bundle holds packet 35 alone.
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    // Runs after the accept because the first case closes the newcomer's socket, which must exist
    // by then.
    c.setUp();
    ReadFromHost({PKT_GUEST_CONNECTING, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(Shown(c.shown));
    EXPECT_TRUE(Shown("Killed joiner"));
    EXPECT_EQ(JoinerState, JS_NONE);
    EXPECT_EQ(NetConnectionCount.load(), 1) << "the newcomer's connection dropped, Ann's kept";
    EXPECT_EQ(NetConnections[0].clientIndex, 1);
    // OutBundle[0] counts the bytes in use. Behind the empty head come the length byte and 8 bytes
    // of packet, so the type stands one past OUT_BUNDLE_EMPTY.
    ASSERT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 1 + 8) << "packet 35 for every computer";
    EXPECT_EQ(OutBundle[OUT_BUNDLE_EMPTY + 1], PKT_GUEST_FAILED);
  }
  ClientInfo[1].bundles.leaving = ClientInfo[1].kick = 0;
}

TEST_F(GuestEntry, TheNewUserPacketIsRefusedWithItsReasonOrGoesIntoTheBundleAsPacket20) {
  AddGuest(ANN_UCID, "Ann");
  struct Case {
    const char* name;
    std::function<void()> setUp;
    uint8_t ucid;
    // 32 bytes, 24 of name and 8 of plate. The accepted case with a short name gives its length
    // explicitly, because a string built from the literal alone would end at its first zero.
    std::string nameAndPlate;
    const char* refusal;  // null: accepted
    std::string expectedName;
  };
  const Case cases[] = {
      {"while the track loads", [] { TrackChanging = 1; }, 20, "Dee", "Host is loading track", ""},
      {"while a client leaves", [] { ClientInfo[1].kick = 1; }, 20, "Dee", "A player is disconnecting", ""},
      {"with UCID 0", [] {}, 0, "Dee", "Name is already used", ""},
      {"with a guest's UCID", [] {}, ANN_UCID, "Dee", "Name is already used", ""},
      {"with the host's UCID", [] {}, HOST_UCID, "Dee", "Name is already used", ""},
      {"accepted", [] {}, 20, std::string("Dee\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0PLATE 01", 32), nullptr, "Dee"},
      {"accepted, a name filling its 24 bytes", [] {}, 21, std::string(24, 'n') + "PLATE 02", nullptr,
       std::string(23, 'n')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMessages();
    TrackChanging = 0;
    ClientInfo[1].kick = 0;
    ScriptedGuest& newbie = AcceptNewGuest();
    // The user packet counts only in this state, so it is set by hand in place of sending the
    // list.
    JoinerState = JS_GUEST_LIST;
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    c.setUp();
    newbie.SendNewUser(1, c.ucid, c.nameAndPlate);
    PollNewGuestRead();
    const int connection = NewGuestIndex();
    if (c.refusal) {
      EXPECT_TRUE(Shown(c.refusal));
      // A refusal only marks the connection and leaves it open, so the reason can still reach the
      // newcomer; the connection check removes it later.
      EXPECT_EQ(NetConnections[connection].fatal, 1);
      ASSERT_EQ(newbie.Receive(1), 1u);
      EXPECT_EQ(newbie.arrivals[0].channel, CH_INDIVIDUAL);
      EXPECT_EQ(newbie.arrivals[0].body[0], PKT_MESSAGE);
      EXPECT_EQ(FieldText(newbie.arrivals[0].body, 4, 64), c.refusal);
      EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY);
      // The connection check ends the entry everywhere.
      TrackChanging = 0;
      // With the causes withdrawn, the fatal mark alone is left for the check to act on.
      ClientInfo[1].kick = 0;
      CheckConnections();
      EXPECT_EQ(NetConnectionCount.load(), 1);
      EXPECT_EQ(JoinerState, JS_NONE);
      ASSERT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 1 + 8);
      EXPECT_EQ(OutBundle[OUT_BUNDLE_EMPTY + 1], PKT_GUEST_FAILED);
      continue;
    }
    EXPECT_EQ(JoinerState, JS_PROTECTED);
    EXPECT_TRUE(Shown("Sent new user packet"));
    EXPECT_EQ(NetConnections[connection].acceptConnsOff, 1);
    ASSERT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 1 + NEW_GUEST_PACKET_SIZE);
    const std::vector<uint8_t> p(OutBundle + OUT_BUNDLE_EMPTY + 1, OutBundle + OUT_BUNDLE_EMPTY + 1 + NEW_GUEST_PACKET_SIZE);
    EXPECT_EQ(p[0], PKT_NEW_GUEST);
    // The first argument of SendNewUser comes back as byte 1 of packet 20.
    EXPECT_EQ(p[1], 1);
    EXPECT_EQ(p[2], c.ucid);
    // With 24 letters and no terminator, the last byte gives way to a zero and 23 letters remain.
    EXPECT_EQ(FieldText(p, 4, 24), c.expectedName);
    EXPECT_EQ(p[4 + 23], 0) << "the name ends within its field";
    // The plate begins at 4 + 24 = 28 and is compared as 8 raw bytes: cutting the name must
    // neither move nor change it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 28), 8), c.nameAndPlate.substr(24, 8));
    // Comes from the connection record that AcceptNewGuest filled; the packet sent above names no
    // user.
    EXPECT_EQ(FieldText(p, 36, 24), "newbie");
    // An accepted newcomer is still pending here, so it is dropped and the next case starts with
    // Ann's connection alone again.
    RemoveNewGuest();
    OutBundle[0] = OUT_BUNDLE_EMPTY;
  }
}

// A second new user packet would add a second record for the one
// connection; a refused newcomer's packets wait for its removal.
TEST_F(GuestEntry, TheNewUserPacketCountsOnceAfterTheGuestListAndNotFromARefusedNewcomer) {
  AddGuest(ANN_UCID, "Ann");
  struct Case {
    const char* name;
    int32_t state;
    bool fatal;
  };
  const Case cases[] = {
      {"before the guest list", JS_ACCEPTED, false},
      {"after the first", JS_PROTECTED, false},
      {"from a refused newcomer", JS_GUEST_LIST, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedGuest& newbie = AcceptNewGuest();
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    JoinerState = c.state;
    NetConnections[NewGuestIndex()].fatal = c.fatal ? 1 : 0;
    newbie.SendNewUser(0, 20, "Dee");
    PollNewGuestRead();
    EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY) << "no packet 20";
    EXPECT_EQ(JoinerState, c.state);
    // Cleared so that the marker can go out on this connection; the check that follows relies on
    // its arrival.
    NetConnections[NewGuestIndex()].fatal = 0;
    EXPECT_TRUE(UntilMarker(newbie, NewGuestIndex()).empty()) << "and no refusal";
    RemoveNewGuest();
  }
}

TEST_F(GuestEntry, OtherFramesOfTheNewcomerAreReportedAndItsTcpChoiceNoted) {
  ScriptedGuest& newbie = AcceptNewGuest();
  JoinerState = JS_GUEST_LIST;
  newbie.SendIndividualPacket({PKT_USE_TCP_POSITIONS, 0, 0, 0});
  PollNewGuestRead();
  EXPECT_EQ(NetConnections[NewGuestIndex()].tcpPositions, 1);
  EXPECT_TRUE(Shown("Using TCP packets to 127.0.0.1"));
  // Neither type is one a newcomer is expected to send. Each still counts as a frame read, which
  // is what the poll waits for, and is reported with its number.
  for (uint8_t type : {uint8_t{1}, uint8_t{40}}) {
    newbie.SendIndividualPacket({type, 0, 0, 0});
    PollNewGuestRead();
    EXPECT_TRUE(Shown("ReadNewPlayerPacket - UNEXPECTED PACKET " + std::to_string(type)));
  }
}

TEST_F(GuestEntry, PacketTwentyMakesTheNewcomerAClientAndAlignsItsQueuesOnTheHost) {
  ScriptedGuest& ann = AddGuest(ANN_UCID, "Ann");
  (void)ann;
  struct Case {
    const char* name;
    std::function<void()> setUp;
    bool startSent;
    const char* shown;
    int syncSuppressed;
  };
  const Case cases[] = {
      {"in the lobby", [] {}, true, nullptr, 0},
      {"during a race", [] { GameState = GAME_RACE; }, true, nullptr, 1},
      {"after a failure while protected", [] { JoinerState = JS_P_ERROR; }, false,
       "JS_P_ERROR - won't try to send start info", 0},
      {"with a failed connection", [] { NetConnections[NetConnectionCount.load() - 1].fatal = 1; }, false,
       "Won't send start info to guest with fatal error", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMessages();
    GameState = GAME_IDLE;
    SyncSuppressed = 0;
    ScriptedGuest& newbie = AcceptNewGuest();
    JoinerState = JS_PROTECTED;
    PlayerConnecting = 1;
    ProcessedFrame = 70;
    GameClockMs = 1000;
    // Comes after the state is set, because one case replaces JS_PROTECTED with JS_P_ERROR.
    c.setUp();
    const int connection = NewGuestIndex();
    ReadFromHost(NewGuestPacket(20, "Dee", "deeuser"));
    // Holds for the failing cases too: packet 20 goes to every computer and each adds the record,
    // so the host must add it as well to keep the tables alike. Only the start information is held
    // back.
    ASSERT_EQ(ConnectionCount, 3);
    const IPClientInfo& dee = ClientInfo[2];
    EXPECT_EQ(dee.UCID, 20);
    EXPECT_STREQ(dee.nameAndPlate, "Dee");
    EXPECT_STREQ(dee.userName, "deeuser");
    // Frames 0 to 70 count as delivered, so the new queue's next entry belongs to frame 71, the
    // same frame the newcomer is told to start with.
    EXPECT_EQ(dee.bundles.bundleCount, 71);
    EXPECT_EQ(dee.forwardCount, 2);
    EXPECT_EQ(dee.admin, 1);
    // Counted from the clock at the read: 1000 + 240000 = 241000.
    EXPECT_EQ(dee.masterDeadline, 1000 + 240000);
    EXPECT_EQ(ClientMasterUserIds[2], 0x1234u);
    EXPECT_TRUE(Shown("Dee^8 connected (deeuser^8)"));
    EXPECT_EQ(NetConnections[connection].joined, 1);
    EXPECT_EQ(NetConnections[connection].clientIndex, 2);
    EXPECT_EQ(JoinerState, JS_NONE);
    EXPECT_EQ(PlayerConnecting, 0);
    EXPECT_EQ(SyncSuppressed, c.syncSuppressed);
    if (c.shown) EXPECT_TRUE(Shown(c.shown));
    // The failed-connection case set this mark; without it the marker can be sent, and nothing
    // before it shows that no start information went out.
    NetConnections[connection].fatal = 0;
    const auto got = UntilMarker(newbie, connection);
    if (c.startSent) {
      ASSERT_EQ(got.size(), 2u);
      EXPECT_EQ(got[0].channel, CH_INDIVIDUAL);
      ASSERT_EQ(got[0].body.size(), static_cast<size_t>(PKT_FRAME_START_SIZE));
      EXPECT_EQ(got[0].body[0], PKT_FRAME_START);
      EXPECT_EQ(got[0].body[4], 71) << "the frame after the one being processed";
      EXPECT_EQ(got[1].channel, CH_BUNDLE);
      EXPECT_EQ(got[1].body.size(), 4u) << "an empty bundle";
    } else {
      EXPECT_TRUE(got.empty());
    }
    // Back to the one guest for the next case.
    RemoveConn(2);
    ProcessedFrame = 0;
  }
}

TEST_F(GuestEntry, PacketTwentyOnAGuestAddsTheRecordAndSendsTheNewcomerAnEmptyBundleThroughTheHost) {
  // The roles are turned round: the code under test is now a guest, and the scripted peer plays
  // its host.
  ScriptedGuest& host = JoinScriptedHost(2);
  // A number different from the new record's index, 2, so the reply shows that it was addressed
  // through UCID 21 and not by its place in the table.
  host.NameClient(5, 21);
  // Above 255, so that both bytes of the stamp count: 321 is 65 + 1 * 256.
  LastBundleStep = 321;
  PlayerConnecting = 1;
  ReadFromHost(NewGuestPacket(21, "Eve", "eveuser"));
  ASSERT_EQ(ConnectionCount, 3);
  EXPECT_EQ(ClientInfo[2].UCID, 21);
  EXPECT_TRUE(Shown("Eve^8 connected (eveuser^8)"));
  EXPECT_TRUE(Shown("New User UCID 21"));
  EXPECT_EQ(PlayerConnecting, 0);
  ASSERT_EQ(host.Receive(1), 1u);
  const ScriptedGuest::Arrival& a = host.arrivals[0];
  EXPECT_EQ(a.client, 5) << "forwarded for UCID 21";
  EXPECT_EQ(a.channel, CH_BUNDLE);
  ASSERT_EQ(a.body.size(), 4u);
  EXPECT_EQ(a.body[0] | a.body[1] << 8, 321);
}

TEST_F(GuestEntry, NamesOfPacketTwentyEndWithinTheirFields) {
  AddGuest(ANN_UCID, "Ann");
  AcceptNewGuest();
  JoinerState = JS_PROTECTED;
  std::vector<uint8_t> p = NewGuestPacket(20, "", "");
  // Fills the 24 bytes of name and the 8 of plate without a zero, and the next line does the same
  // for the 24 of the user name, so any terminator found later was set by the reader.
  std::memset(p.data() + 4, 'n', 32);
  std::memset(p.data() + 36, 'u', 24);
  ReadFromHost(p);
  ASSERT_EQ(ConnectionCount, 3);
  // The limit of 24 keeps the check itself within the field: an unterminated name would come out
  // as 24 letters and fail the comparison.
  EXPECT_EQ(std::string(ClientInfo[2].nameAndPlate, strnlen(ClientInfo[2].nameAndPlate, 24)), std::string(23, 'n'));
  EXPECT_EQ(std::string(ClientInfo[2].userName, strnlen(ClientInfo[2].userName, 24)), std::string(23, 'u'));
  EXPECT_TRUE(Shown(std::string(23, 'n') + "^8 connected (" + std::string(23, 'u') + "^8)"));
}

TEST_F(GuestEntry, AFailedEntryEndsEverywhereWithPacket35) {
  AddGuest(ANN_UCID, "Ann");
  AcceptNewGuest();
  // Packet 20 while the world loads: the host drops the newcomer.
  World* world = new World;
  world->phase = 3;
  CurrentWorld = world;
  // Removes packet 34, so that the length checked below is that of packet 35 alone.
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  JoinerState = JS_PROTECTED;
  ReadFromHost(NewGuestPacket(20, "Dee", "deeuser"));
  EXPECT_TRUE(Shown("New guest could not connect (loading track)"));
  // No client record was added: the world's phase is looked at before the newcomer becomes a
  // client.
  EXPECT_EQ(ConnectionCount, 2);
  EXPECT_EQ(NetConnectionCount.load(), 1);
  ASSERT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 1 + 8);
  EXPECT_EQ(OutBundle[OUT_BUNDLE_EMPTY + 1], PKT_GUEST_FAILED);
  // Cleared before the delete, so that the global never points at a freed world.
  CurrentWorld = nullptr;
  world->phase = 0;
  delete world;
  // Packet 35 ends the entry on every computer.
  PlayerConnecting = 1;
  // The newcomer's connection went with the first half, so this read has only the waiting state
  // left to clear.
  JoinerState = JS_GUEST_LIST;
  ReadFromHost({PKT_GUEST_FAILED, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_TRUE(Shown("New guest failed to connect"));
  EXPECT_EQ(JoinerState, JS_NONE);
  EXPECT_EQ(PlayerConnecting, 0);
}

// A newcomer that stops answering is dropped 12000 ms after the last
// renewal of its time stamp; the loss of a full client's connection is
// never taken for the newcomer's.
TEST_F(GuestEntry, ASilentNewcomerIsDroppedAfter12000MsAndAFailedOneByTheConnectionCheck) {
  AddGuest(ANN_UCID, "Ann");
  struct Case {
    int32_t state;
    int32_t silentMs;
    bool dropped;
  };
  // The limit is exclusive: after 12000 ms of silence the newcomer stays, after 12001 it goes.
  // While protected it is not timed out, even after 20000 ms, as its packet 20 is already on the
  // way to every computer.
  const Case cases[] = {
      {JS_ACCEPTED, 12000, false}, {JS_ACCEPTED, 12001, true},  {JS_GUEST_LIST, 12000, false},
      {JS_GUEST_LIST, 12001, true}, {JS_PROTECTED, 20000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.silentMs);
    // Set before the accept, which stamps the connection with it: a case of 12001 ms then polls at
    // 12101.
    GameClockMs = 100;
    AcceptNewGuest();
    JoinerState = c.state;
    OutBundle[0] = OUT_BUNDLE_EMPTY;
    GameClockMs = 100 + c.silentMs;
    NetPoll(nullptr, ReadConnectionFrame);
    EXPECT_EQ(NetConnectionCount.load(), c.dropped ? 1 : 2);
    EXPECT_EQ(OutBundle[0], c.dropped ? OUT_BUNDLE_EMPTY + 1 + 8 : OUT_BUNDLE_EMPTY);
    if (!c.dropped) RemoveNewGuest();
  }
  // A client removed during the entry leaves the newcomer's index above the
  // records in use: it is still the newcomer that times out.
  AddGuest(9, "Bob");
  // With Bob as client 2 the newcomer gets index 3. Removing Bob leaves two records, so the index
  // no longer equals ConnectionCount and cannot be used that way to recognise the newcomer.
  AcceptNewGuest();
  JoinerState = JS_GUEST_LIST;
  GameClockMs = 100;
  // The accept stamped the connection with the clock of the last case, 100 + 20000 = 20100. Left
  // so, the stamp would lie ahead of the clock polled below, and no silence would be measured.
  NetConnections[NewGuestIndex()].timeStamp = 100;
  RemoveConn(2);
  ASSERT_EQ(ConnectionCount, 2);
  ASSERT_EQ(NetConnectionCount.load(), 2);
  EXPECT_EQ(NetConnections[1].clientIndex, 3);
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  GameClockMs = 100 + 12001;
  NetPoll(nullptr, ReadConnectionFrame);
  EXPECT_EQ(NetConnectionCount.load(), 1);
  EXPECT_EQ(NetConnections[0].clientIndex, 1) << "Ann's connection stays";
  EXPECT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 1 + 8);
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  // A fatal newcomer while protected waits for its packet 20; RemoveNewGuest
  // never closes a full client's connection.
  AcceptNewGuest();
  JoinerState = JS_PROTECTED;
  NetConnections[NewGuestIndex()].fatal = 1;
  // The check does not remove a protected newcomer: it notes the failure in the state and keeps
  // the connection, so that packet 20 still finds it.
  CheckConnections();
  EXPECT_EQ(JoinerState, JS_P_ERROR);
  EXPECT_EQ(NetConnectionCount.load(), 2);
  RemoveNewGuest();
  ASSERT_EQ(NetConnectionCount.load(), 1);
  // The newcomer is gone and the last entry of the table is now Ann's, so a second call that
  // simply took the last one would cut her off.
  RemoveNewGuest();
  EXPECT_EQ(NetConnectionCount.load(), 1) << "Ann's connection stays";
  EXPECT_EQ(NetConnections[0].socket != NO_SOCKET, true);
}

// The start information of a race with 20 layout objects, two players of
// whom one has no car and no results, one portion per request.
class StartInformation : public GuestEntry {
 protected:
  void SetUp() override {
    GuestEntry::SetUp();
    ASSERT_TRUE(rig.LoadWorld());
    world = rig.world;
    // Twenty objects make one full block of 16 records and a last one of 4.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(AddLayoutObject(Cone(i), 0, 0), 1);
    Race* race = rig.MakeRace(3);
    ASSERT_EQ(race->playerCount, 1);
    // The fixture's race has one player; this takes the slot behind it and raises the count to 2.
    // The slot is emptied next, so the second player has no car to send.
    PlayerSlot& second = race->slots[race->playerCount++];
    second = PlayerSlot{};
    std::strcpy(second.info.name, "Walker");
    second.info.connection = 1;
    second.info.id = 2;
    race->resultCount = 0;
    // These settings return as single bytes in the join start packet that ends the start
    // information.
    QualifyMinutes = 0;
    RaceLaps = 3;
    WindLevel = 1;
    RacePhase = 2;
    CfgPacksPerSec = 4;
    FrameLag = 6;
  }
  // Spreads the objects along the path, three nodes apart, and starts again at the front when the
  // nodes run out. Positions are kept in steps of 4096, so the ground height is taken at the
  // rounded place and not at the node itself. The heading stays within its byte: 19 * 9 = 171 at
  // most.
  LayoutObject Cone(int n) const {
    const FixedVec c = world->currentPath->nodes[(n * 3) % world->currentPath->nodeCount].centre;
    LayoutObject r{};
    r.x = static_cast<int16_t>((c.x + 2 * 65536) >> 12);
    r.y = static_cast<int16_t>(c.y >> 12);
    r.z = static_cast<uint8_t>(GetGroundHeight(r.x * 4096, r.y * 4096, 0, 0) >> 14);
    r.model = 2;
    r.heading = static_cast<uint8_t>(n * 9);
    return r;
  }
  // The layout objects are the last ones in the world's list: with 50 objects, 20 of them layout,
  // record k is object 30 + k. The bytes are packed from the placed object and not from Cone(k),
  // so they match whatever placing made of it.
  std::vector<uint8_t> Record(int k) const {
    LayoutObject r{};
    PackLayoutObject(&r, static_cast<ModelObject*>(world->objects[world->objectCount - world->layoutObjectCount + k]));
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&r);
    return std::vector<uint8_t>(b, b + sizeof r);
  }

  SessionRig rig;
  World* world = nullptr;
};

TEST_F(StartInformation, GoesOutAsTwoLayoutBlocksEachPlayerWithItsCarThenTheClientsAndTheJoinStart) {
  AddGuest(ANN_UCID, "Ann");
  std::memcpy(ClientInfo[1].userName, "annuser", 8);
  ScriptedGuest& newbie = AcceptNewGuest();
  ReadFromHost({PKT_GUEST_CONNECTING, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(JoinerState, JS_GUEST_LIST);
  ASSERT_EQ(newbie.Receive(1), 1u);
  // Takes the guest list out, so that what arrives next belongs to the first request.
  newbie.arrivals.clear();
  const int connection = NewGuestIndex();
  // Seed and frame are fixed before the requests because the car packet's check word is made of
  // both.
  RandomSeed = 77;
  ProcessedFrame = 90;

  struct Portion {
    std::vector<uint8_t> types;
  };
  const Portion portions[] = {
      {{PKT_LAYOUT_CHUNK}},
      {{PKT_LAYOUT_CHUNK}},
      {{PKT_UPDATE_PLAYER, PKT_UPDATE_CAR}},
      {{PKT_UPDATE_PLAYER}},
      {{PKT_NEW_CONNECTION, PKT_NEW_CONNECTION, PKT_JOIN_START}},
      {{}},
  };
  std::vector<std::vector<uint8_t>> got;
  for (size_t k = 0; k < std::size(portions); ++k) {
    SCOPED_TRACE(testing::Message() << "portion " << k + 1);
    // A different time for each request, so a stamp left from the one before would be noticed.
    GameClockMs = 1000 + static_cast<int32_t>(k);
    newbie.SendStartInfoRequest();
    PollNewGuestRead();
    EXPECT_EQ(NetConnections[connection].timeStamp, GameClockMs) << "each request renews the time stamp";
    const auto arrived = UntilMarker(newbie, connection);
    ASSERT_EQ(arrived.size(), portions[k].types.size());
    for (size_t i = 0; i < arrived.size(); ++i) {
      got.push_back(ScriptedGuest::PlainFrame(arrived[i]));
      EXPECT_EQ(got.back()[0], portions[k].types[i]);
    }
  }
  // 1 + 1 + 2 + 1 + 3 packets; the sixth request finds everything sent and gets none.
  ASSERT_EQ(got.size(), 8u);
  // The layout: 16 records, then the last 4 with the last-block flag.
  ASSERT_EQ(got[0].size(), static_cast<size_t>(LAYOUT_BLOCK_SIZE));
  EXPECT_EQ(got[0][1], 16);
  EXPECT_EQ(got[0][2], 0);
  EXPECT_EQ(got[1][1], 4);
  EXPECT_EQ(got[1][2], 1);
  for (int k = 0; k < 20; ++k) {
    const std::vector<uint8_t>& block = got[k / 16];
    // A head of 4 bytes, then 8 per record: record 17 lies in the second block at 4 + 1 * 8 = 12.
    const int at = 4 + (k % 16) * 8;
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + at, block.begin() + at + 8), Record(k)) << "record " << k;
  }
  // The players: the driver with the car packet, the walker without.
  const Race* race = CurrentRace;
  ASSERT_EQ(got[2].size(), static_cast<size_t>(BUNDLE_UPDATE_PLAYER_SIZE));
  PlayerInfo first{}, second{};
  first.Read(got[2].data() + 4);
  second.Read(got[4].data() + 4);
  EXPECT_STREQ(first.name, "Driver");
  EXPECT_STREQ(second.name, "Walker");
  uint8_t car[240];
  // The upper half is the stepped seed, 77 * 5 + 1 = 386, and the lower half the frame: 386 *
  // 65536 + 90 = 25296986. The seed moves one step only, as a single car is sent.
  const uint32_t word = static_cast<uint32_t>((77 * 5 + 1) & 0xFFFF) * 65536u + 90u;
  race->slots[0].PackCar(car, word);
  EXPECT_EQ(got[3], std::vector<uint8_t>(car, car + sizeof car)) << "the check word from the seed one step on";
  // Every client, then the join start with a new unique id.
  ASSERT_EQ(got[5].size(), static_cast<size_t>(PKT_NEW_CONNECTION_SIZE));
  EXPECT_EQ(got[5][1], HOST_UCID);
  EXPECT_EQ(FieldText(got[5], 4, 24), "Host");
  EXPECT_EQ(FieldText(got[5], 36, 24), "hostuser");
  EXPECT_EQ(got[6][1], ANN_UCID);
  EXPECT_EQ(FieldText(got[6], 4, 24), "Ann");
  EXPECT_EQ(FieldText(got[6], 36, 24), "annuser");
  ASSERT_EQ(got[7].size(), static_cast<size_t>(PKT_JOIN_START_SIZE));
  // The new UCID: the least id no player (1, 2) and no client (3, 7) bears.
  const std::vector<uint8_t> start = {PKT_JOIN_START, 4, 0, 0, 3, 1, 2, 4, 6, 0, 0, 0};
  EXPECT_EQ(got[7], start) << "UCID 4, qualifying 0, laps 3, wind 1, phase 2, 4 packets a second, lag 6";
  EXPECT_EQ(StartInfo.stage, SI_DONE);
}

TEST_F(StartInformation, TheReplayGetsEveryStageAtOnceAndRequestsWhileTheWorldLoadsGetNothing) {
  // Static because the writer is a plain function pointer: a lambda that captured a local vector
  // could not be stored in it.
  static std::vector<std::vector<uint8_t>> written;
  written.clear();
  EXPECT_EQ(StartInfoReplayWriter, WriteMprStartRecord) << "the recorder's start records";
  StartInfoReplayWriter = [](const uint8_t* packet, int length) { written.emplace_back(packet, packet + length); };
  WriteJoinInfoToReplay();
  // The pointer is global, so the recorder's own function goes back before anything else writes
  // through it.
  StartInfoReplayWriter = WriteMprStartRecord;
  std::vector<uint8_t> types;
  for (const auto& p : written) types.push_back(p[0]);
  // A single call runs through all stages without requests. There is one client packet here, for
  // the host, as no guest was added.
  EXPECT_EQ(types, (std::vector<uint8_t>{PKT_LAYOUT_CHUNK, PKT_LAYOUT_CHUNK, PKT_UPDATE_PLAYER, PKT_UPDATE_CAR,
                                         PKT_UPDATE_PLAYER, PKT_NEW_CONNECTION, PKT_JOIN_START}));
  ScriptedGuest& newbie = AcceptNewGuest();
  JoinerState = JS_GUEST_LIST;
  // The replay has just run through the stages. Starting again at the first lets the last check
  // show that the refused request did not move it on.
  ResetStartInfo();
  const int phase = world->phase;
  world->phase = 3;
  newbie.SendStartInfoRequest();
  PollNewGuestRead();
  // The phase stays at 3 until the host has read the request, because it is looked at then and not
  // when the newcomer sends.
  world->phase = phase;
  EXPECT_TRUE(UntilMarker(newbie, NewGuestIndex()).empty());
  EXPECT_EQ(StartInfo.stage, SI_LAYOUT);
}

}  // namespace net_test
