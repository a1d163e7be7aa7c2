// A new guest's packets on the host while it enters a running session:
// a row of packets ([length][packet], the length 0 ends the row) read by
// the host's reader of the newcomer's packets. The host has one guest
// (UCID 11) and the newcomer as its newest connection; the first byte
// chooses how far the entry went, whether the track changes, whether a
// client is leaving and whether the newcomer has a master user name. The
// records have no sockets, so what would go to the newcomer fails as a
// send to a closed socket does.
#include <cstring>

#include "base/game_clock.h"
#include "base/language.h"
#include "fuzz/fuzz_support.h"
#include "net/busy_refusal.h"
#include "net/client_connections.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/join_handshake.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/new_guest.h"
#include "race/game_state.h"
#include "race/race.h"
#include "ui/message_list.h"

namespace {

void ResetHost(uint8_t choice) {
  ClearMessages();
  ResetFrameBundles();
  GameClockMs = 1000;
  InMultiplayer = 1;
  ServerSide = 1;
  MprPlayback = 0;
  GameState = GAME_IDLE;
  PlayerConnecting = 0;
  TrackChanging = (choice & 4) ? 1 : 0;
  const int32_t states[4] = {JS_ACCEPTED, JS_GUEST_LIST, JS_PROTECTED, JS_NONE};
  JoinerState = states[choice & 3];
  ConnectionCount = 2;
  OwnConnection = 0;
  for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
  std::strcpy(ClientInfo[0].nameAndPlate, "Host");
  std::strcpy(ClientInfo[1].nameAndPlate, "Guest");
  ClientInfo[1].UCID = 11;
  if (choice & 8) ClientInfo[1].bundles.leaving = 1;
  for (int i = 0; i < 2; ++i) {
    NetConnections[i].Init();
    NetConnections[i].joined = 1;
    std::strcpy(NetConnections[i].ipText, "10.0.0.2");
  }
  NetConnections[0].clientIndex = 1;
  NetConnections[1].clientIndex = ConnectionCount;  // the newcomer: no client record yet
  if (choice & 16) std::memcpy(NetConnections[1].userName, "NewcomerWithALongUserName", 24);  // not terminated
  NetConnectionCount.store(2);
}

void CloseHost() {
  for (NetConnection& c : NetConnections) {
    c.Close(1);
    ClearConnection(&c);
  }
  NetConnectionCount.store(0);
  JoinerState = JS_NONE;
  ResetFrameBundles();
  ClearMessages();
  InMultiplayer = 0;
  ConnectionCount = 1;
  TrackChanging = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (EnterFuzzFolder(), BindLanguageSlots(), true);
  (void)ready;
  if (size < 1) return 0;
  ResetHost(data[0]);
  CurrentRace = new Race;
  for (size_t at = 1; at < size;) {
    const size_t length = data[at++];
    if (length == 0 || length > size - at) break;
    ReadNewPlayerPacket(static_cast<int>(length), data + at);
    at += length;
  }
  delete CurrentRace;
  CurrentRace = nullptr;
  CloseHost();
  return 0;
}
