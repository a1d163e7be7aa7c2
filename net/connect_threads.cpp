/*
 * Each outgoing connect runs on its own worker thread, so the starter waits only until its
 * arguments are copied and not for the network. The starter puts them into the global ConnectArgs;
 * the thread copies them, connects without holding a lock, and takes ConnectLock only to check for
 * a cancellation and to publish its record in NetConnections. A slot goes from free to busy,
 * perhaps to cancelled, and back to free, which is the last thing the thread writes to it. Code
 * that sees the slot free again can therefore rely on its error and progress.
 */
#include "net/connect_threads.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/language.h"
#include "net/join_handshake.h"
#include "net/net_connection.h"
#include "net/net_errors.h"
#include "net/net_start.h"
#include "net/network_debug.h"
#include "platform/clock.h"
#include "platform/threads.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"

ConnectSlot ConnectSlots[CONNECT_SLOTS];
ConnectArguments ConnectArgs;
std::atomic<int32_t> ThreadArgsPending{0};

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < CONNECT_SLOTS; }

// A finished thread leaves progress and error in its slot, so both stay readable until the slot is
// allocated again and wiped here.
void ClearSlot(ConnectSlot& s) {
  s.state.store(CS_FREE, std::memory_order_release);
  s.progress.store(0, std::memory_order_release);
  s.error.store(CE_NONE, std::memory_order_release);
  s.spare = 0;
}

void RunConnect(void* argument) { ClientConnect(static_cast<int>(reinterpret_cast<intptr_t>(argument))); }

// Under ConnectLock: the connected record becomes entry NetConnectionCount,
// its events are selected and the handshake is sent; the count rises last.
// Returns the error, or CE_NONE once the record is added.
uint8_t AddRecord(NetConnection* c, ConnectArguments& args, const NetAddress& host) {
  // The entry at index lies just past the count, so readers that stop at NetConnectionCount do not
  // see it while it is being filled.
  const int index = NetConnectionCount.load(std::memory_order_acquire);
  if (index >= MAX_NET_CONNECTIONS) return CE_CONNECT;
  NetConnection& r = NetConnections[index];
  r = *c;  // the buffer moves into the table
  ClearConnection(c);
  uint8_t error = CE_NONE;
  if (!NetSelectEvents(r.socket, NET_FD_READ | NET_FD_CLOSE)) {
    error = CE_SELECT;
  } else {
    r.clientIndex = args.clientIndex;
    r.tcpPeer = host;
    NetAddressText(host, r.ipText);
    if (args.sendHandshake && !SendBuiltHandshake(&r, args.handshake, args.handshakeLength)) error = CE_HANDSHAKE;
  }
  // The count has not risen yet, so a failed entry is simply cleared and the next connect uses the
  // same index.
  if (error != CE_NONE) {
    r.Close(1);
    ClearConnection(&r);
    return error;
  }
  NetConnectionCount.store(index + 1, std::memory_order_release);
  return CE_NONE;
}

}  // namespace

void ClearConnectSlots() {
  for (ConnectSlot& s : ConnectSlots) ClearSlot(s);
}

// Finding a slot does not reserve it: it stays CS_FREE until StartConnectThread marks it busy, so
// a second call before that returns the same slot.
int AllocConnectSlot() {
  for (int i = 0; i < CONNECT_SLOTS; ++i) {
    if (ConnectSlots[i].state.load(std::memory_order_acquire) != CS_FREE) continue;
    ClearSlot(ConnectSlots[i]);
    return i;
  }
  return -1;
}

int StartConnectThread(int slot, const char* addressText, const char* portText, int clientIndex, int sendHandshake, int kind) {
  if (!ValidSlot(slot)) return 0;
  ConnectSlot& s = ConnectSlots[slot];
  NetAddress host{};
  if (!NetAddressFromText(addressText, 0, &host)) {
    // Addresses are dotted text; a name is never looked up.
    s.error.store(CE_RESOLVE, std::memory_order_release);
    s.state.store(CS_FREE, std::memory_order_release);
    return 0;
  }
  const int port = ParseInt(portText);
  ConnectArgs = ConnectArguments{kind, sendHandshake, clientIndex, static_cast<uint16_t>(port), host.address, 0, {}};
  if (sendHandshake) ConnectArgs.handshakeLength = BuildHandshake(kind, ConnectArgs.handshake);
  // Set before the thread exists. Set afterwards, it could overwrite the CS_FREE of a thread that
  // had already finished, and the slot would stay taken.
  s.state.store(CS_BUSY, std::memory_order_release);
  if (NetworkDebug) {
    char line[MESSAGE_TEXT_SIZE];
    std::snprintf(line, sizeof line, TXT_3n_thrdslot, slot);
    AddSystemMessage(line);
  }
  // Raised before the start for the same reason: raised later, it could undo the thread's 0 and
  // the wait below would not end.
  ThreadArgsPending.store(1, std::memory_order_release);
  if (!StartWorkerThread(RunConnect, reinterpret_cast<void*>(static_cast<intptr_t>(slot)))) {
    std::memset(ConnectArgs.handshake, 0, sizeof ConnectArgs.handshake);
    ThreadArgsPending.store(0, std::memory_order_release);
    s.state.store(CS_FREE, std::memory_order_release);
    return 0;
  }
  // The arguments pass through one global: the next start waits until
  // this thread has its copy.
  while (ThreadArgsPending.load(std::memory_order_acquire)) Sleep(1);
  return 1;
}

