// InSim over real loopback sockets: the controller of tests/net/support
// talks to the game's socket, which the test polls frame by frame.
#include "net/insim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language_texts.h"
#include "net/host_settings.h"
#include "net/insim_packets.h"
#include "net/insim_player_leave.h"
#include "net/insim_result.h"
#include "net/multiplayer_state.h"
#include "net/net_start.h"
#include "net/outsim.h"
#include "net/support/insim_client.h"
#include "net_test_support.h"
#include "net/frame_bundle.h"
#include "race/game_session.h"
#include "race/session_end.h"
#include "race/race.h"
#include "app/startup.h"
#include "support/session_rig.h"
#include "support/temp_folder.h"
#include "ui/message_list.h"
#include "vehicle/car.h"
#include "world/path/path_records.h"
#include "world/world.h"

namespace {

using insim_client::Client;
using insim_client::Datagram;
using insim_client::Introduction;
using insim_client::Request;
using insim_client::WithTag;

// Each test starts with InSim listening on a free port, no admin password and a client that has
// not introduced itself. The code under test keeps its state in globals, so SetUp and TearDown
// must put back what the tests change; a test that touches other settings restores them itself.
class InSimLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&Messages, 0, sizeof Messages);
    GameClockMs = 1000;
    TimeStopped = 0;
    // Cleared before Initialise, because the socket is bound to loopback alone when no password is
    // set.
    CfgGameAdmin[0] = 0;
    CfgGameIP[0] = 0;
    port = net_test::FreePort();
    // The port is a setting kept as text, so it has to be written before Initialise.
    std::snprintf(InSimPort, sizeof InSimPort, "%u", port);
    ASSERT_EQ(InSim::Initialise(), 1);
    ASSERT_EQ(InSimOpen, INSIM_WAITING);
    ASSERT_TRUE(client.ok());
  }
  void TearDown() override {
    // Closes the link, so that the next test can initialise on a port of its own.
    InSimShutdown();
    OutSimClose();
    CfgGameAdmin[0] = 0;
    TimeStopped = 0;
    GameState = GAME_NONE;
  }

  // One frame: the clock moves on and InSim is polled.
  void Frame(int ms = 10) {
    // The clock moves first, so the poll already sees the new time when it checks for silence,
    // keep-alives and resends.
    GameClockMs += ms;
    InSimPoll();
  }
  // Sends, lets the game read it and collects what comes back.
  std::vector<Datagram> Exchange(const std::vector<uint8_t>& packet, Client& from) {
    // The datagram crosses a real socket, so the game is polled only once its socket reports
    // something to read. Polling at once could find nothing.
    from.Send(packet, port);
    net_test::WaitUntil([&] {
      NetEvents e;
      return NetEnumEvents(InSimState.socket, &e) && (e.events & NET_FD_READ);
    }, 500);
    // Zero milliseconds: an exchange reads the datagram without ageing the connection or the
    // packets that wait for an acknowledgement.
    Frame(0);
    std::vector<Datagram> got;
    // The wait ends at the first datagrams that arrive; an empty result means that none came in
    // time. Answers that arrive later stay for the next Receive.
    net_test::WaitUntil([&] {
      auto more = from.Receive();
      got.insert(got.end(), more.begin(), more.end());
      return !got.empty();
    }, 100);
    return got;
  }
  std::vector<Datagram> Exchange(const std::vector<uint8_t>& packet) { return Exchange(packet, client); }
  void Connect(uint8_t flags, uint8_t interval = 0) {
    Exchange(Introduction(0, flags, interval, ""));
    // A failed ASSERT leaves only this helper, and the calling test goes on after it.
    ASSERT_EQ(InSimOpen, INSIM_CONNECTED);
  }
  // Frames until the client has received a datagram with the tag.
  std::vector<Datagram> FramesUntil(const std::string& tag, int frames, int ms = 10) {
    // Looks after each frame and stops at the first one that brought the tag, so the clock moves
    // no further than needed. The result then holds only that frame's datagrams.
    for (int i = 0; i < frames; ++i) {
      Frame(ms);
      auto got = WithTag(client.Receive(), tag);
      if (!got.empty()) return got;
    }
    // A datagram sent in the last frame may still be on its way. The wait itself takes it out of
    // the socket, so the result is read from client.received, which also holds what came before
    // this call; clear it first where that matters.
    net_test::WaitUntil([&] { return !WithTag(client.Receive(), tag).empty(); }, 50);
    return WithTag(client.received, tag);
  }

  // The game's port, to which the client sends; the client's own port is client.port().
  uint16_t port = 0;
  Client client;
};

TEST_F(InSimLinkTest, TheIntroductionConnectsAndVersionIsAnswered) {
  Connect(0);
  char line[64];
  std::snprintf(line, sizeof line, TXT_3i_initport, 0);
  EXPECT_TRUE(MessageShown(line));
  auto got = WithTag(Exchange(Request("VER")), "VER");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].bytes.size(), 20u);
  EXPECT_EQ(got[0].Text(4, 8), "0.3H");
  EXPECT_EQ(got[0].U16(18), 1);
  // The introduction gave reply port 0, so the replies go to the port it was sent from.
  EXPECT_EQ(InSimState.controller.port, client.port());
}

TEST_F(InSimLinkTest, WithoutAnAdminPasswordOnlyTheLoopbackAddressListens) {
  NetAddress bound{};
  ASSERT_EQ(NetLocalAddress(InSimState.socket, &bound), 1);
  EXPECT_EQ(bound.address, 0x7F000001u);
}

