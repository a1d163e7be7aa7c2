// Guests entering a running session end to end over loopback: the host
// runs in the test process with its server sockets on a free port, a host
// session and the sample track loaded, frame after frame as the session
// runs it (the sockets polled, the bundle sent, the frames processed);
// scripted guests connect, speak the handshake, send the UDP hello, answer
// the game-data check, ask for the start information, send their new user
// packet and then bundles and chat as guests do.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "base/program_mode.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/frame_dispatch.h"
#include "net/join_handshake.h"
#include "net/multiplayer_mode.h"
#include "net/multiplayer_state.h"
#include "net/net_poll.h"
#include "net/net_test_support.h"
#include "net/new_guest.h"
#include "net/start_info.h"
#include "net/support/scripted_guest.h"
#include "race/game_packets.h"
#include "race/player_choice.h"
#include "race/race_settings.h"
#include "support/session_rig.h"

namespace {

using net_test::ScriptedGuest;

constexpr int FRAME_MS = 10;

std::string Text(const std::vector<uint8_t>& frame, size_t at, size_t width) {
  std::string s;
  for (size_t i = at; i < frame.size() && i < at + width && frame[i]; ++i) s += static_cast<char>(frame[i]);
  return s;
}

// A scripted guest and its socket to the host's game port.
struct Guest {
  NetSocket socket;
  std::unique_ptr<ScriptedGuest> link;
  uint8_t ucid = 0;
  bool client = false;  // entered: sends a bundle every frame
  explicit Guest(uint16_t port) : socket(ScriptedGuest::ConnectTo(port)), link(new ScriptedGuest(socket, 1, 1, 50)) {}
  ~Guest() {
    link.reset();
    NetCloseSocket(socket);
  }
  ScriptedGuest* operator->() { return link.get(); }
  // The frames received so far that begin with the byte (plain frames by
  // their type, game frames by their channel) and, when size is given,
  // have that many bytes.
  std::vector<std::vector<uint8_t>> FramesOf(uint8_t first, size_t size = 0) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : link->plainFrames)
      if (!f.empty() && f[0] == first && (size == 0 || f.size() == size)) out.push_back(f);
    return out;
  }
};

