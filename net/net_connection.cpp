/*
 * Sets up, closes and removes connection records, each of which holds a socket, a receive buffer
 * and a chain of queued frames. ClearConnection only overwrites a record, so whatever it holds
 * must be freed or moved first. Close does the freeing, and RemoveGuestConnection then closes the
 * gap in the table under ConnectLock.
 */
#include "net/net_connection.h"

#include <cstring>
#include <new>

#include "base/language.h"
#include "net/individual_packets.h"
#include "net/join_handshake.h"
#include "net/net_errors.h"
#include "net/network_debug.h"
#include "net/tcp_frames.h"
#include "ui/message_list.h"

NetConnection NetConnections[MAX_NET_CONNECTIONS];
std::atomic<int32_t> NetConnectionCount{0};
NetConnection Joiners[MAX_JOINERS];
int32_t JoinerCount = 0;
NetConnection MasterConnection;
NetSocket ListenSocket = NO_SOCKET;
NetSocket UdpSocket = NO_SOCKET;
int32_t NetInitialised = 0;
int32_t UdpHelloAnswered = 0;
int32_t LastUdpSendMs = 0;
uint8_t RecvScratch[RECV_SCRATCH_SIZE];
CriticalSection ConnectLock;

void ClearConnection(NetConnection* c) {
  std::memset(static_cast<void*>(c), 0, sizeof *c);
  c->socket = NO_SOCKET;
}

void FreeSendQueue(NetConnection* c) {
  while (QueuedFrame* q = c->queueHead) {
    c->queueHead = q->next;
    delete q;
  }
}

int CountQueuedFrames(const NetConnection& c) {
  int n = 0;
  for (const QueuedFrame* q = c.queueHead; q; q = q->next) ++n;
  return n;
}

void NetConnection::Init() {
  ClearConnection(this);
  // A failed allocation throws nothing and leaves the pointer null, which Close allows for.
  receiveBuffer = new (std::nothrow) ReceiveBuffer;
  if (receiveBuffer) {
    receiveBuffer->fill = 0;
    receiveBuffer->frameLength = 0;
  }
}

void NetConnection::InitAccepted(NetSocket accepted, const NetAddress& peer) {
  Init();
  socket = accepted;
  tcpPeer = peer;
  NetSetNoDelay(socket);
  NetSetKeepAlive(socket);
  NetAddressText(peer, ipText);
}

void NetConnection::CloseSocket() {
  NetCloseSocket(socket);
  socket = NO_SOCKET;
  if (JoinerState != JS_NONE && handshakeStep != 0) JoinerState = JS_NONE;
}

void NetConnection::Close(int freeQueue) {
  CloseSocket();
  if (receiveBuffer) {
    ReceiveBuffer* expected = receiveBuffer;
    // CurRecvBuffer is cleared only if it still points to this buffer, so another buffer being
    // split is left alone. This must come before the delete, or the pointer would dangle. The copy
    // in expected is needed because a failed exchange overwrites it.
    if (CurRecvBuffer.compare_exchange_strong(expected, nullptr) && !OnConnectThread)
      AddSystemMessage(TXT_3n_avoidbuf);
    delete receiveBuffer;
    receiveBuffer = nullptr;
  }
  if (freeQueue) FreeSendQueue(this);
  joined = 0;
  lastSendError = 0;
}

void NetConnection::SendUdp(const uint8_t* data, int length) {
  const int result = NetSendTo(UdpSocket, data, length, udpPeer);
  if (result < 0 && NetworkDebug) ReportSendError(result, &lastSendError, 1);
}

void RemoveGuestConnection(int i) {
  EnterCriticalSection(&ConnectLock);
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  if (i >= 0 && i < count) {
    NetConnections[i].Close(1);
    // With count 4 and i 1, records 2 and 3 move to places 1 and 2. Place 3 then still holds the
    // same pointers as place 2, so it is cleared without freeing.
    for (int k = i; k + 1 < count; ++k) NetConnections[k] = NetConnections[k + 1];
    ClearConnection(&NetConnections[count - 1]);
    NetConnectionCount.store(count - 1, std::memory_order_release);
  }
  LeaveCriticalSection(&ConnectLock);
}

int CountJoinedConnections() {
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  // Past JS_OK_SENT one entry of the table is left out as still joining, so 3 entries count as 2.
  // The test for count > 0 keeps the result from becoming -1.
  return JoinerState > JS_OK_SENT && count > 0 ? count - 1 : count;
}

namespace {

// Every record starts closed (socket NO_SOCKET), not on socket 0.
struct ClosedAtStart {
  ClosedAtStart() {
    for (NetConnection& c : NetConnections) ClearConnection(&c);
    for (NetConnection& c : Joiners) ClearConnection(&c);
    ClearConnection(&MasterConnection);
  }
} closedAtStart;

}  // namespace