TEST_F(InSimLinkTest, DatagramsBeforeTheIntroductionOrFromAnotherAddressAreRefused) {
  // The client has sent no introduction yet, so even a well-formed request is refused with a
  // message.
  Exchange(Request("VER"));
  EXPECT_TRUE(MessageShown(TXT_3i_beforeis));
  Connect(0);
  Client stranger("127.0.0.2");
  ASSERT_TRUE(stranger.ok());
  EXPECT_TRUE(Exchange(Request("VER"), stranger).empty());
  EXPECT_TRUE(MessageShown(TXT_3i_unauthip));
  // The refused datagram has not taken the controller's place.
  EXPECT_EQ(InSimState.controller.address, 0x7F000001u);
}

TEST_F(InSimLinkTest, ShortOrUntaggedDatagramsAreIgnoredAndUnknownOnesNamed) {
  Connect(0);
  // In order: three bytes are too short for a tag; a fourth byte other than zero makes no tag; a
  // proper tag that nobody knows is named; an unknown datagram of six bytes is named by its size.
  // The last entry is only a placeholder, filled in below.
  struct Case {
    std::vector<uint8_t> bytes;
    std::string message;  // "" nothing shown
  } cases[] = {
      {{'V', 'E', 'R'}, ""},
      {{'V', 'E', 'R', 1, 0, 0, 0, 0}, ""},
      {Request("XYZ"), TXT_3i_unkpackt},
      {std::vector<uint8_t>{'A', 'B', 'C', 0, 1, 2}, "Unknown packet (6 bytes)"},
      {std::vector<uint8_t>(68, 'M'), ""},
  };
  cases[4].bytes = insim_client::TypedLine("x");
  // A typed line is 68 bytes and its last byte, at 67, must be the zero that ends the text.
  // Anything else there gets the packet refused instead of read past its end.
  cases[4].bytes[67] = 'x';
  cases[4].message = TXT_3i_badmstpk;
  for (const Case& c : cases) {
    // Cleared for each case, so a message from an earlier one cannot pass for this one's.
    std::memset(&Messages, 0, sizeof Messages);
    Exchange(c.bytes);
    if (c.message.empty()) EXPECT_EQ(Messages.count, 0);
    else EXPECT_TRUE(MessageShown(c.message.c_str())) << c.message;
  }
  auto mtc = insim_client::MessageTo(0, 0, "hello");
  // The same rule for a message to a connection: its 72 bytes must end in zero.
  mtc[71] = 1;
  Exchange(mtc);
  EXPECT_TRUE(MessageShown(TXT_3i_badmtcpk));
}

TEST_F(InSimLinkTest, QuietSilencesTheComplaintsButNotTheStateChanges) {
  Connect(ISIF_QUIET);
  std::memset(&Messages, 0, sizeof Messages);
  Exchange(Request("XYZ"));
  Exchange(Request("ACK", 5));
  EXPECT_EQ(Messages.count, 0);
  // Closing the link is a change of state, so it is shown in spite of the quiet flag. InSim then
  // waits for a new introduction and keeps its socket.
  Exchange(Request("ISC"));
  EXPECT_TRUE(MessageShown(TXT_3i_closewtc));
  EXPECT_EQ(InSimOpen, INSIM_WAITING);
}

TEST_F(InSimLinkTest, TheAdminPasswordIsComparedWithoutCaseAndOnlyWhenSet) {
  // Without a password set, whatever the controller gives is accepted. With one, case does not
  // matter but the length does: one letter too few or too many is refused, and so is an empty one.
  struct Case {
    const char* admin;
    const char* given;
    bool accepted;
  } cases[] = {
      {"", "anything", true},
      {"Secret", "sECRET", true},
      {"Secret", "Secre", false},
      {"Secret", "Secrets", false},
      {"Secret", "", false},
  };
  for (const Case& c : cases) {
    // Starts afresh for each case, since an accepted case leaves the link connected and the
    // password has to be in place before Initialise.
    InSimShutdown();
    std::snprintf(CfgGameAdmin, sizeof CfgGameAdmin, "%s", c.admin);
    ASSERT_EQ(InSim::Initialise(), 1);
    std::memset(&Messages, 0, sizeof Messages);
    Exchange(Introduction(0, 0, 0, c.given));
    EXPECT_EQ(InSimOpen == INSIM_CONNECTED, c.accepted) << c.admin << " / " << c.given;
    EXPECT_EQ(MessageShown(TXT_3i_adminpwd), !c.accepted) << c.given;
    // No message may show the configured password. strstr finds an empty string in every text, so
    // without a password it looks for a character that no message holds.
    for (int i = 0; i < Messages.count; ++i) EXPECT_EQ(std::strstr(Messages.visible[i].text, c.admin[0] ? c.admin : "\x01"), nullptr);
  }
}

TEST_F(InSimLinkTest, APasswordFillingTheWholeFieldIsReadWithinIt) {
  InSimShutdown();
  std::snprintf(CfgGameAdmin, sizeof CfgGameAdmin, "%s", "abcdefghijklm");
  ASSERT_EQ(InSim::Initialise(), 1);
  std::vector<uint8_t> isi = Introduction(0, 0, 0, "");
  // Fills all 16 bytes of the password field, from byte 8 on, so the comparison has to stop at the
  // field's end by itself.
  std::memset(isi.data() + 8, 'a', 16);  // no terminator
  Exchange(isi);
  EXPECT_EQ(InSimOpen, INSIM_WAITING);
  // The right password in other case still connects, so the refused introduction before it did no
  // lasting harm.
  isi = Introduction(0, 0, 0, "ABCDEFGHIJKLM");
  Exchange(isi);
  EXPECT_EQ(InSimOpen, INSIM_CONNECTED);
}