class E2eGuestEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    BuildCrcTable();
    ASSERT_TRUE(rig.LoadWorld());
    net_test::ResetNetwork();
    port = net_test::FreePort();
    ASSERT_NE(port, 0);
    std::memcpy(savedIp, CfgGameIP, sizeof savedIp);
    std::memcpy(savedPort, CfgGamePort, sizeof savedPort);
    std::memcpy(savedName, CfgGameName, sizeof savedName);
    savedMaxConns = CfgMaxConns;
    std::strcpy(CfgGameIP, "127.0.0.1");
    std::snprintf(CfgGamePort, sizeof CfgGamePort, "%u", port);
    CfgGamePass[0] = CfgGameAdmin[0] = CfgServerPass[0] = 0;
    CfgConnToMaster = 0;
    CfgMaxConns = 6;
    std::strcpy(CfgGameName, "Evening Laps");
    ProgramMode = MODE_NORMAL;
    ASSERT_EQ(NetInit(1, nullptr), 1);
    std::memset(PlayerChoice.playerName, 0, sizeof PlayerChoice.playerName);
    std::strcpy(PlayerChoice.playerName, "Host");
    NewHostSession(0, 0);
    FrameBase = 50;
    PlayerConnecting = TrackChanging = WorldLoadingFlag = 0;
  }
  void TearDown() override {
    guests.clear();
    net_test::ResetNetwork();
    std::memcpy(CfgGameIP, savedIp, sizeof savedIp);
    std::memcpy(CfgGamePort, savedPort, sizeof savedPort);
    std::memcpy(CfgGameName, savedName, sizeof savedName);
    CfgMaxConns = savedMaxConns;
    PlayerConnecting = TrackChanging = WorldLoadingFlag = 0;
    FrameBase = 0;
  }

  // One frame of the host: the clock on, the sockets polled, the bundle
  // sent when due, every entered guest's bundle for the new step, and the
  // frames processed that every client has delivered.
  void Frame(int ms = FRAME_MS) {
    GameClockMs += ms;
    UpdateStepTarget();
    NetPoll(nullptr, ReadConnectionFrame);
    if (OutBundle[0] > OUT_BUNDLE_EMPTY || LastBundleFrame <= StepTarget) SendFrameBundle();
    for (auto& g : guests)
      if (g->client) (*g)->SendBundle(StepTarget, {});
    NetPoll(nullptr, ReadConnectionFrame);
    while (ProcessedFrame < StepTarget - FrameLag && AreBundlesReady()) ProcessFrameBundles();
    for (auto& g : guests) (*g)->ReceivePlain(0, 0);
  }
  // Frames until the condition holds (at most frames of them).
  template <typename Condition>
  bool FramesUntil(Condition condition, int frames = 500) {
    for (int i = 0; i < frames; ++i) {
      if (condition()) return true;
      Frame();
      Sleep(1);
    }
    return condition();
  }

  // A joiner through the handshake to the acceptance (or its refusal,
  // when refusal is set): kind 0 in the 32-byte form, the UDP hello, the
  // right answer to the game-data check.
  Guest& Join(std::string* refusal = nullptr) {
    const int joiners = JoinerCount;
    guests.push_back(std::make_unique<Guest>(port));
    Guest& g = *guests.back();
    EXPECT_TRUE(FramesUntil([&] { return JoinerCount == joiners + 1; }));
    ScriptedGuest::Handshake h;
    h.size = 32;
    h.kind = HK_JOIN;
    g->SendHandshake(h);
    EXPECT_TRUE(FramesUntil([&] { return !g->plainFrames.empty() || g->closedByHost; }));
    if (refusal) {
      *refusal = g->plainFrames.empty() ? "" : Text(g->plainFrames[0], 0, 32);
      return g;
    }
    EXPECT_EQ(g->plainFrames.size(), 1u);
    g->SendUdpHello(port);
    EXPECT_TRUE(FramesUntil([&] { return g->plainFrames.size() >= 2; }));
    const int connections = NetConnectionCount.load();
    g->AnswerGameDataCheck(true);
    EXPECT_TRUE(FramesUntil([&] { return NetConnectionCount.load() == connections + 1; }));
    return g;
  }

  // From the acceptance to a full client: the guest list, the start
  // information by request until packet 19 came, the new user packet
  // with the UCID it gave, and the host's frame start once packet 20 was
  // processed.
  void Enter(Guest& g, const char* name) {
    ASSERT_TRUE(FramesUntil([&] { return JoinerState == JS_GUEST_LIST; }));
    for (int request = 0; request < 10 && g.FramesOf(PKT_JOIN_START, PKT_JOIN_START_SIZE).empty(); ++request) {
      const size_t before = g->plainFrames.size();
      g->SendStartInfoRequest();
      FramesUntil([&] { return g->plainFrames.size() > before; }, 100);
    }
    const auto start = g.FramesOf(PKT_JOIN_START, PKT_JOIN_START_SIZE);
    ASSERT_EQ(start.size(), 1u);
    g.ucid = start[0][1];
    const int clients = ConnectionCount;
    g->SendNewUser(0, g.ucid, name);
    ASSERT_TRUE(FramesUntil([&] { return ConnectionCount == clients + 1; }));
    g.client = true;
    // The host's frame start, then bundles.
    ASSERT_TRUE(FramesUntil([&] {
      for (const auto& f : g.FramesOf(CH_INDIVIDUAL, 13))
        if (f[1] == 36) return true;
      return false;
    }));
  }

  SessionRig rig;
  uint16_t port = 0;
  char savedIp[16], savedPort[8], savedName[32];
  int32_t savedMaxConns = 0;
  std::vector<std::unique_ptr<Guest>> guests;
};

}  // namespace

