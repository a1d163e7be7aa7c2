// The bytes of a game connection's TCP stream: cut into frames in pieces
// of the sizes the input chooses and read by the connection's frame
// reader, on the host (frames from a guest, forwarded to the others) or on
// a guest (frames from the host). The first byte chooses the side and the
// guests, the second the sizes of the pieces; the records have no sockets,
// so what they would send fails as a send to a closed socket does.
#include <cstring>

#include "base/game_clock.h"
#include "base/language.h"
#include "fuzz/fuzz_support.h"
#include "net/frame_bundle.h"
#include "net/frame_dispatch.h"
#include "net/individual_packets.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/tcp_frames.h"
#include "race/game_state.h"
#include "race/race.h"
#include "ui/message_list.h"

namespace {

void ResetGame(bool host, int clients) {
  ClearMessages();
  GameClockMs = 0;
  GameState = GAME_IDLE;
  InMultiplayer = 1;
  ServerSide = host ? 1 : 0;
  MprPlayback = 0;
  ConnectionCount = clients;
  OwnConnection = host ? 0 : 1;
  std::memset(ClientInfo, 0, sizeof ClientInfo);
  for (int i = 0; i < clients; ++i) ClientInfo[i].UCID = static_cast<uint8_t>(i == 0 ? 0 : 10 + i);
  ResetFrameBundles();
}

// The records a side reads from: the host one per guest, a guest the host's.
int OpenConnections(bool host, int clients) {
  const int count = host ? clients - 1 : 1;
  for (int i = 0; i < count; ++i) {
    NetConnection& c = NetConnections[i];
    c.Init();
    c.clientIndex = host ? i + 1 : 0;
    c.joined = 1;
  }
  NetConnectionCount.store(count);
  return count;
}

void CloseConnections() {
  for (NetConnection& c : NetConnections) {
    c.Close(1);
    ClearConnection(&c);
  }
  NetConnectionCount.store(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (EnterFuzzFolder(), BindLanguageSlots(), true);
  (void)ready;
  if (size < 2) return 0;
  const bool host = data[0] & 1;
  const int clients = 2 + ((data[0] >> 1) & 3);  // 2 to 5
  const int piece = 1 + data[1];                  // 1 to 256 bytes at a time
  data += 2;
  size -= 2;
  ResetGame(host, clients);
  CurrentRace = new Race;
  const int count = OpenConnections(host, clients);
  // The stream goes to the connections in turn, a piece at a time.
  int turn = 0;
  for (size_t at = 0; at < size; at += static_cast<size_t>(piece), turn = (turn + 1) % count) {
    NetConnection& c = NetConnections[turn];
    if (!c.receiveBuffer) continue;  // closed by what it read
    const int n = static_cast<int>(size - at < static_cast<size_t>(piece) ? size - at : piece);
    if (ReceiveFrames(c.receiveBuffer, c.clientIndex, data + at, n, ReadConnectionFrame) == RF_STREAM_ERROR)
      c.Close(1);
  }
  CloseConnections();
  delete CurrentRace;
  CurrentRace = nullptr;
  ResetFrameBundles();
  ClearMessages();
  InMultiplayer = 0;
  return 0;
}
