// The computer under test in a game of several computers, the others played
// by scripted guests over loopback connections: as the host of one or two
// guests, or as a guest of a scripted host.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/crc32.h"
#include "base/game_clock.h"
#include "net/bundle_packets.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/frame_dispatch.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_poll.h"
#include "net/sync_check.h"
#include "net/support/scripted_guest.h"
#include "net_test_support.h"
#include "race/game_packets.h"
#include "race/game_state.h"
#include "race/race.h"

namespace net_test {

constexpr int SESSION_FRAME_BASE = 50;
constexpr int32_t NO_SYNC_YET = 1 << 30;

class LockStep : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    BuildCrcTable();
    ResetNetwork();
    std::memset(ClientInfo, 0, sizeof ClientInfo);
    ResetFrameBundles();
    FrameBase = SESSION_FRAME_BASE;
    NextSyncFrame = NO_SYNC_YET;  // the synchronisation tests ask for it
    InMultiplayer = 1;
    ServerSide = 1;
    ConnectionCount = 1;
    OwnConnection = 0;
    PlayerConnecting = 0;
    LeaveGameRequest = 0;
    std::strcpy(ClientInfo[0].nameAndPlate, "Host");
  }
  void TearDown() override {
    peers.clear();
    for (NetSocket s : sockets) NetCloseSocket(s);
    sockets.clear();
    ResetNetwork();
    ResetFrameBundles();
    std::memset(ClientInfo, 0, sizeof ClientInfo);
    InMultiplayer = 0;
    ServerSide = 1;
    ConnectionCount = 1;
    OwnConnection = 0;
    PlayerConnecting = 0;
    LeaveGameRequest = 0;
  }

  // Host under test: a guest record with the UCID and name, its accepted
  // connection and the scripted guest at the other end. Every guest's
  // bundles are relayed to every connection.
  ScriptedGuest& AddGuest(uint8_t ucid, const char* name) {
    const int client = ConnectionCount++;
    ClientInfo[client].UCID = ucid;
    ClientInfo[client].bundles.bundleCount = ProcessedFrame;
    std::strcpy(ClientInfo[client].nameAndPlate, name);
    const Pair pair = ConnectedPair();
    AddConnection(pair.ours, client);
    sockets.push_back(pair.peer);
    peers.push_back(std::make_unique<ScriptedGuest>(pair.peer, client, ConnectionCount, SESSION_FRAME_BASE));
    for (auto& peer : peers) {
      peer->clients = ConnectionCount;
      for (int c = 1; c < ConnectionCount; ++c) peer->NameClient(c, ClientInfo[c].UCID);
    }
    for (IPClientInfo& record : ClientInfo) record.forwardCount = static_cast<uint8_t>(NetConnectionCount.load());
    return *peers.back();
  }

  // Guest under test: the records of the host and of further guests
  // (client 1 is this computer), the connection to the host and the
  // scripted host at its end.
  ScriptedGuest& JoinScriptedHost(int clients) {
    ServerSide = 0;
    ConnectionCount = clients;
    OwnConnection = 1;
    for (int c = 1; c < clients; ++c) {
      ClientInfo[c].UCID = static_cast<uint8_t>(10 + c);
      std::snprintf(ClientInfo[c].nameAndPlate, 24, "Guest%d", c);
    }
    const Pair pair = ConnectedPair();
    AddConnection(pair.ours, 0);
    sockets.push_back(pair.peer);
    peers.push_back(std::make_unique<ScriptedGuest>(pair.peer, 0, clients, SESSION_FRAME_BASE));
    for (int c = 1; c < clients; ++c) peers.back()->NameClient(c, ClientInfo[c].UCID);
    return *peers.back();
  }

  // Polls the computer under test until the condition holds (five seconds
  // at most).
  template <typename Condition>
  bool PollUntil(Condition condition) {
    return WaitUntil([&] {
      NetPoll(nullptr, ReadConnectionFrame);
      return condition();
    });
  }
  bool PollUntilDelivered(int client, int count) {
    return PollUntil([&] { return ClientInfo[client].bundles.bundleCount >= count; });
  }

  // Processes the frames that are due and ready, as the session does.
  void ProcessDue() {
    while (ProcessedFrame < StepTarget - FrameLag && AreBundlesReady()) ProcessFrameBundles();
  }

  // Entries a queue of the computer under test holds.
  static int Entries(int client) {
    BundleQueue copy = ClientInfo[client].bundles;
    uint8_t entry[BUNDLE_ENTRY_MAX];
    int n = 0;
    while (copy.ReadBundle(entry) >= 0) ++n;
    return n;
  }

  std::vector<std::unique_ptr<ScriptedGuest>> peers;
  std::vector<NetSocket> sockets;
};

inline std::vector<uint8_t> Wind(int level) { return ScriptedGuest::Packet({PKT_CHANGE_WIND, static_cast<uint8_t>(level), 0, 0}); }

}  // namespace net_test