TEST_F(InSimLinkTest, TheReplyPortOfTheIntroductionReceivesTheReplies) {
  Client other;
  ASSERT_TRUE(other.ok());
  // An introduction that names a port has the replies sent there instead of to the sender's port.
  Exchange(Introduction(other.port(), 0, 0, ""));
  ASSERT_EQ(InSimOpen, INSIM_CONNECTED);
  // The request still comes from the first socket. It is accepted because the controller is known
  // by its address, not by its port.
  client.Send(Request("VER"), port);
  net_test::WaitUntil([&] {
    Frame(0);
    return !WithTag(other.Receive(), "VER").empty();
  }, 500);
  EXPECT_EQ(WithTag(other.received, "VER").size(), 1u);
  // The sending socket gets no copy of the reply.
  EXPECT_TRUE(WithTag(client.Receive(), "VER").empty());
}

TEST_F(InSimLinkTest, SilenceEndsTheConnectionAndKeepAliveSpeaksAfterTwentySeconds) {
  Connect(ISIF_KEEP_ALIVE);
  client.Receive();
  // Stops 10 ms short of the keep-alive time, so nothing may have been sent yet.
  Frame(INSIM_KEEP_ALIVE_MS - 10);
  // The condition is never true: this just lets real time pass, in which a datagram sent too early
  // would arrive.
  net_test::WaitUntil([&] { return false; }, 20);
  EXPECT_TRUE(WithTag(client.Receive(), "ACK").empty());
  auto acks = FramesUntil("ACK", 5);
  ASSERT_FALSE(acks.empty());
  // The keep-alive is an acknowledgement of number 0, which no reliable packet carries, because
  // the numbering skips zero.
  EXPECT_EQ(acks[0].U32(4), 0u);
  // One long frame without a datagram from the client ends the connection, and InSim waits for the
  // next introduction.
  Frame(INSIM_SILENCE_LIMIT_MS);
  EXPECT_EQ(InSimOpen, INSIM_WAITING);
  EXPECT_TRUE(MessageShown(TXT_3i_timeoutw));
}

TEST_F(InSimLinkTest, ReliablePacketsAreNumberedQueuedAcknowledgedResentAndDropped) {
  Connect(ISIF_RELIABLE);
  uint8_t packet[8] = {'R', 'E', 'N', 0};
  // Set just below the top of the 16-bit range: the next two packets get 65535 and then 1, since
  // the count passes over 0 when it wraps.
  InSimState.sequence = 65534;
  InSimSendReliable(packet, 8);
  InSimSendReliable(packet, 8);
  EXPECT_EQ(InSimState.queue[0].sequence, 65535);
  EXPECT_EQ(InSimState.queue[1].sequence, 1);
  ASSERT_EQ(InSimState.queued, 2);

  std::memset(&Messages, 0, sizeof Messages);
  // Acknowledging a number takes that packet out of the queue, without a message.
  Exchange(Request("ACK", 65535));
  EXPECT_EQ(InSimState.queued, 1);
  EXPECT_EQ(Messages.count, 0);
  // Number 77 was never given out. While the queue still holds a packet, such an acknowledgement
  // draws a complaint.
  Exchange(Request("ACK", 77));
  EXPECT_TRUE(MessageShown(TXT_3i_ackunkno));
  Exchange(Request("ACK", 1));
  EXPECT_EQ(InSimState.queued, 0);
  std::memset(&Messages, 0, sizeof Messages);
  Exchange(Request("ACK", 1));
  EXPECT_EQ(Messages.count, 0) << "an empty queue takes any acknowledgement silently";

  // The 65th unacknowledged packet pushes out the oldest.
  for (int i = 0; i < INSIM_QUEUE_SIZE + 1; ++i) InSimSendReliable(packet, 8);
  // The last number used was 1, so these 65 packets are numbered 2 to 66. The queue keeps 64 of
  // them: number 2 is pushed out and named in the message, and 3 moves to the front.
  EXPECT_EQ(InSimState.queued, INSIM_QUEUE_SIZE);
  EXPECT_EQ(InSimState.queue[0].sequence, 3);
  char line[64];
  std::snprintf(line, sizeof line, TXT_3i_discardp, 2);
  EXPECT_TRUE(MessageShown(line));
}

TEST_F(InSimLinkTest, AnUnacknowledgedPacketIsResentEveryFourSecondsAndDroppedAfterFifteen) {
  Connect(ISIF_RELIABLE | ISIF_RACE_TRACKING);
  // Takes in what the connection itself has sent, so that only the session-end packets are counted
  // below.
  client.Receive();
  InSimSendSessionEnd();
  ASSERT_EQ(InSimState.queued, 1);
  const uint16_t sequence = InSimState.queue[0].sequence;
  int resent = 0;
  // Fifteen resends four seconds apart take 60 s, so 70 s of frames leave room for the drop that
  // follows. The loop ends as soon as the queue is empty.
  for (int ms = 0; ms < 70000 && InSimState.queued; ms += 100) {
    Frame(100);
    // The client never sends here, so without this the silence limit would end the connection
    // before the resends are used up.
    InSimState.lastReceive = static_cast<uint32_t>(GameClockMs);  // the controller stays
    resent += static_cast<int>(WithTag(client.Receive(), "REN").size());
  }
  // Gives the last resend time to arrive before the final count.
  net_test::WaitUntil([&] { return false; }, 20);
  resent += static_cast<int>(WithTag(client.Receive(), "REN").size());
  // The first sending and its resends carry the same tag, hence the one on top.
  EXPECT_EQ(resent, 1 + INSIM_MOST_RESENDS);
  EXPECT_EQ(InSimState.queued, 0);
  char line[64];
  std::snprintf(line, sizeof line, TXT_3i_discardp, sequence);
  EXPECT_TRUE(MessageShown(line));
}

