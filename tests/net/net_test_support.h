// Real sockets on 127.0.0.1 for the network's tests: free ports, connected
// pairs, records in the connection table, and a peer that reads frames.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language.h"
#include "net/join_handshake.h"
#include "net/net_connection.h"
#include "net/net_start.h"
#include "net/network_debug.h"
#include "net/tcp_frames.h"
#include "platform/clock.h"
#include "platform/net.h"
#include "ui/message_list.h"

namespace net_test {

inline NetAddress Loopback(uint16_t port) {
  NetAddress a{};
  NetAddressFromText("127.0.0.1", port, &a);
  return a;
}

// A port no socket uses at the moment (TCP and UDP alike, as far as a
// quick probe of both can tell).
inline uint16_t FreePort() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    NetSocket probe = NetOpenTcp();
    NetAddress bound{};
    NetBind(probe, Loopback(0));
    NetLocalAddress(probe, &bound);
    NetCloseSocket(probe);
    NetSocket udp = NetOpenUdp();
    const int udpFree = NetBind(udp, Loopback(bound.port));
    NetCloseSocket(udp);
    if (udpFree) return bound.port;
  }
  return 0;
}

// Polls the condition for up to five seconds.
template <typename Condition>
bool WaitUntil(Condition condition, int ms = 5000) {
  for (int i = 0; i < ms; ++i) {
    if (condition()) return true;
    Sleep(1);
  }
  return condition();
}

// A listening socket on a free loopback port.
struct Listener {
  NetSocket socket = NO_SOCKET;
  uint16_t port = 0;
  explicit Listener(int backlog = 5) {
    socket = NetOpenTcp();
    NetBind(socket, Loopback(0));
    NetListen(socket, backlog);
    NetAddress a{};
    NetLocalAddress(socket, &a);
    port = a.port;
  }
  ~Listener() { NetCloseSocket(socket); }
  // Blocks until a connection waits, then takes it (non-blocking, read and
  // close selected).
  NetSocket Accept() {
    NetAddress peer{};
    return NetAccept(socket, &peer);
  }
};

// Two ends of one loopback TCP connection: ours (accepted, non-blocking,
// read and close selected, as the game's sockets are) and the peer's (also
// non-blocking). peerReceiveBuffer > 0 makes the peer's receive buffer small.
struct Pair {
  NetSocket ours = NO_SOCKET;
  NetSocket peer = NO_SOCKET;
};
inline Pair ConnectedPair(int peerReceiveBuffer = 0) {
  Listener listener;
  Pair p;
  p.peer = NetOpenTcp();
  if (peerReceiveBuffer > 0) NetSetReceiveBuffer(p.peer, peerReceiveBuffer);
  NetConnect(p.peer, Loopback(listener.port));
  p.ours = listener.Accept();
  NetSelectEvents(p.peer, NET_FD_READ | NET_FD_CLOSE);
  return p;
}

// A joined record for the socket as entry NetConnectionCount.
inline NetConnection& AddConnection(NetSocket socket, int clientIndex) {
  const int index = NetConnectionCount.load();
  NetConnection& c = NetConnections[index];
  c.Init();
  c.socket = socket;
  c.clientIndex = clientIndex;
  c.joined = 1;
  NetConnectionCount.store(index + 1);
  return c;
}

// Every record closed and cleared, the network down, messages cleared.
inline void ResetNetwork() {
  CloseNetwork();
  for (NetConnection& c : NetConnections) {
    c.Close(1);
    ClearConnection(&c);
  }
  NetConnectionCount.store(0);
  for (NetConnection& j : Joiners) {
    j.Close(1);
    ClearConnection(&j);
  }
  JoinerCount = 0;
  JoinerState = JS_NONE;
  NetworkDebug = 0;
  ServerSide = 1;
  UdpHelloAnswered = 0;
  LastUdpSendMs = 0;
  GameClockMs = 0;
  for (int user = 0; user < WINSOCK_USER_FLAGS; ++user) WinsockRelease(user);
  ClearMessages();
  for (MessageLine& line : Messages.history) line.text[0] = 0;
}

inline bool Shown(const std::string& text) {
  for (const MessageLine& line : Messages.visible)
    if (text == line.text) return true;
  return false;
}

inline int CountShown(const std::string& text) {
  int n = 0;
  for (const MessageLine& line : Messages.visible)
    if (text == line.text) ++n;
  for (const MessageLine& line : Messages.history)
    if (text == line.text) ++n;
  return n;
}

// The frames a peer reads, cut by the program's own frame splitter.
struct PeerReader {
  ReceiveBuffer buffer{};
  static std::vector<std::vector<uint8_t>>& Frames() {
    static std::vector<std::vector<uint8_t>> frames;
    return frames;
  }
  static void Keep(int, int length, const uint8_t* payload) { Frames().emplace_back(payload, payload + length); }
  PeerReader() { Frames().clear(); }
  // Reads until count frames arrived (or five seconds passed).
  const std::vector<std::vector<uint8_t>>& Read(NetSocket peer, size_t count) {
    uint8_t bytes[4096];
    WaitUntil([&] {
      for (;;) {
        const int n = NetReceive(peer, bytes, sizeof bytes);
        if (n <= 0) break;
        EXPECT_EQ(ReceiveFrames(&buffer, 0, bytes, n, Keep), RF_OK);
      }
      return Frames().size() >= count;
    });
    return Frames();
  }
};

}  // namespace net_test
