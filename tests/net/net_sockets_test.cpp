// The game network's sockets over loopback: the users of the socket layer,
// the host's server sockets, the joiners, the polling of connections and
// the guest's UDP socket.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/client_connections.h"
#include "net/multiplayer_state.h"
#include "net/net_poll.h"
#include "net/position_receive.h"
#include "net_test_support.h"
#include "support/dialog_test_support.h"
#include "ui/message_dialog.h"

using namespace net_test;

namespace {

// Grows in step with FrameClients: the entry at the same index there is the client whose
// connection delivered the frame.
std::vector<std::vector<uint8_t>> Frames;
std::vector<int> FrameClients;
// The frame handler given to NetPoll. It gets the payload without its length byte and copies it
// for checks after the poll.
void Keep(int client, int length, const uint8_t* payload) {
  Frames.emplace_back(payload, payload + length);
  FrameClients.push_back(client);
}

class NetSockets : public ::testing::Test {
 protected:
  // Takes a free loopback port for each test, so a game or another test on the same machine does
  // not get in the way. The port is passed on as text, the form the settings hold.
  void SetUp() override {
    BindLanguageSlots();
    ResetNetwork();
    Frames.clear();
    FrameClients.clear();
    port = FreePort();
    ASSERT_NE(port, 0);
    std::strcpy(CfgGameIP, "127.0.0.1");
    std::snprintf(CfgGamePort, sizeof CfgGamePort, "%u", port);
  }
  void TearDown() override {
    // The guests' ends belong to the fixture and not to the network, so ResetNetwork does not
    // stand in for closing them.
    for (NetSocket s : clients) NetCloseSocket(s);
    ResetNetwork();
    std::strcpy(CfgGameIP, "");
    std::strcpy(CfgGamePort, "63392");
  }
  // A client connected to the host's game port.
  NetSocket Join() {
    // Returns once connected, but the host knows nothing of the guest until a later NetPoll
    // accepts it, so tests follow this with PollUntilJoiners.
    NetSocket s = NetOpenTcp();
    EXPECT_EQ(NetConnect(s, Loopback(port)), 1);
    NetSelectEvents(s, NET_FD_READ | NET_FD_CLOSE);
    clients.push_back(s);
    return s;
  }
  // Polls until the joiners number n.
  bool PollUntilJoiners(int n) {
    // An accept or a close can reach the host some time after the guest acted, so one poll may be
    // too early and the polls are repeated until the count fits.
    return WaitUntil([&] {
      NetPoll(nullptr, Keep);
      return JoinerCount == n;
    });
  }
  static bool PeerClosed(NetSocket s) {
    uint8_t byte;
    // A receive of 0 bytes on TCP means the other end has closed. An open connection with nothing
    // waiting gives -1 instead, so the two cannot be confused.
    return WaitUntil([&] { return NetReceive(s, &byte, 1) == 0; }, 2000);
  }
  uint16_t port = 0;
  // Closed by TearDown. A test that closes one of these itself must also take it out of the list,
  // or it would be closed twice.
  std::vector<NetSocket> clients;
};

// Each user has its own entry in WinsockUsers, and the layer goes down when the last one lets go.
// The count of entries is itself no valid user, so acquiring it gives 0.
TEST_F(NetSockets, TheLayerStaysUpWhileAnyOfItsUsersHoldsIt) {
  EXPECT_FALSE(NetLayerStarted());
  ASSERT_EQ(WinsockAcquire(WSU_GAME), 1);
  ASSERT_EQ(WinsockAcquire(WSU_INSIM), 1);
  WinsockRelease(WSU_INSIM);
  EXPECT_TRUE(NetLayerStarted()) << "the game network still uses it";
  EXPECT_EQ(WinsockUsers[WSU_GAME], 1);
  EXPECT_EQ(WinsockUsers[WSU_INSIM], 0);
  WinsockRelease(WSU_GAME);
  EXPECT_FALSE(NetLayerStarted());
  EXPECT_EQ(WinsockAcquire(WINSOCK_USER_FLAGS), 0);
}

TEST_F(NetSockets, AHostListensWithTcpAndUdpOnTheGamePort) {
  // Starting a host advances the seed once: 1234 * 5 + 1 = 6171. The joiner counter starts from
  // its low byte, 6171 - 24 * 256 = 27.
  const int32_t seed = RandomSeed = 1234;
  ASSERT_EQ(NetInit(1, nullptr), 1);
  EXPECT_EQ(NetInitialised, 1);
  EXPECT_EQ(ServerSide, 1);
  EXPECT_EQ(RandomSeed, (seed * 5 + 1) & 0xFFFF);
  EXPECT_EQ(JoinerIdCounter, static_cast<uint8_t>(RandomSeed));
  EXPECT_EQ(NetInit(1, nullptr), 1) << "already up";
  NetAddress tcp{}, udp{};
  ASSERT_EQ(NetLocalAddress(ListenSocket, &tcp), 1);
  ASSERT_EQ(NetLocalAddress(UdpSocket, &udp), 1);
  EXPECT_EQ(tcp.port, port);
  EXPECT_EQ(udp.port, port);
  EXPECT_EQ(tcp.address, 0x7F000001u);

  // A datagram to the game port is read by the poll.
  NetSocket sender = NetOpenUdp();
  ASSERT_EQ(NetSendTo(sender, GameTag, GAME_TAG_SIZE, Loopback(port)), GAME_TAG_SIZE);
  Sleep(10);
  NetPoll(nullptr, Keep);
  NetEvents events;
  // Asks the socket directly for its pending events. A read event still set here would mean that
  // the poll had left the datagram waiting.
  ASSERT_EQ(NetEnumEvents(UdpSocket, &events), 1);
  EXPECT_EQ(events.events & NET_FD_READ, 0) << "the datagram was taken";
  NetCloseSocket(sender);

  CloseNetwork();
  EXPECT_EQ(ListenSocket, NO_SOCKET);
  EXPECT_EQ(UdpSocket, NO_SOCKET);
  EXPECT_EQ(NetInitialised, 0);
  // With no address set the host listens on every address.
  std::strcpy(CfgGameIP, "");
  ASSERT_EQ(NetInit(1, nullptr), 1);
  ASSERT_EQ(NetLocalAddress(ListenSocket, &tcp), 1);
  EXPECT_EQ(tcp.address, 0u);
}

// A failed bind must leave neither socket open, whichever half failed. The same text goes to a
// dialog when a screen is passed and to a message line when it is null.
TEST_F(NetSockets, APortInUseFailsTheBindOnTheScreenOrAsALine) {
  Listener blocker;
  std::snprintf(CfgGamePort, sizeof CfgGamePort, "%u", blocker.port);
  EXPECT_EQ(NetInit(1, nullptr), 0);
  EXPECT_EQ(NetInitialised, 0);
  EXPECT_EQ(ListenSocket, NO_SOCKET);
  EXPECT_EQ(UdpSocket, NO_SOCKET);
  EXPECT_TRUE(Shown(TXT_3n_ssbindfl));

  dialog_test::ResetInterface();
  dialog_test::HostScreen host{};
  InitScreen(&host.head, nullptr, dialog_test::HostUpdate, nullptr);
  EXPECT_EQ(NetInit(1, &host.head), 0);
  EXPECT_STREQ(LastDialogMessage(), TXT_3n_ssbindfl);
  ASSERT_NE(host.head.child, nullptr);
  // Enter answers the dialog, and the frame after it lets the screen take the closed dialog away.
  dialog_test::Key(13);
  dialog_test::Frame(&host.head);
  EXPECT_EQ(host.head.child, nullptr);
  dialog_test::EndInterface();

  // The UDP half fails on its own when only the datagram port is taken.
  const uint16_t other = FreePort();
  NetSocket udp = NetOpenUdp();
  ASSERT_EQ(NetBind(udp, Loopback(other)), 1);
  std::snprintf(CfgGamePort, sizeof CfgGamePort, "%u", other);
  EXPECT_EQ(NetInit(1, nullptr), 0);
  EXPECT_TRUE(Shown(TXT_3n_subindfl));
  // The TCP port was free here, so this checks that the working half is not kept when the other
  // one fails.
  EXPECT_EQ(ListenSocket, NO_SOCKET);
  NetCloseSocket(udp);
}

TEST_F(NetSockets, AGuestHasNoServerSockets) {
  // The 0 does not mean failure for a guest: it has no server sockets to report, and
  // NetInitialised tells that the network is up.
  EXPECT_EQ(NetInit(0, nullptr), 0);
  EXPECT_EQ(NetInitialised, 1);
  EXPECT_EQ(ServerSide, 0);
  EXPECT_EQ(ListenSocket, NO_SOCKET);
  CloseNetwork();
  // Closing puts the side back to host, so code that runs between sessions does not see a leftover
  // guest state.
  EXPECT_EQ(ServerSide, 1);
}

TEST_F(NetSockets, SixJoinersAreTakenAndASeventhIsClosedAtOnce) {
  ASSERT_EQ(NetInit(1, nullptr), 1);
  NetworkDebug = 1;
  GameClockMs = 500;
  for (int k = 1; k <= 6; ++k) {
    Join();
    ASSERT_TRUE(PollUntilJoiners(k));
  }
  for (int k = 0; k < 6; ++k) {
    // A joiner is not a client yet. It has no client index until it is let in, and its time stamp
    // is the game clock at the accept, from which its timeout runs.
    EXPECT_EQ(Joiners[k].clientIndex, -1);
    EXPECT_EQ(Joiners[k].joinerPhase, 1);
    EXPECT_EQ(Joiners[k].timeStamp, 500);
    EXPECT_STREQ(Joiners[k].ipText, "127.0.0.1");
    EXPECT_NE(Joiners[k].receiveBuffer, nullptr);
  }
  const NetSocket seventh = Join();
  ASSERT_TRUE(WaitUntil([&] {
    NetPoll(nullptr, Keep);
    return Shown(TXT_3n_toomnyjn);
  }));
  EXPECT_TRUE(PeerClosed(seventh));
  EXPECT_EQ(JoinerCount, 6);
  uint8_t byte;
  for (int k = 0; k < 6; ++k) {
    // -1 means open with nothing to read, so turning the seventh away did not touch the six before
    // it.
    EXPECT_EQ(NetReceive(clients[k], &byte, 1), -1) << "joiner " << k << " is still connected";
    EXPECT_NE(Joiners[k].socket, NO_SOCKET);
  }
}

TEST_F(NetSockets, AJoinerLeavingTheMiddleIsReplacedByTheLastWhichIsExaminedAtOnce) {
  ASSERT_EQ(NetInit(1, nullptr), 1);
  for (int k = 1; k <= 3; ++k) {
    Join();
    ASSERT_TRUE(PollUntilJoiners(k));
  }
  const NetAddress first = Joiners[0].tcpPeer;
  // The middle one's guest hangs up; the last one was refused long ago.
  NetCloseSocket(clients[1]);
  // Already closed above, so it is taken out before TearDown closes the rest.
  clients.erase(clients.begin() + 1);
  // Makes the last joiner 2001 ms old in phase 2, overdue as soon as it is examined, while the
  // first one gets a fresh stamp and must survive.
  Joiners[2].joinerPhase = 2;
  Joiners[2].timeStamp = 0;
  GameClockMs = 2001;
  Joiners[0].timeStamp = 2001;
  ASSERT_TRUE(WaitUntil([&] {
    NetPoll(nullptr, Keep);
    // Stops at the first drop instead of waiting for 1. If the moved joiner were skipped until the
    // next frame, the count would be 2 here and the check below would fail.
    return JoinerCount < 3;
  }));
  EXPECT_EQ(JoinerCount, 1) << "the last joiner, moved into the freed place, timed out in the same frame";
  EXPECT_TRUE(SameNetAddress(Joiners[0].tcpPeer, first));
  EXPECT_EQ(Joiners[1].socket, NO_SOCKET);
  EXPECT_EQ(Joiners[1].receiveBuffer, nullptr);

  // Joiners time out by phase: waiting 6000 ms ("New guest timed out").
  GameClockMs = 2001 + 6000;
  // Exactly 6000 ms is still in time; the joiner goes at 6001.
  NetPoll(nullptr, Keep);
  EXPECT_EQ(JoinerCount, 1);
  GameClockMs = 2001 + 6001;
  NetPoll(nullptr, Keep);
  EXPECT_EQ(JoinerCount, 0);
  EXPECT_TRUE(Shown(TXT_3n_newgsttm));
}

TEST_F(NetSockets, DataSentBeforeACloseIsDeliveredBeforeTheConnectionFails) {
  const Pair p = ConnectedPair();
  AddConnection(p.ours, 3);
  // Two frames in one send, each led by a length that does not count itself: 2 for the first
  // payload and 3 for the second.
  const uint8_t stream[] = {2, CH_INDIVIDUAL, 1, 3, CH_INDIVIDUAL, 2, 2};
  ASSERT_EQ(NetSend(p.peer, stream, sizeof stream), static_cast<int>(sizeof stream));
  NetCloseSocket(p.peer);
  // Gives both the data and the close time to arrive, so a poll finds them together, which is the
  // case under test.
  Sleep(10);
  ASSERT_TRUE(WaitUntil([&] {
    NetPoll(nullptr, Keep);
    return NetConnections[0].fatal != 0;
  }));
  ASSERT_EQ(Frames.size(), 2u) << "the refusal or bye before a close is not lost";
  EXPECT_EQ(Frames[0], (std::vector<uint8_t>{CH_INDIVIDUAL, 1}));
  EXPECT_EQ(Frames[1], (std::vector<uint8_t>{CH_INDIVIDUAL, 2, 2}));
  EXPECT_EQ(FrameClients[0], 3);
  EXPECT_EQ(NetConnections[0].socket, NO_SOCKET);
}

// Removes the connection whose frame it reads, the first time only.
int RemovedAt = -1;
void RemoveOwnConnection(int client, int length, const uint8_t* payload) {
  Keep(client, length, payload);
  // Without this condition the second connection would be removed as well when its own frame is
  // read, and the test could not show that it survived the move.
  if (RemovedAt < 0) {
    RemovedAt = client;
    RemoveGuestConnection(FindClientConnection(client));
  }
}

// After the handler returns, the connection's place may hold another one, or its buffer may be
// gone, so the reader must check before taking the next frame. Here 10 is delivered, 11 and 12 are
// dropped, and client 2 moves from place 1 to place 0 and still delivers its 20.
TEST_F(NetSockets, AHandlerThatRemovesItsOwnConnectionStopsTheReadingOfItsBuffer) {
  const Pair a = ConnectedPair(), b = ConnectedPair();
  clients.push_back(a.peer);
  clients.push_back(b.peer);
  AddConnection(a.ours, 1);
  AddConnection(b.ours, 2);
  const uint8_t three[] = {1, 10, 1, 11, 1, 12};
  const uint8_t one[] = {1, 20};
  ASSERT_EQ(NetSend(a.peer, three, sizeof three), 6);
  ASSERT_EQ(NetSend(b.peer, one, sizeof one), 2);
  Sleep(10);
  RemovedAt = -1;
  // One poll only, so the frame from client 2 can have come only from the same pass that removed
  // client 1.
  NetPoll(nullptr, RemoveOwnConnection);
  EXPECT_EQ(RemovedAt, 1);
  EXPECT_TRUE(Shown(TXT_3n_avoidbuf));
  EXPECT_EQ(NetConnectionCount.load(), 1);
  // The rest of that receive was dropped; the connection that moved into
  // the freed place was read in the same frame.
  ASSERT_EQ(Frames.size(), 2u);
  EXPECT_EQ(Frames[0], std::vector<uint8_t>{10});
  EXPECT_EQ(Frames[1], std::vector<uint8_t>{20});
  EXPECT_EQ(FrameClients[1], 2);
  EXPECT_EQ(NetConnections[0].clientIndex, 2);
  EXPECT_EQ(NetConnections[1].socket, NO_SOCKET);
  EXPECT_EQ(NetConnections[1].receiveBuffer, nullptr);
  EXPECT_TRUE(PeerClosed(a.peer));
}

TEST_F(NetSockets, AnAcceptedJoinNotCompletedIn12000MsIsDropped) {
  const Pair p = ConnectedPair();
  clients.push_back(p.peer);
  // The wait is counted from this stamp: at 13000 exactly 12000 ms have passed and the connection
  // stays, at 13001 it is dropped and JoinerState goes back to JS_NONE.
  AddConnection(p.ours, 1).timeStamp = 1000;
  JoinerState = JS_ACCEPTED;
  GameClockMs = 13000;
  NetPoll(nullptr, Keep);
  EXPECT_EQ(NetConnectionCount.load(), 1);
  GameClockMs = 13001;
  NetPoll(nullptr, Keep);
  EXPECT_EQ(NetConnectionCount.load(), 0);
  EXPECT_EQ(JoinerState, JS_NONE);
  EXPECT_TRUE(PeerClosed(p.peer));
}

TEST_F(NetSockets, AGuestKeepsItsUdpPathOpenOnceTheHostAnswered) {
  // The host's game port, played by a plain datagram socket.
  NetSocket host = NetOpenUdp();
  ASSERT_EQ(NetBind(host, Loopback(port)), 1);
  NetSelectEvents(host, NET_FD_READ);
  ASSERT_EQ(NetInit(0, nullptr), 0);
  ASSERT_EQ(UDPConnect("127.0.0.1", CfgGamePort), 1);
  const uint8_t hello[GAME_TAG_SIZE] = {'Z', 'O', 'V', 0};
  SendUdpToHost(hello, sizeof hello);
  uint8_t datagram[64];
  NetAddress guest{};
  // Also fills in the guest's address, which the answer further down needs, since the guest did
  // not choose a fixed port here.
  ASSERT_TRUE(WaitUntil([&] { return NetReceiveFrom(host, datagram, sizeof datagram, &guest) == GAME_TAG_SIZE; }));
  GameClockMs = 5000;
  NetPoll(nullptr, Keep);
  EXPECT_EQ(NetReceiveFrom(host, datagram, sizeof datagram, nullptr), -1) << "no keep-alive before the answer";

  // Sets the start of the keep-alive interval by hand, so the limit can be tested to the
  // millisecond: nothing at 7000, a datagram at 7001.
  LastUdpSendMs = 5000;
  // The guest counts its hello as answered once this tag arrives, and only then does the poll send
  // keep-alives.
  ASSERT_EQ(NetSendTo(host, hello, sizeof hello, guest), GAME_TAG_SIZE);
  ASSERT_TRUE(WaitUntil([&] {
    NetPoll(nullptr, Keep);
    return UdpHelloAnswered != 0;
  }));
  GameClockMs = 7000;
  NetPoll(nullptr, Keep);
  Sleep(10);
  EXPECT_EQ(NetReceiveFrom(host, datagram, sizeof datagram, nullptr), -1) << "2000 ms are not more than 2000";
  GameClockMs = 7001;
  NetPoll(nullptr, Keep);
  // On a datagram socket 0 is the length of an empty datagram and not a closed connection, while
  // -1 means that nothing came.
  EXPECT_TRUE(WaitUntil([&] { return NetReceiveFrom(host, datagram, sizeof datagram, nullptr) == 0; }))
      << "a datagram of zero bytes";
  EXPECT_EQ(LastUdpSendMs, 7001);
  // The clock has not moved since the last send, so a second poll must stay silent. Without the
  // new stamp in LastUdpSendMs each poll would send again.
  NetPoll(nullptr, Keep);
  Sleep(10);
  EXPECT_EQ(NetReceiveFrom(host, datagram, sizeof datagram, nullptr), -1);

  // The host's port closes: the refusals of later datagrams are no data
  // and no error, and the socket stays.
  NetCloseSocket(host);
  // Repeated because a refusal comes back after the send that caused it and shows up in a later
  // call on the socket.
  for (int k = 0; k < 3; ++k) {
    SendUdpToHost(hello, sizeof hello);
    Sleep(10);
    NetPoll(nullptr, Keep);
  }
  EXPECT_NE(UdpSocket, NO_SOCKET);
}

TEST_F(NetSockets, ClosingTheNetworkClosesItsJoinersAndAFailedPollOfTheListenerClosesIt) {
  ASSERT_EQ(NetInit(1, nullptr), 1);
  const NetSocket guest = Join();
  ASSERT_TRUE(PollUntilJoiners(1));
  CloseNetwork();
  EXPECT_EQ(JoinerCount, 0) << "no joiner of this session is polled by the next";
  EXPECT_EQ(Joiners[0].socket, NO_SOCKET);
  EXPECT_TRUE(PeerClosed(guest));

  ASSERT_EQ(NetInit(1, nullptr), 1);
  // Asking a closed socket for its events fails, and the poll answers that by closing the whole
  // network, the UDP socket included, instead of running on with half of it.
  NetCloseSocket(ListenSocket);  // the socket is gone under the network's feet
  NetPoll(nullptr, Keep);
  EXPECT_TRUE(Shown(TXT_3n_enumevnt));
  EXPECT_EQ(NetInitialised, 0);
  EXPECT_EQ(ListenSocket, NO_SOCKET);
  EXPECT_EQ(UdpSocket, NO_SOCKET);
}

TEST_F(NetSockets, UdpConnectTellsWhatFailed) {
  // Names under .example are reserved and do not resolve, so this fails at the address. The call
  // must then leave no socket behind.
  EXPECT_EQ(UDPConnect("host.example", "63392"), 0);
  EXPECT_TRUE(Shown(TXT_3n_ucconnfl));
  EXPECT_EQ(UdpSocket, NO_SOCKET);
}

}  // namespace