TEST_F(InSimLinkTest, TheClockStopsAndStepsOnlyWhileStopped) {
  Connect(0);
  const int32_t start = GameClockMs;
  Exchange(Request("STP", 10));
  EXPECT_EQ(GameClockMs, start) << "a running clock is not stepped";
  Exchange(Request("TMS", 1));
  EXPECT_EQ(TimeStopped, 1);
  // A step is 10 ms, so 10 steps advance the clock by 100 ms. Zero and negative counts leave it
  // alone; it cannot be turned back.
  struct Case {
    int32_t steps;
    int32_t advance;
  } cases[] = {{10, 100}, {0, 0}, {-5, 0}, {1, 10}};
  for (const Case& c : cases) {
    const int32_t before = GameClockMs;
    Exchange(Request("STP", c.steps));
    EXPECT_EQ(GameClockMs - before, c.advance) << c.steps;
  }
  // The largest count is held so that its milliseconds fit the clock.
  const int32_t before = GameClockMs;
  Exchange(Request("STP", 0x7FFFFFFF));
  // The count is held to 214748364 steps, which is 2147483640 ms. The clock already stood at 1110,
  // so the sum passes the largest int32_t; the difference is taken unsigned, where wrapping is
  // well defined.
  EXPECT_EQ(static_cast<uint32_t>(GameClockMs) - static_cast<uint32_t>(before), static_cast<uint32_t>(0x7FFFFFFF / 10 * 10));
  // After such a jump the last datagram would seem to lie far beyond the silence limit, and the
  // link would drop before the clock could be started again.
  InSimState.lastReceive = static_cast<uint32_t>(GameClockMs);
  Exchange(Request("TMS", 0));
  EXPECT_EQ(TimeStopped, 0);
}

TEST_F(InSimLinkTest, TheNodeIntervalIsAtLeastATenthOfASecondAndZeroStopsIt) {
  Connect(ISIF_RACE_TRACKING);
  // 50 ms is raised to the minimum of 100, while 0 is kept as it is because it switches the
  // reports off. Values above the minimum are taken unchanged.
  struct Case {
    int32_t asked, kept;
  } cases[] = {{50, 100}, {0, 0}, {250, 250}};
  for (const Case& c : cases) {
    Exchange(Request("NLI", c.asked));
    EXPECT_EQ(InSimState.interval, c.kept) << c.asked;
  }
}

TEST_F(InSimLinkTest, TheStateIsSentWhenItChangesAndOnRequest) {
  Connect(0);
  // Empties the socket, so that a state packet seen later can only come from the frames below.
  client.Receive();
  Frame();
  EXPECT_TRUE(WithTag(client.Receive(), "STA").empty()) << "the introduction's state is not sent at once";
  // Changing the game state changes the state flags, which is what makes the poll send the packet
  // unasked.
  GameState = GAME_RACE;
  auto sta = FramesUntil("STA", 3);
  ASSERT_FALSE(sta.empty());
  EXPECT_EQ(sta[0].bytes.size(), 28u);
  EXPECT_EQ(sta[0].U16(8) & ISS_GAME, ISS_GAME);
  EXPECT_FLOAT_EQ(sta[0].F32(4), TimeScale);
  // Forgets the packet just checked, so that the answer to the request is told apart from it.
  client.received.clear();
  auto again = WithTag(Exchange(Request("SST")), "STA");
  ASSERT_EQ(again.size(), 1u);
  // Nothing has changed in between, so the requested packet must equal the unasked one byte for
  // byte.
  EXPECT_EQ(again[0].bytes, sta[0].bytes);
  auto rtp = WithTag(Exchange(Request("GTH")), "RTP");
  ASSERT_EQ(rtp.size(), 1u);
  // Without a race the time is sent as 0.
  EXPECT_EQ(rtp[0].U32(4), CurrentRace ? static_cast<uint32_t>(CurrentRace->raceClock) : 0u);
}

TEST_F(InSimLinkTest, StateFlagsSetTheirOptionsAndAnUnknownOneIsNamed) {
  Connect(0);
  // Saved first, because the requests write straight into the user's settings.
  const int32_t options = CfgScreenOptions, speedup = CfgMPSpeedup;
  // The cases run in order on the same settings: the second switches off what the first switched
  // on. Each is checked through the flags the game itself would report.
  struct Case {
    uint16_t flag;
    bool on;
    bool shownInState;
  } cases[] = {{ISS_FOLLOW, true, true}, {ISS_FOLLOW, false, false}, {ISS_HIDE_INTERFACE, true, true},
               {ISS_OVERLAYS, false, false}, {ISS_OVERLAYS, true, true}, {ISS_MP_SPEEDUP, false, false}};
  for (const Case& c : cases) {
    Exchange(insim_client::StateFlag(c.flag, c.on));
    EXPECT_EQ((InSimStateFlags() & c.flag) != 0, c.shownInState) << c.flag;
  }
  EXPECT_EQ(InSimState.ownSpeedup, speedup) << "the user's own value is kept for saving";
  std::memset(&Messages, 0, sizeof Messages);
  // The value 2 is not one of the flags a controller may set.
  Exchange(insim_client::StateFlag(2, true));
  EXPECT_TRUE(MessageShown(TXT_3i_unkflags));
  CfgScreenOptions = options;
  CfgMPSpeedup = speedup;
}

