// The host's announcement against the fake master: the answers and their
// texts, the packets after acceptance and their rules, the wait on the game
// clock, and one announcement at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/program_mode.h"
#include "gfx/palette.h"
#include "net/master_account.h"
#include "net/master_announce.h"
#include "net/master_link.h"
#include "net/master_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_test_support.h"
#include "net/packet_to_master_report.h"
#include "net/support/fake_master.h"
#include "race/race_settings.h"

using namespace net_test;

namespace {

// Runs the host's announcement on its worker thread against a fake master on loopback and checks
// what it leaves in the shared globals. SetUp fills the settings that the announcement reads,
// PointAt steers it to the fake master through the environment, and StartAnnounce raises
// AnnounceRunning, which falls when the thread is done. Until then the thread owns the link, so
// the tests wait for the flag before they read the outcome. Its wait for an answer runs on
// GameClockMs, which moves only when a test moves it.
class MasterAnnounce : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildCrcTable();
    ResetNetwork();
    ResetMasterConnection();
    SetupPalette();
    ProgramMode = MODE_NORMAL;
    CfgConnToMaster = 1;
    CfgGamePass[0] = 0;
    CfgGameIP[0] = 0;
    CfgMaxConns = 6;
    CfgMPRules = 0x1234;
    CfgMPFlags = 0x81;
    std::strcpy(CfgGameName, "Test Host");
    std::strcpy(CfgGamePort, "63392");
    std::strcpy(MasterAccountUser, "host user");
    MasterAccountPassword[0] = 0;
    std::strcpy(SelectedTrack, "Greenmoor");
    // The HIP packet is expected to carry this choice as 1 in byte 5 and 1 in byte 6.
    TrackChoice = TrackChoiceRecord{2, 1, 0};
    QualifyMinutes = 0;
    ConnectionCount = 3;
    std::memset(ClientMasterUserIds, 0, sizeof ClientMasterUserIds);
    ClientMasterUserIds[0] = 0x100;
    ClientMasterUserIds[1] = 0x101;
    ClientMasterUserIds[2] = 0x102;
    SkipHostPlayers.store(0);
    // A value that no answer in the tests delivers, so an id still at 77 afterwards shows that the
    // announcement left it alone.
    OwnMasterUserId.store(77);
    GameClockMs = 1000;
  }
  void TearDown() override {
    // The thread must have ended before the link is closed, since it uses the socket and the
    // receive buffer until its flag falls.
    FinishAnnouncement();
    CloseMasterLink();
    ResetMasterConnection();
    unsetenv("DROVENTA_MASTER");
    ProgramMode = MODE_NORMAL;
    ConnectionCount = 1;
    SkipHostPlayers.store(0);
    GameClockMs = 0;
  }
  static void PointAt(const FakeMaster& master) {
    setenv("DROVENTA_MASTER", ("127.0.0.1:" + std::to_string(master.Port())).c_str(), 1);
  }
  // Ends a running announcement: the clock runs past its wait.
  static void FinishAnnouncement() {
    // The clock moves on in steps of 1000 ms, and after each step the thread gets a moment of real
    // time to notice it. The first pass leaves the clock where it is, so a thread that is just
    // finishing needs no time jump.
    for (int32_t ms = GameClockMs; AnnounceRunning.load() && ms < GameClockMs + 100000; ms += 1000) {
      GameClockMs = ms;
      WaitUntil([] { return AnnounceRunning.load() == 0; }, 10);
    }
    WaitUntil([] { return AnnounceRunning.load() == 0; });
  }
  // Leaves the game clock alone, so the announcement has to end through an answer or a failure and
  // not through its timeout. Returns false if the flag is still up when WaitUntil gives up.
  static bool WaitForEnd() {
    return WaitUntil([] { return AnnounceRunning.load() == 0; });
  }
};

