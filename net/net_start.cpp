/*
 * Brings the game network up and down around one flag, NetInitialised. NetInit takes the game's
 * share of the socket layer, clears the connection tables and, for a host, opens both server
 * sockets through SetupServerSocket; a guest's UDP socket comes from UDPConnect. CloseNetwork ends
 * the session but keeps the game's mark on the layer, which ShutdownNetwork gives back as its last
 * step. NetConnections is cleared and closed under ConnectLock.
 */
#include "net/net_start.h"

#include <cstdlib>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language.h"
#include "base/program_mode.h"
#include "net/connect_threads.h"
#include "net/host_settings.h"
#include "net/join_handshake.h"
#include "net/master_announce.h"
#include "net/master_link.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"

uint8_t WinsockUsers[WINSOCK_USER_FLAGS] = {};

namespace {

constexpr int LISTEN_BACKLOG = 5;
constexpr int SHUTDOWN_WAIT_MS = 500;  // for connect threads at program end

bool AnyUser() {
  for (uint8_t flag : WinsockUsers)
    if (flag) return true;
  return false;
}

void ShowFailure(Screen* screen, const char* text) {
  if (screen)
    ShowMessage(screen, text);
  else
    AddErrorMessage(text);
}

// NO_SOCKET in both makes NetPoll pass over them.
void CloseServerSockets() {
  NetCloseSocket(ListenSocket);
  ListenSocket = NO_SOCKET;
  NetCloseSocket(UdpSocket);
  UdpSocket = NO_SOCKET;
}

// Returns 0 so that a failed step of SetupServerSocket can leave in one statement; both sockets
// go, whichever step failed.
int FailServer(Screen* screen, const char* text) {
  ShowFailure(screen, text);
  CloseServerSockets();
  return 0;
}

}  // namespace

int WinsockAcquire(int user) {
  if (user < 0 || user >= WINSOCK_USER_FLAGS) return 0;
  // Another user's mark means the layer already runs: with WSU_OUTSIM set, the game only adds its
  // own flag.
  if (!AnyUser() && !NetStartup()) {
    NetCleanup();
    return 0;
  }
  // A flag, not a count: a user that acquires twice is still gone after one release.
  WinsockUsers[user] = 1;
  return 1;
}

void WinsockRelease(int user) {
  if (user < 0 || user >= WINSOCK_USER_FLAGS) return;
  WinsockUsers[user] = 0;
  if (!AnyUser()) NetCleanup();
}

int NetInit(int openServer, Screen* screen) {
  if (NetInitialised) return 1;
  if (!WinsockAcquire(WSU_GAME)) {
    ShowFailure(screen, TXT_3n_wsastart);
    return 0;
  }
  ClearConnectSlots();
  EnterCriticalSection(&ConnectLock);
  for (NetConnection& c : NetConnections) ClearConnection(&c);
  NetConnectionCount.store(0, std::memory_order_release);
  LeaveCriticalSection(&ConnectLock);
  // The first joiner id is the seed's low byte, with 1 in place of 0: a seed of 51 gives 51 * 5 +
  // 1 = 256, whose low byte is 0, so the counter starts at 1.
  RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
  JoinerIdCounter = static_cast<uint8_t>(RandomSeed) ? static_cast<uint8_t>(RandomSeed) : 1;
  // A master link that a worker thread still owns is left to it.
  if (!MasterWorkerRunning()) ResetMasterConnection();
  ServerSide = 1;
  JoinerState = JS_NONE;
  if (openServer) {
    // On failure NetInitialised stays 0, so a later call tries again. CloseNetwork would do
    // nothing in that state, which is why the master link is closed here. The layer stays marked
    // for the game.
    if (!SetupServerSocket(screen)) {
      if (ProgramMode >= MODE_NOGFX && screen) ShowMessage(screen, TXT_3n_errorwrd);
      if (!MasterWorkerRunning()) CloseMasterLink();
      return 0;
    }
  } else {
    ServerSide = 0;
  }
  UdpHelloAnswered = 0;
  LastUdpSendMs = 0;
  NetInitialised = 1;
  // A guest's successful start gives 0 as well; NetInitialised tells it from a failure.
  return openServer ? 1 : 0;
}