// The controller's "MP Speedup" lasts while the program runs: the settings
// are saved with the user's own value, and the live one stays.
TEST_F(InSimLinkTest, TheSettingsAreSavedWithTheUsersOwnSpeedup) {
  TempFolder dir;
  Connect(0);
  const int32_t speedup = CfgMPSpeedup;
  struct Case {
    int32_t own;
    std::vector<bool> controller;  // the values the controller sets, in turn
    int32_t live;
  } cases[] = {{0, {true}, 1}, {1, {false}, 0}, {0, {true, false, true}, 1}, {1, {}, 1}};
  for (const Case& c : cases) {
    // Forgets the value kept in the previous case; otherwise the first change by the controller
    // would not keep this case's own value.
    InSimState.speedupKept = 0;
    CfgMPSpeedup = c.own;
    // Only the first change may keep the user's value. With own 0 and the controller setting on,
    // off, on, the file must say 0 while the live value is 1.
    for (bool on : c.controller) Exchange(insim_client::StateFlag(ISS_MP_SPEEDUP, on));
    SaveSettings();
    const std::string cfg = dir.ReadFile("cfg.txt");
    const size_t at = cfg.find("MP Speedup ");
    ASSERT_NE(at, std::string::npos);
    // The digit follows the 11 characters of the name and its space.
    EXPECT_EQ(cfg[at + 11], '0' + c.own) << "saved, own " << c.own;
    // Saving must not put the user's value back into the running program.
    EXPECT_EQ(CfgMPSpeedup, c.live) << "live, own " << c.own;
  }
  CfgMPSpeedup = speedup;
}

TEST_F(InSimLinkTest, OutSimIsSwitchedOnToTheControllerAndOff) {
  Connect(0);
  GameState = GAME_RACE;
  const int32_t mode = CfgOutSimMode;
  CfgOutSimMode = 0;
  Exchange(Request("SSP", 500));
  EXPECT_TRUE(MessageShown(TXT_3i_osenable));
  // The requested 500 is held to the upper limit of 100; the request for -3 further down is raised
  // to the lower limit of 1.
  EXPECT_EQ(CfgOutSimDelay, 100);
  EXPECT_EQ(CfgOutSimMode, 3);
  // The address and port are those of the controller, so the motion packets go where the InSim
  // replies go.
  EXPECT_STREQ(CfgOutSimIP, "127.0.0.1");
  EXPECT_EQ(std::to_string(client.port()), CfgOutSimPort);
  ASSERT_EQ(OutSimConnected, 1);
  std::memset(OutSimPacket, 0, sizeof OutSimPacket);
  // A mark to know the packet by; the client reads it back from the first four bytes.
  OutSimPacket[0] = 42;
  OutSimSend();
  net_test::WaitUntil([&] { return !insim_client::MotionPackets(client.Receive()).empty() || false; }, 200);
  // The client may hold InSim datagrams too, so the motion packets are picked out before counting.
  auto motion = insim_client::MotionPackets(client.received);
  ASSERT_EQ(motion.size(), 1u);
  EXPECT_EQ(motion[0].U32(0), 42u);
  Exchange(Request("SSP", 0));
  EXPECT_TRUE(MessageShown(TXT_3i_osclosed));
  EXPECT_EQ(OutSimConnected, 0);
  // Switching off also sets the mode to 0.
  EXPECT_EQ(CfgOutSimMode, 0);
  Exchange(Request("SSP", -3));
  EXPECT_EQ(CfgOutSimDelay, 1);
  CfgOutSimMode = mode;
}

TEST_F(InSimLinkTest, AMessageToConnectionZeroIsShownHere) {
  Connect(0);
  // Connection 0 is the program itself, so the text lands in its own message list.
  Exchange(insim_client::MessageTo(0, 0, "to the host"));
  EXPECT_TRUE(MessageShown("to the host"));
}

TEST(InSimOpening, ABusyPortFailsWithItsReasonAndLeavesNothingOpen) {
  const uint16_t port = net_test::FreePort();
  // Takes the port first, so that the bind inside Initialise must fail.
  NetSocket busy = NetOpenUdp();
  ASSERT_EQ(NetBind(busy, net_test::Loopback(port)), 1);
  std::snprintf(InSimPort, sizeof InSimPort, "%u", port);
  CfgGameAdmin[0] = 0;
  std::memset(&Messages, 0, sizeof Messages);
  EXPECT_EQ(InSim::Initialise(), 0);
  EXPECT_TRUE(MessageShown(TXT_3i_bindfail));
  EXPECT_EQ(InSimOpen, INSIM_CLOSED);
  EXPECT_EQ(InSimState.socket, NO_SOCKET);
  // Initialise has to undo its steps when it fails: the socket is closed and its use of Winsock
  // given back, so a later attempt starts from nothing.
  EXPECT_EQ(WinsockUsers[WSU_INSIM], 0);
  NetCloseSocket(busy);
}

