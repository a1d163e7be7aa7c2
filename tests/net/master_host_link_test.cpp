// The host link: the master's packets by length, the keep-alive and the
// silence rules on the game clock, and the reconnection schedule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language.h"
#include "base/program_mode.h"
#include "gfx/palette.h"
#include "net/auth_joiners.h"
#include "net/busy_refusal.h"
#include "net/host_commands.h"
#include "net/individual_packets.h"
#include "net/master_account.h"
#include "net/master_announce.h"
#include "net/master_host_link.h"
#include "net/master_link.h"
#include "net/master_packets.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/net_test_support.h"
#include "net/packet_to_master_report.h"
#include "net/support/fake_master.h"
#include "race/game_state.h"
#include "race/race.h"

using namespace net_test;

namespace {

// Checks how a host deals with its open master link: what each packet from the master does, and
// what the regular upkeep sends, closes or restarts. Packets reach the code in two ways, either
// straight into ReadMasterPacket through Read or over a real loopback link that
// UpdateHostMasterLink polls. Replies land in Sent while KeepFrame is the frame sender, and at the
// fake master otherwise. Every deadline is measured on GameClockMs, which the tests set by hand.
std::vector<Bytes> Sent;  // frames through MasterFrameSender, length byte dropped

// The length includes the length byte in front, so the frame 2, 'a', 'b' comes with length 3 and
// is kept as 'a', 'b'.
void KeepFrame(const uint8_t* frame, int length) { Sent.emplace_back(frame + 1, frame + length); }

// Stands for a host with two guests: ids 500, 501 and 502 belong to client indices 0, 1 and 2, and
// index 0 is the host itself. Some tests call SetUp again inside their loops to get this state
// back, so it has to reset everything that a case may change.
class MasterHostLink : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildCrcTable();
    ResetNetwork();
    ResetMasterConnection();
    SetupPalette();
    InMultiplayer = 1;
    ServerSide = 1;
    MprPlayback = 0;
    GameState = GAME_IDLE;
    ProgramMode = MODE_NORMAL;
    CfgConnToMaster = 1;
    CfgMaxConns = 8;
    CfgGamePass[0] = 0;
    ConnectionCount = 3;
    for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
    std::memset(ClientMasterUserIds, 0, sizeof ClientMasterUserIds);
    ClientMasterUserIds[0] = 500;
    ClientMasterUserIds[1] = 501;
    ClientMasterUserIds[2] = 502;
    // Two guests on connections 0 and 1.
    for (int i = 0; i < 2; ++i) {
      NetConnections[i].Init();
      // Connections count guests only, so connection 0 belongs to client 1 and connection 1 to
      // client 2. The message tests rely on this shift.
      NetConnections[i].clientIndex = i + 1;
    }
    NetConnectionCount.store(2);
    OwnMasterUserId.store(500);
    IndividualPackets = IndividualPacketLog{};
    MasterReconnectAttempts = 0;
    NextMasterReconnectMs = 0;
    MasterClosedByHand = 0;
    LastMasterReceiveMs = 0;
    MasterKeepAliveSent = 0;
    PendingHostAction = 0;
    TrackChanging = PlayerConnecting = 0;
    ClearAuthJoiners();
    Sent.clear();
    // Catches replies without a socket. Tests that want to see packets at the fake master clear
    // the sender or let the upkeep run first.
    MasterFrameSender = KeepFrame;
    GameClockMs = 1000;
    // A fixed seed makes the salts and the random waits the same in every run.
    RandomSeed = 77;
  }
  void TearDown() override {
    MasterFrameSender = nullptr;
    CloseMasterLink();
    ResetMasterConnection();
    unsetenv("DROVENTA_MASTER");
    for (NetConnection& c : NetConnections) {
      c.Close(1);
      ClearConnection(&c);
    }
    NetConnectionCount.store(0);
    InMultiplayer = 0;
    ConnectionCount = 1;
    GameState = GAME_NONE;
    NetworkDebug = 0;
    GameClockMs = 0;
    PendingHostAction = 0;
    for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
  }
  // Hands over a packet as it looks after the framing is removed, without a link.
  static void Read(const Bytes& p) { ReadMasterPacket(0, static_cast<int>(p.size()), p.data()); }
  // Builds the 68-byte message: the target id in four bytes, low byte first, and 64 bytes of text
  // filled up with zeros. The id is made unsigned before the shifts, so -1 becomes four bytes of
  // 0xFF. The text must not be longer than 64 characters, as nothing here cuts it.
  static Bytes Message(int32_t target, const char* text) {
    Bytes p(68, 0);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(target) >> (8 * i));
    std::memcpy(p.data() + 4, text, std::strlen(text));
    return p;
  }
  // Compares the colour by its components, because a line may point at a different Colour object
  // with the same values.
  static bool ShownInColour(const char* text, const Colour& colour) {
    for (const MessageLine& line : Messages.visible)
      if (std::strcmp(line.text, text) == 0 && line.colour && line.colour->r == colour.r &&
          line.colour->g == colour.g && line.colour->b == colour.b)
        return true;
    return false;
  }
  // The fake master answers the announcement; the host link is open.
  void OpenLink(FakeMaster& master) {
    setenv("DROVENTA_MASTER", ("127.0.0.1:" + std::to_string(master.Port())).c_str(), 1);
    // Connects on the test's own thread, so no announcement thread runs beside the test. The
    // ASSERTs leave only this helper when they fail, not the test that called it.
    ASSERT_EQ(ConnectToMaster(PrepareMasterConnect(HK_ANNOUNCE, 1)), 1);
    ASSERT_TRUE(master.WaitForHellos(1));
    LastMasterReceiveMs = GameClockMs;
    // No presence report is due while a test looks at other packets.
    for (IPClientInfo& c : ClientInfo) c.masterDeadline = GameClockMs + 1000000000;
  }
};