void ClientConnect(int slot) {
  OnConnectThread = 1;
  ConnectSlot& s = ConnectSlots[slot];
  // The copy comes first, so that a failure below still lets the starter go on.
  ConnectArguments args = ConnectArgs;
  std::memset(ConnectArgs.handshake, 0, sizeof ConnectArgs.handshake);
  // The handshake must be wiped before this store, because from here on the starter may fill
  // ConnectArgs for another thread.
  ThreadArgsPending.store(0, std::memory_order_release);

  NetAddress host{};
  host.family = NET_FAMILY_IPV4;
  host.port = args.port;
  host.address = args.address;
  NetConnection c;
  c.Init();
  uint8_t error = CE_NONE;
  c.socket = NetOpenTcp();
  if (c.socket == NO_SOCKET || !c.receiveBuffer) {
    error = CE_SOCKET;
  } else {
    NetSetNoDelay(c.socket);
    NetSetKeepAlive(c.socket);
    if (!NetConnect(c.socket, host)) error = CE_CONNECT;
  }

  EnterCriticalSection(&ConnectLock);
  // CancelConnectSlot takes the same lock, so a cancel either is seen here or comes after the slot
  // is free and changes nothing.
  const bool cancelled = s.state.load(std::memory_order_acquire) == CS_CANCELLED;
  if (cancelled || error != CE_NONE) {
    c.Close(1);
  } else {
    s.progress.store(1, std::memory_order_release);
    error = AddRecord(&c, args, host);
    if (error == CE_NONE) s.progress.store(2, std::memory_order_release);
  }
  if (error != CE_NONE && !cancelled) s.error.store(error, std::memory_order_release);
  s.state.store(CS_FREE, std::memory_order_release);
  LeaveCriticalSection(&ConnectLock);
  std::memset(args.handshake, 0, sizeof args.handshake);
}

// Only a busy slot changes. A free slot marked cancelled would have no thread to free it again.
void CancelConnectSlot(int slot) {
  if (!ValidSlot(slot)) return;
  EnterCriticalSection(&ConnectLock);
  uint8_t busy = CS_BUSY;
  ConnectSlots[slot].state.compare_exchange_strong(busy, CS_CANCELLED, std::memory_order_acq_rel);
  LeaveCriticalSection(&ConnectLock);
}

void ReportConnectError(Screen* screen, int slot) {
  if (!ValidSlot(slot)) return;
  const char* text = nullptr;
  switch (ConnectSlots[slot].error.load(std::memory_order_acquire)) {
    case CE_CONNECT: text = TXT_3n_ccconnfl; break;
    case CE_SELECT: text = TXT_3n_ccselect; break;
    case CE_HANDSHAKE: text = TXT_3n_cchandsh; break;
    case CE_RESOLVE: text = TXT_3n_ccresolv; break;
    case CE_SOCKET: text = TXT_3n_ccsocket; break;
    default: return;
  }
  ShowMessage(screen, text);
}

// The cancel does not interrupt a connect in progress; its thread notices only after NetConnect
// returns, hence the limit. With waitMs 0 the slots are checked once without sleeping.
int StopConnectThreads(int waitMs) {
  for (int i = 0; i < CONNECT_SLOTS; ++i) CancelConnectSlot(i);
  for (int waited = 0;; ++waited) {
    bool busy = false;
    for (const ConnectSlot& s : ConnectSlots)
      if (s.state.load(std::memory_order_acquire) != CS_FREE) busy = true;
    if (!busy) return 1;
    if (waited >= waitMs) return 0;
    Sleep(1);
  }
}