TEST(OutSimOpening, AnAddressThatIsNoDottedAddressFailsToConnect) {
  // A host name is not looked up; just a dotted address is accepted.
  std::snprintf(CfgOutSimIP, sizeof CfgOutSimIP, "%s", "racing.example");
  std::snprintf(CfgOutSimPort, sizeof CfgOutSimPort, "%s", "30000");
  std::memset(&Messages, 0, sizeof Messages);
  EXPECT_EQ(OutSim::UDPConnect(), 0);
  EXPECT_TRUE(MessageShown(TXT_3i_osconnfl));
  EXPECT_EQ(OutSimConnected, 0);
  // The failed attempt gives back its use of Winsock, which lets the same call succeed below once
  // the address is right.
  EXPECT_EQ(WinsockUsers[WSU_OUTSIM], 0);
  std::snprintf(CfgOutSimIP, sizeof CfgOutSimIP, "%s", "127.0.0.1");
  // Nothing listens on that port, but connecting a UDP socket only sets its destination, so it
  // succeeds all the same.
  ASSERT_EQ(OutSim::UDPConnect(), 1);
  EXPECT_EQ(OutSimConnected, 1);
  EXPECT_EQ(OutSimLastStep, 0);
  OutSimClose();
  EXPECT_EQ(OutSimConnected, 0);
}

TEST(OutSimSession, ALiveSessionWithAnOutSimModeConnectsAndItsEndCloses) {
  Client receiver;
  ASSERT_TRUE(receiver.ok());
  std::snprintf(CfgOutSimIP, sizeof CfgOutSimIP, "%s", "127.0.0.1");
  std::snprintf(CfgOutSimPort, sizeof CfgOutSimPort, "%u", receiver.port());
  // Both conditions are needed: a live session with mode 0 does not connect, and neither does an
  // intro session with mode 3.
  struct Case {
    int32_t mode;
    int session;
    int32_t connected;
  } cases[] = {{2, SM_LIVE, 1}, {0, SM_LIVE, 0}, {3, SM_INTRO, 0}};
  for (const Case& c : cases) {
    SessionRig rig;
    rig.MakeRace(0);
    CfgOutSimMode = c.mode;
    ResetFrameBundles();
    GameSession* session = StartGameSession(nullptr, c.session, 0);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(OutSimConnected, c.connected) << c.mode << " " << c.session;
    EndCurrentSession();
    // The closing is looked for after one more frame has run.
    rig.Frame();
    EXPECT_EQ(OutSimConnected, 0);
  }
  CfgOutSimMode = 0;
}

// A race of the given size on a world whose driving path has 40 nodes.
struct TrackedRace {
  // Makes its own race and world the current ones, as the reports read the globals. Player i gets
  // values that follow from i (id 10 + i, node i, x of i units in 16.16 fixed point), so an entry
  // in a packet shows which slot it was made from. At most RACE_MAX_PLAYERS, the size of cars.
  explicit TrackedRace(int players) {
    path.nodeCount = 40;
    path.finishNode = 3;
    world.drivingPath = &path;
    savedWorld = CurrentWorld;
    savedRace = CurrentRace;
    CurrentWorld = &world;
    CurrentRace = &race;
    // Outside a race phase no report is made at all.
    RacePhase = RP_RACE;
    for (int i = 0; i < players; ++i) {
      PlayerSlot& slot = race.slots[race.playerCount++];
      std::snprintf(slot.info.name, sizeof slot.info.name, "P%d", i);
      slot.info.id = static_cast<uint8_t>(10 + i);
      slot.car = &cars[i];
      cars[i].follower.node = i;
      cars[i].lapsDone = 2;
      cars[i].position.x = 65536 * i;
      cars[i].speed = 10.0f;
    }
  }
  // Members are destroyed in reverse order, cars first, so the slots must let go of them here. The
  // globals go back to the earlier race and world before the ones they point to disappear.
  ~TrackedRace() {
    for (PlayerSlot& slot : race.slots) slot.car = nullptr;
    world.drivingPath = nullptr;
    CurrentWorld = savedWorld;
    CurrentRace = savedRace;
    RacePhase = RP_NONE;
  }
  TrackPath path;
  World world;
  Race race;
  Car cars[RACE_MAX_PLAYERS];
  // What was current before; borrowed pointers, not owned.
  World* savedWorld;
  Race* savedRace;
};