// One byte, four bytes, eight bytes, 32 and 68 are the lengths these tests use for known packets.
// What cannot be read is reported under NetworkDebug and otherwise passed over in silence, and
// neither case harms the link.
TEST_F(MasterHostLink, PacketsByLengthUnderNetworkDebug) {
  struct Case {
    const char* name;
    Bytes packet;
    int debug;
    const char* shown;     // null: nothing shown
    const char* notShown;
  };
  // It has the right length for an authorisation, but byte 2 is not 0, so it must count as
  // unexpected and not be looked up among the joiners.
  Bytes badAuth = {7, 0, 1, 0, 1, 0, 0, 0};
  const Case cases[] = {
      {"keep-alive answer", {0}, 1, "Got master packet", nullptr},
      {"keep-alive answer, quiet", {0}, 0, nullptr, "Got master packet"},
      {"unknown length", Bytes(5, 1), 1, "Unexpected master packet", nullptr},
      {"unknown length, quiet", Bytes(5, 1), 0, nullptr, "Unexpected master packet"},
      {"authorisation of no joiner", {7, 0, 0, 0, 1, 0, 0, 0}, 1, "Master authorisation : joiner not found",
       "Unexpected master packet"},
      {"authorisation with a third byte", badAuth, 1, "Unexpected master packet",
       "Master authorisation : joiner not found"},
      {"empty", {}, 1, "Unexpected master packet", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMessages();
    NetworkDebug = c.debug;
    GameClockMs = 5000;
    // Stale values, so that both the new receive time and the cleared keep-alive mark can be seen
    // to come from this packet.
    LastMasterReceiveMs = 0;
    MasterKeepAliveSent = 1;
    ReadMasterPacket(0, static_cast<int>(c.packet.size()), c.packet.data());
    // Every packet counts as a sign of life.
    EXPECT_EQ(LastMasterReceiveMs, 5000);
    EXPECT_EQ(MasterKeepAliveSent, 0);
    if (c.shown) {
      EXPECT_TRUE(Shown(c.shown));
    }
    if (c.notShown) {
      EXPECT_FALSE(Shown(c.notShown));
    }
    // The quiet rows must leave the first line empty, not merely lack the one text.
    if (!c.shown) {
      EXPECT_EQ(Messages.visible[0].text[0], 0);
    }
  }
}

// A four-byte packet is a user id with the low byte first: F5 01 is 0x01F5 or 501. The handler
// only marks the clients, and the loop over them must not stop at the first match.
TEST_F(MasterHostLink, AKickByUserIdMarksEveryGuestWithIt) {
  // Gives both guests the same id, so one packet has to mark two clients.
  ClientMasterUserIds[2] = 501;
  NetworkDebug = 1;
  Read({0xF5, 0x01, 0, 0});  // 501
  EXPECT_EQ(ClientInfo[0].kick, 0);
  EXPECT_EQ(ClientInfo[1].kick, 1);
  EXPECT_EQ(ClientInfo[2].kick, 1);
  EXPECT_TRUE(Shown("Guest must be kicked"));
  // The host's own id kicks nobody.
  ClientInfo[1].kick = ClientInfo[2].kick = 0;
  Read({0xF4, 0x01, 0, 0});  // 500
  EXPECT_EQ(ClientInfo[0].kick + ClientInfo[1].kick + ClientInfo[2].kick, 0);
}

// The 32-byte record holds a name of 24 bytes and then a ticket id. The host answers with the
// ticket id and a code, 0 for welcome or the reason for the refusal, and remembers the joiner only
// if it accepts.
TEST_F(MasterHostLink, AJoinerAnnouncementIsAnsweredWithJok) {
  struct Case {
    const char* name;
    int trackChanging, playerConnecting, leaving, guests;
    uint16_t answer;
  };
  // Every refusal row changes one condition from the accepted row. With CfgMaxConns at 8, seven
  // guests already count as full.
  const Case cases[] = {
      {"accepted", 0, 0, 0, 2, 0},
      {"host full", 0, 0, 0, 7, 2},
      {"track changing", 1, 0, 0, 2, 3},
      {"player connecting", 0, 1, 0, 2, 4},
      {"client leaving", 0, 0, 1, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the frames in Sent, the remembered joiners and the flags of the case before. Without
    // it the count of one frame would hold for the first case only.
    SetUp();
    TrackChanging = c.trackChanging;
    PlayerConnecting = c.playerConnecting;
    ClientInfo[2].bundles.leaving = static_cast<uint8_t>(c.leaving);
    // Only the count is raised. No further connections are set up behind it.
    NetConnectionCount.store(c.guests);
    NetworkDebug = 1;
    // Bytes 0 to 23 stay 'n', so the name has no zero of its own, and bytes 24 to 27 give the
    // ticket 0x11223344.
    Bytes record(32, 'n');  // a user name without its terminator
    record[24] = 0x44;
    record[25] = 0x33;
    record[26] = 0x22;
    record[27] = 0x11;
    record[28] = 5;
    record[30] = 6;
    Read(record);
    ASSERT_EQ(Sent.size(), 1u);
    const Bytes jok = {'J', 'O', 'K', 0, 0x44, 0x33, 0x22, 0x11, static_cast<uint8_t>(c.answer), 0, 0, 0};
    EXPECT_EQ(Sent[0], jok);
    EXPECT_TRUE(Shown("Guest wants to join"));
    EXPECT_EQ(AuthJoinerCount, c.answer == 0 ? 1 : 0);
    if (c.answer == 0) {
      // Of the 24 name bytes 23 are kept, as the last place goes to the terminator.
      EXPECT_EQ(std::string(AuthJoiners[0].userName), std::string(23, 'n'));
      EXPECT_EQ(AuthJoiners[0].ticketId, 0x11223344u);
    }
    NetConnectionCount.store(2);
  }
}

// Target 0 goes to all guests and is shown on the host too, the host's own id is only shown, and a
// guest's id is only sent on to that guest. An id that nobody has is dropped without a message.
TEST_F(MasterHostLink, MessagesGoByTheirTarget) {
  const Colour grey = Palette[18];
  struct Case {
    const char* name;
    int32_t target;
    const char* text;
    int packets;          // PKT_MESSAGE sent
    int lastConnection;   // of the last one
    const char* shown;
    int greyLine;         // shown as a plain light grey line
  };
  // The row for 502 expects connection 1 and the row for 501 connection 0, one less than their
  // client indices. A message to every guest ends with connection 1.
  const Case cases[] = {
      {"every guest", 0, "Welcome all", 2, 1, "Welcome all", 1},
      {"the host itself, plain", 500, ":hello host", 0, -1, ":hello host", 1},
      {"the host itself, localised", 500, "No reply from master server", 0, -1, "No reply from master server", 1},
      {"one guest", 502, "just you", 1, 1, nullptr, 0},
      {"another guest", 501, "just you", 1, 0, nullptr, 0},
      {"nobody with that id", 999, "lost", 0, -1, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMessages();
    // The log adds up its count, so it is emptied for each case.
    IndividualPackets = IndividualPacketLog{};
    Read(Message(c.target, c.text));
    EXPECT_EQ(IndividualPackets.count, c.packets);
    if (c.packets) {
      EXPECT_EQ(IndividualPackets.lastConnection, c.lastConnection);
      EXPECT_EQ(IndividualPackets.lastLength, MESSAGE_PACKET_SIZE);
      EXPECT_EQ(IndividualPackets.lastPacket[0], PKT_MESSAGE);
      EXPECT_STREQ(reinterpret_cast<const char*>(IndividualPackets.lastPacket + 4), c.text);
    }
    if (c.shown) {
      EXPECT_TRUE(Shown(c.shown));
    }
    if (c.greyLine) {
      EXPECT_TRUE(ShownInColour(c.shown, grey));
    }
    // Text meant for one guest must not appear on the host's screen.
    if (!c.shown) {
      EXPECT_EQ(Messages.visible[0].text[0], 0);
    }
  }
  // The text is cut within its 64 bytes.
  ClearMessages();
  // All 64 text bytes are filled, so the packet holds no terminator. The line shown has 63
  // characters, which leaves one place for the zero.
  Bytes full = Message(0, "");
  std::memset(full.data() + 4, 'z', 64);
  Read(full);
  EXPECT_TRUE(Shown(std::string(63, 'z')));
}

// Target -1 marks the text as a command line. It runs with the rights of an administrator, which
// is enough for one of the two commands and not for the other.
TEST_F(MasterHostLink, AMasterCommandRunsAtAnAdministratorsLevel) {
  struct Case {
    const char* line;
    int32_t action;
  };
  // "exit" needs the host user's own level; "reinit" an administrator's.
  const Case cases[] = {{"/exit", 0}, {"/reinit", HOST_ACTION_RESTART}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Both are cleared first, so the outcome belongs to this command and not to the one before.
    PendingHostAction = 0;
    QuitRequested = 0;
    ClearMessages();
    Read(Message(-1, c.line));
    EXPECT_EQ(PendingHostAction, c.action);
    EXPECT_EQ(QuitRequested, 0);
    // The master is no guest: no reply goes anywhere, no line is shown.
    EXPECT_FALSE(Shown(c.line));
  }
}

// The first keep-alive goes out once more than 60000 ms have passed without a packet, and the link
// is closed after more than 120000 ms. Both limits are strict, so the steps lie exactly on each
// limit and one past it.
TEST_F(MasterHostLink, OneKeepAliveAfterSilenceAndACloseAfterLongSilence) {
  FakeMaster master;
  OpenLink(master);
  // Takes KeepFrame away, so that the keep-alive travels over the socket and can be counted at the
  // master.
  MasterFrameSender = nullptr;
  const int32_t start = GameClockMs;
  struct Step {
    int32_t after;      // ms of silence
    size_t keepAlives;  // frames the master has then
    int open;
  };
  // At 60002 and 90000 the count stays at 1: the silence goes on, but a keep-alive without an
  // answer is not repeated.
  const Step steps[] = {{0, 0, 1},     {60000, 0, 1},  {60001, 1, 1},  {60002, 1, 1},
                        {90000, 1, 1}, {120000, 1, 1}, {120001, 1, 0}, {120002, 1, 0}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.after);
    GameClockMs = start + s.after;
    UpdateHostMasterLink();
    if (s.keepAlives) {
      ASSERT_TRUE(master.WaitForPackets(s.keepAlives));
    }
    // Checked after the wait above, so a second keep-alive would show as a count that is too high.
    EXPECT_EQ(master.Packets().size(), s.keepAlives);
    EXPECT_EQ(MasterConnection.socket != NO_SOCKET, s.open == 1);
    // Once the link is closed, further updates would belong to the reconnection schedule, which
    // has its own test.
    if (!s.open) break;
  }
  EXPECT_EQ(master.Packets()[0], Bytes{0});
  // The close started the schedule anew.
  EXPECT_EQ(MasterReconnectAttempts, 0);
  EXPECT_GT(NextMasterReconnectMs, GameClockMs);
}

// Sends a kick, a message and a joiner announcement one after the other over the real link, and
// the upkeep has to read, cut and carry out all three.
TEST_F(MasterHostLink, TheMastersPacketsArriveThroughTheUpkeep) {
  FakeMaster master;
  OpenLink(master);
  master.Send({0xF6, 0x01, 0, 0});                 // kick user 502
  master.Send(Message(0, "from the master"));       // to everybody
  Bytes record(32, 0);
  std::memcpy(record.data(), "joiner", 6);
  record[24] = 9;
  master.Send(record);                             // a joiner announcement
  // The frames arrive in their own time, and nothing reads them but the upkeep. It is therefore
  // called again in every round of the wait.
  ASSERT_TRUE(WaitUntil([&] {
    UpdateHostMasterLink();
    return ClientInfo[2].kick == 1 && Shown("from the master") && master.Packets().size() >= 1;
  }));
  EXPECT_EQ(ClientInfo[1].kick, 0);
  // One packet for each of the two guests.
  EXPECT_EQ(IndividualPackets.count, 2);
  // The answer is expected at the master and not in Sent, although SetUp installed KeepFrame: by
  // then the upkeep has put the link's own sender in its place.
  EXPECT_EQ(master.Packets()[0], (Bytes{'J', 'O', 'K', 0, 9, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(AuthJoinerCount, 1);
}

// A session can start before the first upkeep has installed a frame sender. The report of the
// host, JOJ with its own id, must reach the master even then.
TEST_F(MasterHostLink, ASessionStartedOnTheAnnouncedLinkReportsTheHost) {
  FakeMaster master;
  OpenLink(master);
  MasterFrameSender = nullptr;  // the upkeep has not run yet
  OwnMasterUserId.store(0x77);
  NewHostSession(0, 1);
  ASSERT_TRUE(master.WaitForPackets(1));
  EXPECT_EQ(master.Packets()[0], (Bytes{'J', 'O', 'J', 0, 0x77, 0, 0, 0}));
  // The new session leaves a race behind. It is deleted here and the pointer cleared, so later
  // tests do not find it.
  delete CurrentRace;
  CurrentRace = nullptr;
}

// The answer to the keep-alive starts the silence anew. At 120001 ms after the start only 60000 ms
// have passed since the answer at 60001, so the link must still be open.
TEST_F(MasterHostLink, AnAnsweredKeepAliveKeepsTheLinkOpen) {
  FakeMaster master;
  master.AnswerKeepAlive();
  OpenLink(master);
  const int32_t start = GameClockMs;
  GameClockMs = start + 60001;
  UpdateHostMasterLink();
  ASSERT_TRUE(master.WaitForPackets(1));
  // Waits for the answer with the clock standing still, so the receive time can be compared
  // exactly.
  ASSERT_TRUE(WaitUntil([&] {
    UpdateHostMasterLink();
    return LastMasterReceiveMs == start + 60001;
  }));
  EXPECT_EQ(MasterKeepAliveSent, 0);
  GameClockMs = start + 120001;
  UpdateHostMasterLink();
  EXPECT_NE(MasterConnection.socket, NO_SOCKET);
}

// The wait is a base that grows with the attempts, times (s + 32768) / 65536, a factor from one
// half to just under one and a half. The base is 60000 ms up to attempt 9, 300000 up to 19,
// 1200000 up to 59 and 3600000 from there on.
TEST_F(MasterHostLink, ReconnectionWaitsByAttemptsTimesTheRandomFactor) {
  struct Case {
    int attempts;
    uint16_t s;
    int32_t wait;
  };
  // For 9 and 65535 it is 60000 * 98303 / 65536 = 89999.08, cut to 89999. In the last row the
  // product 3600000 * 98303 does not fit into 32 bits, so the calculation needs a wider type.
  const Case cases[] = {
      {0, 32768, 60000},   {0, 0, 30000},        {9, 65535, 89999},    {10, 32768, 300000},
      {19, 0, 150000},     {20, 32768, 1200000}, {59, 16384, 900000},  {60, 32768, 3600000},
      {399, 0, 1800000},   {399, 65535, 5399945},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attempts);
    EXPECT_EQ(MasterReconnectWait(c.attempts, c.s), c.wait);
  }
}

// Without a link the upkeep starts an announcement each time the schedule is due, counts it and
// sets the next time. From 400 attempts on it only reports the loss and looks again later.
TEST_F(MasterHostLink, TheScheduleStartsAnnouncementsUntil400Attempts) {
  // Nobody listens: every announcement fails at once.
  setenv("DROVENTA_MASTER", ("127.0.0.1:" + std::to_string(FreePort())).c_str(), 1);
  GameClockMs = 10000;
  NextMasterReconnectMs = 10001;
  UpdateHostMasterLink();
  EXPECT_EQ(MasterReconnectAttempts, 0);  // not yet time
  GameClockMs = 10001;
  // From seed 0 the next values are 0 * 5 + 1 = 1 and 1 * 5 + 1 = 6, which makes the wait below
  // predictable.
  RandomSeed = 0;
  UpdateHostMasterLink();
  EXPECT_EQ(MasterReconnectAttempts, 1);
  // The announcement's hello takes the seed's next value (1) as its salt,
  // the schedule the one after (6): the factor (6 + 32768) / 65536.
  EXPECT_EQ(NextMasterReconnectMs, 10001 + MasterReconnectWait(0, 6));
  // The thread must be done before its error is read, and before the next update could start
  // another one.
  ASSERT_TRUE(WaitUntil([] { return AnnounceRunning.load() == 0; }));
  EXPECT_EQ(MasterError.load(), ME_CONNECT);

  ClearMessages();
  // Set straight to the limit with the next time already due, so nothing but the count can hold
  // the announcement back.
  MasterReconnectAttempts = 400;
  NextMasterReconnectMs = GameClockMs;
  UpdateHostMasterLink();
  EXPECT_EQ(AnnounceRunning.load(), 0);
  EXPECT_EQ(MasterReconnectAttempts, 400);
  EXPECT_TRUE(ShownInColour("Lost connection to master server", Palette[9]));
  EXPECT_EQ(NextMasterReconnectMs, GameClockMs + MASTER_LOST_CHECK_MS);
}

// Each row fails exactly one condition for the upkeep. The host must then neither send a
// keep-alive, close the link for silence, nor announce itself again.
TEST_F(MasterHostLink, NoUpkeepWhereItDoesNotApply) {
  struct Case {
    const char* name;
    int inMultiplayer, serverSide, replay, connToMaster, closedByHand;
  };
  const Case cases[] = {
      {"offline", 0, 1, 0, 1, 0},        {"guest", 1, 0, 0, 1, 0},      {"replay", 1, 1, 1, 1, 0},
      {"not announced", 1, 1, 0, 0, 0},  {"closed by hand", 1, 1, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMaster master;
    OpenLink(master);
    InMultiplayer = c.inMultiplayer;
    ServerSide = c.serverSide;
    MprPlayback = c.replay;
    CfgConnToMaster = c.connToMaster;
    MasterClosedByHand = c.closedByHand;
    // Far beyond both the 60000 ms for a keep-alive and the 120000 ms for closing, so an upkeep
    // that ran would be noticed.
    GameClockMs = GameClockMs + 200000;
    UpdateHostMasterLink();
    EXPECT_NE(MasterConnection.socket, NO_SOCKET);  // not closed for silence
    EXPECT_EQ(master.Packets().size(), 0u);
    CloseMasterLink();
    // Without a socket no announcement starts either.
    NextMasterReconnectMs = 0;
    UpdateHostMasterLink();
    EXPECT_EQ(AnnounceRunning.load(), 0);
    EXPECT_EQ(MasterReconnectAttempts, 0);
    MprPlayback = 0;
    // Restores the settings and puts the clock back to 1000 for the next row.
    SetUp();
  }
}

// The upkeep tells the master again about each user whose deadline lies before the clock. A
// deadline equal to the clock is not yet passed, and a client without a user id is left out.
TEST_F(MasterHostLink, ThePresenceOfEveryUserIsRefreshedWhenItsDeadlinePassed) {
  FakeMaster master;
  OpenLink(master);
  GameClockMs = 300000;
  ClientInfo[0].masterDeadline = 300000;  // due, not passed
  ClientInfo[1].masterDeadline = 299999;  // passed
  ClientInfo[2].masterDeadline = 299000;  // passed, no user id
  ClientMasterUserIds[2] = 0;
  // Without this the silence since OpenLink would be 299000 ms, and the upkeep would close the
  // link.
  LastMasterReceiveMs = GameClockMs;
  UpdateHostMasterLink();
  ASSERT_TRUE(master.WaitForPackets(1));
  // The tag, the kind of report and the id 501 as F5 01 00 00.
  const Bytes refresh = {'Z', 'V', 'P', 0, MR_REFRESH, 0xF5, 0x01, 0, 0};
  EXPECT_EQ(master.Packets()[0], refresh);
  EXPECT_EQ(ClientInfo[1].masterDeadline, 300000 + MASTER_REFRESH_MS);
  // The deadline has moved on, so a second call at the same time must send nothing.
  UpdateHostMasterLink();
  EXPECT_EQ(master.Packets().size(), 1u);
}

}  // namespace