TEST_F(E2eGuestEntry, TwoGuestsEnterOneAfterTheOtherChatAndASilentNewcomerIsDroppedEverywhere) {
  // The first guest: accepted, the guest list, the start information and
  // its entry.
  Guest& ann = Join();
  Enter(ann, "Ann");
  ASSERT_EQ(ConnectionCount, 2);
  EXPECT_EQ(ClientInfo[1].UCID, ann.ucid);
  EXPECT_STREQ(ClientInfo[1].nameAndPlate, "Ann");
  const auto annList = ann.FramesOf('E', GUEST_LIST_SIZE);
  ASSERT_EQ(annList.size(), 1u) << "the guest list, after the host's name";
  EXPECT_EQ(annList[0].size(), static_cast<size_t>(GUEST_LIST_SIZE));
  EXPECT_EQ(Text(annList[0], 0, 32), "Evening Laps");
  EXPECT_EQ(annList[0][32], 0) << "no guest before her";

  // The second guest: while it enters, a third joiner is refused.
  Guest& bob = Join();
  std::string refusal;
  Join(&refusal);
  EXPECT_EQ(refusal, "A player is already connecting");
  Enter(bob, "Bob");
  ASSERT_EQ(ConnectionCount, 3);
  // The host's client table as Bob heard it: the host and Ann, then his own
  // UCID in the join start.
  const auto table = bob.FramesOf(PKT_NEW_CONNECTION, PKT_NEW_CONNECTION_SIZE);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0][1], ClientInfo[0].UCID);
  EXPECT_EQ(Text(table[0], 4, 24), "Host");
  EXPECT_EQ(table[1][1], ann.ucid);
  EXPECT_EQ(Text(table[1], 4, 24), "Ann");
  EXPECT_EQ(ClientInfo[2].UCID, bob.ucid);
  EXPECT_NE(bob.ucid, ann.ucid);
  ASSERT_TRUE(FramesUntil([] { return ClientInfo[1].bundles.bundleCount > ProcessedFrame &&
                                      ClientInfo[2].bundles.bundleCount > ProcessedFrame && ProcessedFrame > 0; }));

  // Ann's chat reaches Bob as forwarded from her UCID, and nobody else.
  bob->plainFrames.clear();
  ann->plainFrames.clear();
  ann->SendChat("evening Bob");
  ASSERT_TRUE(FramesUntil([&] { return !bob.FramesOf(CH_FORWARDED).empty(); }));
  bool heard = false;
  for (const auto& f : bob.FramesOf(CH_FORWARDED))
    if (f.size() == 71 && f[1] == ann.ucid && f[2] == CH_INDIVIDUAL && f[3] == 1 && Text(f, 7, 64) == "evening Bob")
      heard = true;
  EXPECT_TRUE(heard) << "[71][2][Ann's UCID][1][the 68-byte chat packet]";
  for (const auto& f : ann.FramesOf(CH_FORWARDED)) EXPECT_NE(Text(f, 7, 64), "evening Bob");

  // A newcomer that stops answering during its entry is dropped 12000 ms
  // after the guest list renewed its time stamp, and packet 35 reaches the
  // others in the host's bundle.
  Guest& cy = Join();
  ASSERT_TRUE(FramesUntil([] { return JoinerState == JS_GUEST_LIST; }));
  const int32_t listed = NetConnections[NetConnectionCount.load() - 1].timeStamp;
  ann->plainFrames.clear();
  bob->plainFrames.clear();
  ASSERT_TRUE(FramesUntil([&] { return GameClockMs - listed > 11900; }, 2000));
  EXPECT_EQ(JoinerState, JS_GUEST_LIST) << "not yet";
  ASSERT_TRUE(FramesUntil([] { return JoinerState == JS_NONE; }, 50));
  EXPECT_GT(GameClockMs - listed, NEW_GUEST_LIMIT_MS);
  EXPECT_EQ(NetConnectionCount.load(), 2);
  const auto failed = [](Guest& g) {
    for (const auto& f : g.FramesOf(CH_BUNDLE))
      for (size_t at = 5; at < f.size() && f[at]; at += 1 + f[at])
        if (f[at + 1] == PKT_GUEST_FAILED) return true;
    return false;
  };
  ASSERT_TRUE(FramesUntil([&] { return failed(ann) && failed(bob) && PlayerConnecting == 0; }));
  EXPECT_TRUE(net_test::CountShown("New guest failed to connect") > 0);
  (void)cy;
}