TEST(InSimNodeReports, NodesAndLapsGoEightCarsToAPacketWithEmptyEntriesZero) {
  TrackedRace tracked(RACE_MAX_PLAYERS);
  uint8_t p[INSIM_MULTI_CAR_SIZE];
  int packets = 0;
  // Sixteen players give two packets, starting with cars 0 and 8.
  for (int first = 0; first < tracked.race.playerCount; first += INSIM_MULTI_CAR_ENTRIES) {
    ASSERT_EQ(MakeInSimMultiCarInfo(first, p), 1);
    ++packets;
    Datagram d;
    d.bytes.assign(p, p + INSIM_MULTI_CAR_SIZE);
    EXPECT_EQ(d.Tag(), "MCI");
    EXPECT_EQ(d.U16(4), 40);
    EXPECT_EQ(d.U16(6), 3);
    EXPECT_EQ(d.bytes[8], RACE_MAX_PLAYERS);
    EXPECT_EQ(d.bytes[9], first);
    for (int k = 0; k < INSIM_MULTI_CAR_ENTRIES; ++k) {
      // The entries start after a 12-byte header and take 24 bytes each, so entry 3 begins at byte
      // 84.
      const int at = 12 + 24 * k;
      EXPECT_EQ(d.U16(at), first + k);
      EXPECT_EQ(d.bytes[at + 2], 3) << "laps done + 1";
      EXPECT_EQ(d.bytes[at + 3], 10 + first + k);
      EXPECT_EQ(d.S32(at + 4), 65536 * (first + k));
      EXPECT_EQ(d.U16(at + 16), 3276);
    }
  }
  EXPECT_EQ(packets, 2);

  // Fewer cars than a packet holds: the entries after them stay zero.
  tracked.race.playerCount = 12;
  // Starting at car 8 of 12 leaves four entries in use, so everything from byte 108 on must be
  // zero. The buffer still holds the full packet from before, which shows that the rest is really
  // cleared.
  ASSERT_EQ(MakeInSimMultiCarInfo(8, p), 1);
  for (int at = 12 + 24 * 4; at < INSIM_MULTI_CAR_SIZE; ++at) EXPECT_EQ(p[at], 0) << at;

  uint8_t n[INSIM_NODE_LAP_SIZE];
  ASSERT_EQ(MakeInSimNodeLap(n), 1);
  EXPECT_EQ(n[8], 12);
  // Here an entry has four bytes: car 5 starts at byte 32 with its node, low byte first, and ends
  // with its id at byte 35, which is 10 + 5.
  EXPECT_EQ(n[12 + 4 * 5] | (n[13 + 4 * 5] << 8), 5);
  EXPECT_EQ(n[15 + 4 * 5], 15);
  for (int at = 12 + 4 * 12; at < INSIM_NODE_LAP_SIZE; ++at) EXPECT_EQ(n[at], 0) << at;

  // No race phase, no path or no players: no report.
  RacePhase = RP_NONE;
  EXPECT_EQ(MakeInSimNodeLap(n), 0);
  RacePhase = RP_RACE;
  tracked.world.drivingPath = nullptr;
  EXPECT_EQ(MakeInSimMultiCarInfo(0, p), 0);
}

// Every packet the game sends goes out at its size, reliable ones numbered
// in their last two bytes.
TEST(InSimPackets, EverySenderSendsItsPacketAtItsSize) {
  TrackedRace tracked(2);
  ConnectionCount = 2;
  std::snprintf(ClientInfo[1].userName, sizeof ClientInfo[1].userName, "%s", "guest");
  // Set by hand without a socket: the test reads the send log, not the network.
  InSimOpen = INSIM_CONNECTED;
  InSimState.flags = ISIF_RACE_TRACKING;
  const Race* race = &tracked.race;
  // reliable says whether the last two bytes must carry the sequence number; send calls the sender
  // with arguments that fit the two players and two connections set up above.
  struct Case {
    const char* tag;
    int size;
    bool reliable;
    std::function<void()> send;
  } cases[] = {
      {"NLP", INSIM_NODE_LAP_SIZE, false, [] { InSimSendNodeLap(); }},
      {"MCI", INSIM_MULTI_CAR_SIZE, false, [] { InSimSendMultiCarInfo(); }},
      {"NPL", INSIM_NEW_PLAYER_SIZE, true, [race] { InSimSendNewPlayer(race, 1); }},
      {"NCN", INSIM_NEW_CONNECTION_SIZE, true, [] { InSimSendNewConnection(1); }},
      {"CNL", INSIM_CONNECTION_LEAVE_SIZE, true, [] { InSimSendConnectionLeave(1, 1); }},
      {"CPR", INSIM_PLAYER_RENAME_SIZE, true, [] {
         const char nameAndPlate[32] = "New name";  // the 24-byte name and 8-byte plate field
         InSimSendPlayerRename(1, "Old", nameAndPlate, 11);
       }},
      {"PLP", INSIM_PLAYER_PIT_SIZE, true, [race] { InSimSendPlayerPit(race, 1); }},
      {"PLL", INSIM_PLAYER_LEAVE_SIZE, true, [race] { SendInSimPlayerLeave(race, 1, 1); }},
      {"LAP", INSIM_LAP_SIZE, true, [race] { InSimSendLap(race, 1, 100); }},
      {"SP2", INSIM_SPLIT_SIZE, true, [race] { InSimSendSplit(race, 2, 1, 50); }},
      {"REO", INSIM_RACE_ORDER_SIZE, true, [race] { InSimSendRaceOrder(race); }},
      {"RST", INSIM_RACE_START_SIZE, true, [race] { InSimSendRaceStart(race); }},
      {"REN", INSIM_SHORT_SIZE, true, [] { InSimSendSessionEnd(); }},
      {"CLR", INSIM_SHORT_SIZE, true, [] { InSimSendRaceClear(); }},
      {"ISM", INSIM_MULTIPLAYER_SIZE, false, [] { InSimSendMultiplayerInfo(); }},
      {"MPE", INSIM_SHORT_SIZE, false, [] { InSimSendMultiplayerEnd(); }},
      {"VTN", INSIM_SHORT_SIZE, false, [] { InSimSendVoteNotify(1, 2); }},
      {"VTA", INSIM_SHORT_SIZE, false, [] { InSimSendVoteAction(3); }},
      {"VTC", INSIM_SHORT_SIZE, false, [] { InSimSendVoteCancel(); }},
  };
  for (const Case& c : cases) {
    // Emptied for each sender, so a count of 1 means that this call sent exactly one packet.
    InSimSent = InSimSendLog{};
    c.send();
    ASSERT_EQ(InSimSent.count, 1) << c.tag;
    EXPECT_EQ(InSimSent.lastLength, c.size) << c.tag;
    // Four bytes are compared, so the zero that ends the tag is checked as well.
    EXPECT_EQ(std::memcmp(InSimSent.lastPacket, c.tag, 4), 0) << c.tag;
    const uint8_t* end = InSimSent.lastPacket + c.size - 2;
    // The number lies low byte first and must be the one given out last.
    if (c.reliable) EXPECT_EQ(end[0] | (end[1] << 8), InSimState.sequence) << c.tag;
  }
  // Race events wait for race tracking; the rest needs only the connection.
  InSimState.flags = 0;
  InSimSent = InSimSendLog{};
  InSimSendLap(race, 1, 100);
  InSimSendSessionEnd();
  EXPECT_EQ(InSimSent.count, 0);
  // A vote packet goes out without race tracking, but not once the link is closed.
  InSimSendVoteAction(1);
  EXPECT_EQ(InSimSent.count, 1);
  InSimOpen = INSIM_CLOSED;
  InSimSendVoteAction(1);
  EXPECT_EQ(InSimSent.count, 1);
  ConnectionCount = 1;
  std::memset(ClientInfo, 0, sizeof ClientInfo);
}