// The length of the answer picks its reading: 4 or 8 bytes are a code, 32 bytes a text, and other
// lengths an error. Each case runs a whole announcement and then checks the status, the own id,
// the state of the link and the line reported to the player.
TEST_F(MasterAnnounce, TheFirstAnswerDecides) {
  struct Case {
    const char* name;
    Bytes answer;
    int mode;
    int accepted;
    int32_t status;
    uint32_t ownId;
    const char* text;  // ReportAnnounceStatus without a screen
  };
  // The text has 20 characters, so 12 zero bytes follow it in the field and end it.
  Bytes masterText(32, 0);
  std::memcpy(masterText.data(), "Server is full today", 20);
  Bytes longText(32, 'q');  // no terminator of its own
  // Byte 0 is the code: 0 accepts, 1 means the name is in use, another value is unexpected. The
  // row {0, 9, 9, 9} shows that the other three bytes of a short answer do not count. In an 8-byte
  // answer the id follows with its low byte first, so 78 56 34 12 gives 0x12345678. A code without
  // an accepted id sets the own id to 0, while a text or a wrong length leaves it at 77.
  const Case cases[] = {
      {"4 bytes, accepted", {0, 0, 0, 0}, MODE_NORMAL, 1, AS_NONE, 0, nullptr},
      {"4 bytes, accepted, dedicated", {0, 9, 9, 9}, MODE_NOGFX, 1, AS_NONE, 0, nullptr},
      {"4 bytes, name in use", {1, 0, 0, 0}, MODE_NORMAL, 0, AS_NAME_IN_USE, 0, "Game name is already in use"},
      {"4 bytes, refused", {7, 0, 0, 0}, MODE_NORMAL, 0, AS_UNEXPECTED, 0, "Unexpected reply"},
      {"8 bytes, accepted", {0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}, MODE_NORMAL, 1, AS_NONE, 0x12345678, nullptr},
      {"8 bytes, name in use", {1, 0, 0, 0, 5, 0, 0, 0}, MODE_NORMAL, 0, AS_NAME_IN_USE, 0,
       "Game name is already in use"},
      {"8 bytes on a dedicated host", {0, 0, 0, 0, 5, 0, 0, 0}, MODE_DEDICATED, 0, AS_UNEXPECTED, 0,
       "Unexpected reply"},
      {"a text", masterText, MODE_NORMAL, 0, AS_TEXT, 77, "Server is full today"},
      {"a text filling its field", longText, MODE_NORMAL, 0, AS_TEXT, 77, nullptr},
      {"another length", {1, 2, 3}, MODE_NORMAL, 0, AS_BAD_SIZE, 77, "Unexpected size packet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMaster master;
    PointAt(master);
    master.AnswerHello(c.answer);
    ProgramMode = c.mode;
    // Set again for each case, because the case before may have replaced it with 0 or with an id
    // from the master.
    OwnMasterUserId.store(77);
    ASSERT_EQ(StartAnnounce(), 1);
    ASSERT_TRUE(WaitForEnd());
    // MasterError speaks of the connection alone. A refusal by a master that was reached shows up
    // in AnnounceStatus instead.
    EXPECT_EQ(MasterError.load(), ME_NONE);
    EXPECT_EQ(AnnounceAccepted.load(), c.accepted);
    EXPECT_EQ(AnnounceStatus.load(), c.status);
    EXPECT_EQ(OwnMasterUserId.load(), c.ownId);
    // An ASSERT, because the next checks index the first hello and must not run on an empty list.
    ASSERT_EQ(master.Hellos().size(), 1u);
    EXPECT_EQ(master.Hellos()[0].kind, HK_ANNOUNCE);
    EXPECT_EQ(master.Hellos()[0].clientKind, c.mode == MODE_NORMAL ? 9 : 11);
    // Every failure closes the link; an acceptance keeps it as the host link.
    EXPECT_EQ(MasterConnection.socket != NO_SOCKET, c.accepted == 1);
    if (!c.accepted) {
      EXPECT_TRUE(master.WaitForClose());
    }
    ClearMessages();
    // Without a screen the report goes to the message lines, where Shown can find it.
    ReportAnnounceStatus(nullptr);
    if (c.text) {
      EXPECT_TRUE(Shown(c.text));
      EXPECT_EQ(Messages.visible[0].colour, &Palette[9]);
    }
    // The string is read up to its first zero byte, so a length of exactly 32 proves that a
    // terminator was put behind the full field.
    if (c.status == AS_TEXT && !c.text) {
      EXPECT_EQ(std::string(AnnounceText), std::string(32, 'q'));
    }
    // An accepted announcement has nothing to report, so the first message line must stay empty.
    if (c.status == AS_NONE) {
      EXPECT_EQ(Messages.visible[0].text[0], 0);
    }
    // Accepted cases still hold an open link here. It is closed before this case's master goes
    // away and the next one starts.
    CloseMasterLink();
  }
}

// The connection and the hello succeed, and only then does the master hang up. The failure
// therefore belongs to the wait and is told apart from a failed connection, which would set
// MasterError.
TEST_F(MasterAnnounce, ALinkThatBreaksWhileWaitingIsAFailedWait) {
  FakeMaster master;
  PointAt(master);
  master.CloseAfterHello();
  ASSERT_EQ(StartAnnounce(), 1);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(AnnounceStatus.load(), AS_LINK_FAILED);
  EXPECT_EQ(AnnounceAccepted.load(), 0);
  EXPECT_EQ(MasterConnection.socket, NO_SOCKET);
  EXPECT_STREQ(AnnounceStatusText(AS_LINK_FAILED), "Error while waiting for reply");
}

// With nobody listening the announcement never gets as far as waiting for an answer, so the status
// stays AS_NONE and the reason is in MasterError alone.
TEST_F(MasterAnnounce, AConnectionFailureLeavesMasterErrorAndNoStatus) {
  setenv("DROVENTA_MASTER", ("127.0.0.1:" + std::to_string(FreePort())).c_str(), 1);
  ASSERT_EQ(StartAnnounce(), 1);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(MasterError.load(), ME_CONNECT);
  EXPECT_EQ(AnnounceStatus.load(), AS_NONE);
  EXPECT_EQ(AnnounceAccepted.load(), 0);
}

// The master receives the hello and stays silent. The clock is moved by hand, so the timeout is
// tested without waiting 12 real seconds.
TEST_F(MasterAnnounce, NoAnswerWithin12000MsOfGameClock) {
  FakeMaster master;
  PointAt(master);
  const int32_t start = GameClockMs;
  ASSERT_EQ(StartAnnounce(), 1);
  // The hello must have arrived before the clock moves, so that the steps below count against the
  // wait for the answer and not against connecting.
  ASSERT_TRUE(master.WaitForHellos(1));
  // One announcement at a time.
  EXPECT_EQ(StartAnnounce(), 0);
  // Stays at -1 if the thread never ends, which fails the comparison below.
  int32_t endedAt = -1;
  // In steps of 500 ms, 12000 is not yet past the limit, so 12500 is the earliest step that can
  // end the wait.
  for (int32_t ms = 0; ms <= 30000; ms += 500) {
    GameClockMs = start + ms;
    // Gives the thread some real time at each step. A slow thread may end a step or more late, so
    // the test sets only a lower bound on endedAt.
    if (WaitUntil([] { return AnnounceRunning.load() == 0; }, 20)) {
      endedAt = ms;
      break;
    }
  }
  // The wait ends only past 12000 ms of game clock from its start.
  EXPECT_GT(endedAt, ANNOUNCE_WAIT_MS);
  EXPECT_EQ(AnnounceStatus.load(), AS_NO_REPLY);
  EXPECT_EQ(MasterConnection.socket, NO_SOCKET);
  EXPECT_TRUE(master.WaitForClose());
  ClearMessages();
  ReportAnnounceStatus(nullptr);
  EXPECT_TRUE(Shown("No reply from master server"));
}

// After acceptance the thread sends HVP, then HIP if the track is in the table, then HPP if there
// are players to list. The cases vary which of these are due and what they hold, and a marker
// packet sent from the test's thread shows where the announcement's own packets end.
TEST_F(MasterAnnounce, AcceptanceSendsVersionInfoAndPlayersBeforeTheLinkIsHandedBack) {
  struct Case {
    const char* name;
    int mode;
    int skipPlayers;
    int connections;
    int gamePass;
    int qualify;
    const char* track;
    int hip;
    std::vector<uint32_t> players;  // empty: no HPP
    uint8_t guestSlots;
  };
  // In the dedicated modes the host's own record, id 0x100, is left out and the guest slots are
  // one fewer than CfgMaxConns: 5 instead of 6. If no player remains, no HPP is sent at all.
  const Case cases[] = {
      {"normal window", MODE_NORMAL, 0, 3, 0, 0, "Greenmoor", 1, {0x100, 0x101, 0x102}, 6},
      {"start-new-game screen open", MODE_NORMAL, 1, 3, 0, 0, "Greenmoor", 1, {}, 6},
      {"dedicated: own record skipped", MODE_NOGFX, 0, 3, 1, 5, "Greenmoor", 1, {0x101, 0x102}, 5},
      {"dedicated with only its own record", MODE_INVISIBLE, 0, 1, 0, 0, "Greenmoor", 1, {}, 5},
      {"a track outside the table", MODE_NORMAL, 0, 2, 0, 0, "Nowhere", 0, {0x100, 0x101}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeMaster master;
    PointAt(master);
    master.AnswerHello({0, 0, 0, 0});
    ProgramMode = c.mode;
    SkipHostPlayers.store(c.skipPlayers);
    ConnectionCount = c.connections;
    std::strcpy(CfgGamePass, c.gamePass ? "pw" : "");
    QualifyMinutes = c.qualify;
    std::strcpy(SelectedTrack, c.track);
    // Differs from the 1000 of SetUp, so the receive time checked below can only come from this
    // announcement.
    GameClockMs = 5000;
    ASSERT_EQ(StartAnnounce(), 1);
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(AnnounceAccepted.load(), 1);
    EXPECT_EQ(LastMasterReceiveMs, 5000);
    EXPECT_EQ(MasterKeepAliveSent, 0);
    // Once the flag is down the main thread may send: its packet comes
    // after the announcement's, never among them.
    const uint8_t mark[4] = {'M', 'R', 'K', 0};
    ASSERT_EQ(SendMasterPacket(mark, 4), 1);
    // HVP and the marker are always there. The normal window gives 1 + 1 + 1 + 1 = 4 packets, and
    // the track outside the table 1 + 0 + 1 + 1 = 3, because its HIP is missing.
    const size_t expected = 1 + c.hip + (c.players.empty() ? 0 : 1) + 1;
    ASSERT_TRUE(master.WaitForPackets(expected));
    const std::vector<Bytes> got = master.Packets();
    ASSERT_EQ(got.size(), expected);
    EXPECT_EQ(got[0], (Bytes{'H', 'V', 'P', 0, 0, 3, 72, 0}));
    // Index of the next packet to check. It moves on only past packets that this case expects, so
    // the marker is found at the right place in every case.
    size_t at = 1;
    if (c.hip) {
      const Bytes& hip = got[at++];
      ASSERT_EQ(hip.size(), 16u);
      EXPECT_EQ(std::memcmp(hip.data(), "HIP", 4), 0);
      EXPECT_EQ(hip[4], 1);  // Greenmoor's index in the table
      EXPECT_EQ(hip[5], 1);  // configuration 2
      EXPECT_EQ(hip[6], 1);  // reversed
      EXPECT_EQ(hip[7], c.guestSlots);
      EXPECT_EQ(hip[8] | hip[9] << 8, 0x1234);
      const int flags = hip[12] | hip[13] << 8;
      // The configured flags are kept and bits are added: 4 for qualifying time and 8 for a
      // password. With both, 0x81 becomes 0x8D.
      EXPECT_EQ(flags, 0x81 | (c.qualify ? 4 : 0) | (c.gamePass ? 8 : 0));
    }
    if (!c.players.empty()) {
      const Bytes& hpp = got[at++];
      // Four bytes of tag and 16 ids of four bytes each make 68, however many players there are.
      ASSERT_EQ(hpp.size(), 68u);
      EXPECT_EQ(std::memcmp(hpp.data(), "HPP", 4), 0);
      for (size_t i = 0; i < 16; ++i) {
        // The ids are stored with the low byte first. The top byte is widened to unsigned before
        // its shift, since shifting a byte of 0x80 or more by 24 would not fit into an int.
        const uint32_t id = hpp[4 + 4 * i] | hpp[5 + 4 * i] << 8 | hpp[6 + 4 * i] << 16 |
                            static_cast<uint32_t>(hpp[7 + 4 * i]) << 24;
        // Slots behind the last player must hold 0 and no leftover ids.
        EXPECT_EQ(id, i < c.players.size() ? c.players[i] : 0u) << i;
      }
    }
    EXPECT_EQ(got[at], Bytes(mark, mark + 4));
    CloseMasterLink();
  }
}

// CloseNetwork must not pull the socket and buffer away from a running announcement, but it has to
// close the link once the thread has let go of it. The two halves of the test cover both states
// with the same master.
TEST_F(MasterAnnounce, TheNetworkLeavesALinkThatTheThreadStillOwnsToIt) {
  FakeMaster master;
  PointAt(master);
  ASSERT_EQ(StartAnnounce(), 1);
  ASSERT_TRUE(master.WaitForHellos(1));
  ASSERT_TRUE(MasterWorkerRunning());
  NetInitialised = 1;
  CloseNetwork();
  // The thread still waits on its link, which nobody closed under it.
  EXPECT_NE(MasterConnection.socket, NO_SOCKET);
  EXPECT_NE(MasterConnection.receiveBuffer, nullptr);
  // Moves the clock past the wait. The thread then closes its link itself, which gives AS_NO_REPLY
  // and an empty socket.
  FinishAnnouncement();
  EXPECT_EQ(AnnounceStatus.load(), AS_NO_REPLY);
  EXPECT_EQ(MasterConnection.socket, NO_SOCKET);
  EXPECT_FALSE(MasterWorkerRunning());
  // Once the thread is done, closing the network closes an open link.
  master.AnswerHello({0, 0, 0, 0});
  ASSERT_EQ(StartAnnounce(), 1);
  ASSERT_TRUE(WaitForEnd());
  ASSERT_EQ(AnnounceAccepted.load(), 1);
  NetInitialised = 1;
  CloseNetwork();
  EXPECT_EQ(MasterConnection.socket, NO_SOCKET);
  EXPECT_EQ(MasterConnected.load(), 0);
}

// An announcement leaves from the address in CfgGameIP. An unusable one fails at the bind, before
// the master sees a connection, and a later start with a usable one succeeds and clears the old
// error.
TEST_F(MasterAnnounce, TheAnnouncementBindsToGameIp) {
  FakeMaster master;
  PointAt(master);
  master.AnswerHello({0, 0, 0, 0});
  // 999 does not fit into one part of a dotted address.
  std::strcpy(CfgGameIP, "999.0.0.1");
  ASSERT_EQ(StartAnnounce(), 1);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(MasterError.load(), ME_BIND);
  EXPECT_EQ(master.Connections(), 0);
  std::strcpy(CfgGameIP, "127.0.0.1");
  ASSERT_EQ(StartAnnounce(), 1);
  ASSERT_TRUE(WaitForEnd());
  EXPECT_EQ(MasterError.load(), ME_NONE);
  EXPECT_EQ(AnnounceAccepted.load(), 1);
}

// AS_TEXT is not in the table, because its text comes from the master and lies in AnnounceText.
// AS_NONE and a code without a meaning give null, so callers must check before they print.
TEST_F(MasterAnnounce, EveryStatusHasItsText) {
  const struct {
    int32_t status;
    const char* text;
  } rows[] = {
      {AS_LINK_FAILED, "Error while waiting for reply"}, {AS_NAME_IN_USE, "Game name is already in use"},
      {AS_UNEXPECTED, "Unexpected reply"},                {AS_BAD_SIZE, "Unexpected size packet"},
      {AS_NO_REPLY, "No reply from master server"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    ASSERT_NE(AnnounceStatusText(r.status), nullptr);
    EXPECT_STREQ(AnnounceStatusText(r.status), r.text);
  }
  EXPECT_EQ(AnnounceStatusText(AS_NONE), nullptr);
  EXPECT_EQ(AnnounceStatusText(99), nullptr);
}

}  // namespace