int SetupServerSocket(Screen* screen) {
  const uint16_t port = static_cast<uint16_t>(GetGamePort());
  NetAddress address = NetAnyAddress(port);
  const bool addressGiven = CfgGameIP[0] != 0;
  // An unreadable address is only noted here and reported below as a failed bind. An empty setting
  // keeps the any-address made above.
  const bool addressRead = !addressGiven || NetAddressFromText(CfgGameIP, port, &address);

  ListenSocket = NetOpenTcp();
  if (ListenSocket == NO_SOCKET) return FailServer(screen, TXT_3n_sssocket);
  // Has to come before the bind to have an effect on it.
  NetAllowAddressReuse(ListenSocket);
  if (!addressRead || !NetBind(ListenSocket, address)) return FailServer(screen, TXT_3n_ssbindfl);
  if (!NetListen(ListenSocket, LISTEN_BACKLOG)) return FailServer(screen, TXT_3n_sslistfl);
  if (!NetSelectEvents(ListenSocket, NET_FD_ACCEPT | NET_FD_READ | NET_FD_CLOSE)) return FailServer(screen, TXT_3n_ssselect);

  UdpSocket = NetOpenUdp();
  if (UdpSocket == NO_SOCKET) return FailServer(screen, TXT_3n_susocket);
  if (!NetBind(UdpSocket, address)) return FailServer(screen, TXT_3n_subindfl);
  if (!NetSelectEvents(UdpSocket, NET_FD_READ | NET_FD_CLOSE)) return FailServer(screen, TXT_3n_suselect);
  return 1;
}

int UDPConnect(const char* addressText, const char* portText) {
  // A socket left from an earlier attempt is replaced.
  NetCloseSocket(UdpSocket);
  UdpSocket = NetOpenUdp();
  if (UdpSocket == NO_SOCKET) {
    AddErrorMessage(TXT_3n_ucsocket);
    return 0;
  }
  NetAddress host{};
  const char* failure = nullptr;
  // Connecting a UDP socket sends nothing; it fixes the peer, so a success does not show that the
  // host is there.
  if (!NetAddressFromText(addressText, static_cast<uint16_t>(ParseInt(portText)), &host) || !NetConnect(UdpSocket, host))
    failure = TXT_3n_ucconnfl;
  else if (!NetSelectEvents(UdpSocket, NET_FD_READ | NET_FD_CLOSE))
    failure = TXT_3n_ucselect;
  if (failure) {
    AddErrorMessage(failure);
    NetCloseSocket(UdpSocket);
    UdpSocket = NO_SOCKET;
    return 0;
  }
  return 1;
}

void CloseNetwork() {
  // Makes a second call harmless.
  if (!NetInitialised) return;
  CloseServerSockets();
  EnterCriticalSection(&ConnectLock);
  for (NetConnection& c : NetConnections) c.Close(1);
  LeaveCriticalSection(&ConnectLock);
  // The joiners' sockets close with the network, so that none of them is
  // polled again by the next session.
  for (int i = 0; i < JoinerCount && i < MAX_JOINERS; ++i) {
    Joiners[i].Close(1);
    ClearConnection(&Joiners[i]);
  }
  JoinerCount = 0;
  if (!MasterWorkerRunning()) CloseMasterLink();
  ServerSide = 1;
  JoinerState = JS_NONE;
  NetInitialised = 0;
}

void ShutdownNetwork() {
  // The order matters: the connect threads are told to stop before the tables are closed, and the
  // layer is released last because closing sockets still needs it.
  StopConnectThreads(SHUTDOWN_WAIT_MS);
  CloseNetwork();
  WinsockRelease(WSU_GAME);
}

int ParseInt(const char* text) {
  if (!text) return 0;
  // Reading stops at the first character that is no digit: "123abc" gives 123, and text without a
  // leading number gives 0.
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

int GetGamePort() { return ParseInt(CfgGamePort); }

void SetGameRules(int32_t allowedCars, int32_t hostFlags) {
  AllowedCars = allowedCars;
  HostFlags = hostFlags;
}