// The packets the game sends, as the controller reads them: tag, size and
// the fields that identify their subject.
TEST(InSimPackets, EveryOutgoingPacketHasItsSizeAndFields) {
  Race race;
  Race* saved = CurrentRace;
  // The state packet is built without a race argument and reads the current one, so this race has
  // to be it.
  CurrentRace = &race;
  PlayerSlot& s = race.slots[race.playerCount++];
  std::strcpy(s.info.name, "Ann");
  s.info.id = 5;
  s.info.model = 1;
  std::strcpy(s.carChoice.carCode, "XFG");
  race.laps = 3;
  // Copies the raw bytes into a Datagram, so that the controller's own field readers can be used
  // on them.
  const auto read = [](const uint8_t* p, int n) {
    Datagram d;
    d.bytes.assign(p, p + n);
    return d;
  };
  uint8_t p[256];
  ASSERT_EQ(MakeInSimNewPlayer(&race, 0, p), 1);
  Datagram npl = read(p, INSIM_NEW_PLAYER_SIZE);
  EXPECT_EQ(npl.Tag(), "NPL");
  EXPECT_EQ(npl.Text(28, 24), "Ann");
  EXPECT_EQ(npl.Text(60, 32), "XFG");
  EXPECT_EQ(npl.bytes[94], 1);
  EXPECT_EQ(npl.bytes[95], 5);
  EXPECT_EQ(npl.bytes[97], 1);
  // The race has one player, so index 1 names nobody and no packet is made.
  EXPECT_EQ(MakeInSimNewPlayer(&race, 1, p), 0);

  ASSERT_EQ(MakeInSimLap(&race, 0, 6543, p), 1);
  Datagram lap = read(p, INSIM_LAP_SIZE);
  EXPECT_EQ(lap.Tag(), "LAP");
  EXPECT_EQ(lap.Hundredths(84), 6543);
  EXPECT_EQ(lap.bytes[89], 5);

  // Split 2, for example, must give the tag SP2 and a time of 2468 hundredths. A fourth split does
  // not exist and is refused.
  for (int split = 1; split <= 3; ++split) {
    ASSERT_EQ(MakeInSimSplit(&race, split, 0, 1234 * split, p), 1);
    Datagram sp = read(p, INSIM_SPLIT_SIZE);
    EXPECT_EQ(sp.Tag(), "SP" + std::to_string(split));
    EXPECT_EQ(sp.Hundredths(4), 1234 * split);
    EXPECT_EQ(sp.bytes[9], 5);
  }
  EXPECT_EQ(MakeInSimSplit(&race, 4, 0, 1, p), 0);

  ASSERT_EQ(MakeInSimPlayerPit(&race, 0, p), 1);
  EXPECT_EQ(read(p, INSIM_PLAYER_PIT_SIZE).Tag(), "PLP");
  MakeInSimRaceStart(&race, p);
  Datagram rst = read(p, INSIM_RACE_START_SIZE);
  EXPECT_EQ(rst.Tag(), "RST");
  EXPECT_EQ(rst.bytes[6], 1);
  MakeInSimRaceOrder(&race, p);
  Datagram reo = read(p, INSIM_RACE_ORDER_SIZE);
  EXPECT_EQ(reo.bytes[4], 0);
  EXPECT_EQ(reo.bytes[5], 5);
  EXPECT_EQ(reo.bytes[61], 1);
  MakeInSimVersion(p);
  EXPECT_EQ(read(p, INSIM_VERSION_SIZE).Text(4, 8), "0.3H");
  uint8_t sta[INSIM_STATE_SIZE];
  BuildInSimState(sta);
  Datagram state = read(sta, INSIM_STATE_SIZE);
  EXPECT_EQ(state.Tag(), "STA");
  EXPECT_EQ(state.bytes[12], 1);
  // The three laps set on the race above.
  EXPECT_EQ(state.bytes[17], 3);
  EXPECT_EQ(MakeInSimNodeLap(p), 0) << "no node report without a driving path";
  // The race is local to this test, so the global must not keep pointing to it.
  CurrentRace = saved;
}

}  // namespace
