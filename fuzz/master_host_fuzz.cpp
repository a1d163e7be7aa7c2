// The master server's stream to a host on its host link: cut into frames
// in pieces of the sizes the input chooses and read by the host link's
// reader of a frame by length. The first byte chooses the sizes of the
// pieces, the second whether the host is dedicated and whether a race
// runs. The host has two guests; what it sends to the master is dropped, and its
// guests' records have no sockets, so what would go to them fails as a
// send to a closed socket does.
#include <cstring>

#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "base/program_mode.h"
#include "fuzz/fuzz_support.h"
#include "gfx/palette.h"
#include "net/auth_joiners.h"
#include "net/busy_refusal.h"
#include "net/frame_bundle.h"
#include "net/host_commands.h"
#include "net/individual_packets.h"
#include "net/master_host_link.h"
#include "net/master_link.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/packet_to_master_report.h"
#include "net/tcp_frames.h"
#include "race/game_state.h"
#include "race/race.h"
#include "ui/message_list.h"

namespace {

void DropFrame(const uint8_t*, int) {}

void ResetHost(uint8_t choice) {
  ClearMessages();
  ResetMasterConnection();
  ResetFrameBundles();
  GameClockMs = 1000;
  RandomSeed = 77;
  InMultiplayer = 1;
  ServerSide = 1;
  MprPlayback = 0;
  GameState = (choice & 2) ? GAME_RACE : GAME_IDLE;
  ProgramMode = (choice & 1) ? MODE_DEDICATED : MODE_NORMAL;
  CfgConnToMaster = 1;
  CfgMaxConns = 8;
  CfgGamePass[0] = 0;
  ConnectionCount = 3;
  OwnConnection = 0;
  for (IPClientInfo& c : ClientInfo) c = IPClientInfo{};
  std::strcpy(ClientInfo[0].nameAndPlate, "Host");
  std::strcpy(ClientInfo[1].nameAndPlate, "Guest");
  std::strcpy(ClientInfo[2].nameAndPlate, "Other");
  ClientInfo[1].UCID = 11;
  ClientInfo[2].UCID = 12;
  std::memset(ClientMasterUserIds, 0, sizeof ClientMasterUserIds);
  ClientMasterUserIds[0] = 500;
  ClientMasterUserIds[1] = 501;
  ClientMasterUserIds[2] = 502;
  for (int i = 0; i < 2; ++i) {
    NetConnections[i].Init();
    NetConnections[i].clientIndex = i + 1;
    NetConnections[i].joined = 1;
  }
  NetConnectionCount.store(2);
  OwnMasterUserId.store(500);
  MasterReconnectAttempts = 0;
  NextMasterReconnectMs = 0;
  MasterClosedByHand = 0;
  LastMasterReceiveMs = 0;
  MasterKeepAliveSent = 0;
  PendingHostAction = 0;
  TrackChanging = PlayerConnecting = 0;
  ClearAuthJoiners();
  MasterFrameSender = DropFrame;
}

void CloseHost() {
  MasterFrameSender = nullptr;
  ResetMasterConnection();
  for (NetConnection& c : NetConnections) {
    c.Close(1);
    ClearConnection(&c);
  }
  NetConnectionCount.store(0);
  ClearAuthJoiners();
  ResetFrameBundles();
  ClearMessages();
  InMultiplayer = 0;
  ConnectionCount = 1;
  GameState = GAME_IDLE;
  ProgramMode = MODE_NORMAL;
  PendingHostAction = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (EnterFuzzFolder(), BindLanguageSlots(), BuildCrcTable(), SetupPalette(), true);
  (void)ready;
  if (size < 2) return 0;
  const int piece = 1 + data[0];  // 1 to 256 bytes at a time
  const uint8_t choice = data[1];
  data += 2;
  size -= 2;
  ResetHost(choice);
  CurrentRace = new Race;
  ReceiveBuffer* buffer = new ReceiveBuffer{};
  for (size_t at = 0; at < size; at += static_cast<size_t>(piece)) {
    const int n = static_cast<int>(size - at < static_cast<size_t>(piece) ? size - at : piece);
    if (ReceiveFrames(buffer, 0, data + at, n, ReadMasterPacket) != RF_OK) break;
  }
  delete buffer;
  delete CurrentRace;
  CurrentRace = nullptr;
  CloseHost();
  return 0;
}
