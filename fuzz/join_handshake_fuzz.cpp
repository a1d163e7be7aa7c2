// A joiner's stream to the host in the join handshake: cut into frames in
// pieces of the sizes the input chooses and read by the host's handshake
// reader, for one joiner on a real loopback connection (so that the host's
// replies go out and the handshake moves on). When the host has sent its
// OK, the joiner's UDP hello arrives from the joiner's own address and the
// game-data check goes out; an accepted joiner becomes a guest connection.
// The first byte chooses the pieces, the second the host's settings: a game
// password ("word"), an administrator password ("boss"), the master server
// (with a link or without), a dedicated host, a guest with the user name
// "Taken" already on, a running race.
#include <cstdlib>
#include <cstring>

#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "base/program_mode.h"
#include "fuzz/fuzz_support.h"
#include "net/auth_joiners.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/join_handshake.h"
#include "net/master_link.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/packet_to_master_report.h"
#include "net/position_receive.h"
#include "net/tcp_frames.h"
#include "platform/net.h"
#include "race/game_state.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "ui/message_list.h"

namespace {

void DropFrame(const uint8_t*, int) {}

NetSocket Listener = NO_SOCKET;
NetAddress ListenerAddress{};

void OpenListener() {
  if (!NetStartup()) std::abort();
  Listener = NetOpenTcp();
  NetAddress loopback{};
  if (Listener == NO_SOCKET || !NetAddressFromText("127.0.0.1", 0, &loopback) || !NetBind(Listener, loopback) ||
      !NetListen(Listener, 4) || !NetLocalAddress(Listener, &ListenerAddress))
    std::abort();
}

// A connection to the listener, accepted as the only joiner; the
// connecting end is returned, to be closed after the input.
NetSocket ConnectJoiner() {
  const NetSocket guest = NetOpenTcp();
  if (guest == NO_SOCKET || !NetConnect(guest, ListenerAddress)) std::abort();
  NetAddress peer{};
  NetSocket accepted = NO_SOCKET;
  for (int tries = 0; accepted == NO_SOCKET && tries < 1000; ++tries) accepted = NetAccept(Listener, &peer);
  if (accepted == NO_SOCKET) std::abort();
  Joiners[0].InitAccepted(accepted, peer);
  Joiners[0].timeStamp = GameClockMs;
  JoinerCount = 1;
  return guest;
}

void ResetHost(uint8_t choice) {
  ClearMessages();
  ResetFrameBundles();
  ClearAuthJoiners();
  GameClockMs = 1000;
  RandomSeed = 77;
  JoinerState = JS_NONE;
  JoinerIdCounter = 1;
  InMultiplayer = 1;
  ServerSide = 1;
  MprPlayback = 0;
  PlayerConnecting = 0;
  TrackChanging = 0;
  WorldLoadingFlag = 0;
  std::strcpy(CfgGamePass, (choice & 1) ? "word" : "");
  std::strcpy(CfgGameAdmin, (choice & 2) ? "boss" : "");
  CfgServerPass[0] = 0;
  CfgConnToMaster = (choice & 4) ? 1 : 0;
  MasterFrameSender = (choice & 8) ? DropFrame : nullptr;
  ProgramMode = (choice & 16) ? MODE_DEDICATED : MODE_NORMAL;
  GameState = (choice & 64) ? GAME_RACE : GAME_IDLE;
  CfgMaxConns = 5;
  std::strcpy(CfgGameName, "Evening Laps");
  std::strcpy(SelectedTrack, "HV1");
  ConnectionCount = (choice & 32) ? 2 : 1;
  OwnConnection = 0;
  for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
  std::strcpy(ClientInfo[0].nameAndPlate, "Host");
  std::strcpy(ClientInfo[1].nameAndPlate, "Guest");
  std::strcpy(ClientInfo[1].userName, "Taken");
  ClientInfo[1].UCID = 11;
  NetConnectionCount.store(0);
}

void CloseAll(NetSocket guest) {
  for (NetConnection& c : Joiners) {
    c.Close(1);
    ClearConnection(&c);
  }
  JoinerCount = 0;
  for (NetConnection& c : NetConnections) {
    c.Close(1);
    ClearConnection(&c);
  }
  NetConnectionCount.store(0);
  NetCloseSocket(guest);
  MasterFrameSender = nullptr;
  JoinerState = JS_NONE;
  ClearAuthJoiners();
  ResetFrameBundles();
  ClearMessages();
  InMultiplayer = 0;
  ConnectionCount = 1;
  GameState = GAME_IDLE;
  ProgramMode = MODE_NORMAL;
  CfgConnToMaster = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (EnterFuzzFolder(), BindLanguageSlots(), BuildCrcTable(), OpenListener(), true);
  (void)ready;
  if (size < 2) return 0;
  const int piece = 1 + data[0];  // 1 to 256 bytes at a time
  const uint8_t choice = data[1];
  data += 2;
  size -= 2;
  ResetHost(choice);
  CurrentRace = new Race;
  const NetSocket guest = ConnectJoiner();
  for (size_t at = 0; at < size; at += static_cast<size_t>(piece)) {
    NetConnection& j = Joiners[0];
    if (j.socket == NO_SOCKET || !j.receiveBuffer) break;  // closed, refused or accepted
    const int n = static_cast<int>(size - at < static_cast<size_t>(piece) ? size - at : piece);
    if (ReceiveFrames(j.receiveBuffer, 0, data + at, n, GuestHandshake) != RF_OK) break;
    if (JoinerState == JS_OK_SENT && j.socket != NO_SOCKET && j.handshakeStep == 1)
      ReceiveJoinerHello(GameTag, GAME_TAG_SIZE, j.tcpPeer);
    GameClockMs += 100;
    CheckJoinerTimeOut(0);
  }
  delete CurrentRace;
  CurrentRace = nullptr;
  CloseAll(guest);
  return 0;
}
