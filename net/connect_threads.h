// The connect threads: a guest's blocking TCP connects run on short-lived
// threads, one per connect slot, and hand their new record to the main
// thread through NetConnections under ConnectLock.
//
// Every field a thread and the main thread share is an atomic, written by
// the thread with release order and read with acquire order.
#pragma once
#include <atomic>
#include <cstdint>

#include "net/join_handshake.h"  // HANDSHAKE_NAME_SIZE

struct Screen;

constexpr int CONNECT_SLOTS = 8;

enum ConnectSlotState : uint8_t {
  CS_FREE = 0,
  CS_BUSY = 1,
  CS_CANCELLED = 2,
};

// Errors of a connect (a slot's error); ReportConnectError shows their texts.
enum ConnectError : uint8_t {
  CE_NONE = 0,
  CE_CONNECT = 1,     // "ClientConnect : connect failed"
  CE_SELECT = 2,      // "ClientConnect : WSAEventSelect failed"
  CE_HANDSHAKE = 3,   // "ClientConnect : failed to send handshake"
  CE_RESOLVE = 4,     // "ClientConnect : Cannot resolve address"
  CE_SOCKET = 5,      // "ClientConnect : Error opening socket"
};

struct ConnectSlot {
  std::atomic<uint8_t> state;     // ConnectSlotState
  std::atomic<uint8_t> progress;  // 0 none, 1 TCP connected, 2 record added
  std::atomic<uint8_t> error;     // ConnectError, written only while not cancelled
  uint8_t spare;
};
extern ConnectSlot ConnectSlots[CONNECT_SLOTS];

// The arguments handed to the next connect thread.
struct ConnectArguments {
  int32_t kind;           // handshake kind
  int32_t sendHandshake;  // 1: the thread sends the handshake once connected
  int32_t clientIndex;    // clientIndex of the new record
  uint16_t port;
  uint32_t address;       // host order
  int32_t handshakeLength;  // bytes of handshake, built on the main thread
  uint8_t handshake[HANDSHAKE_NAME_SIZE];
};
extern ConnectArguments ConnectArgs;
// 1 from the thread's creation until it has copied ConnectArgs.
extern std::atomic<int32_t> ThreadArgsPending;

// Clears every slot (NetInit).
void ClearConnectSlots();

// The first free slot, cleared; -1 when all 8 are busy.
int AllocConnectSlot();

// Starts a connect to the dotted address and decimal port on the slot:
// the slot becomes CS_BUSY ("Thread slot %d" with network debugging) and
// a thread with a 1 MB stack runs ClientConnect (slot). Returns 1 once the
// thread has copied its arguments; 0 (slot free again) when the thread
// could not be started or the address is not dotted text (error 4).
int StartConnectThread(int slot, const char* addressText, const char* portText, int clientIndex, int sendHandshake, int kind);

// The thread's body: connects, and under ConnectLock adds the record as
// entry NetConnectionCount (the count raised last) or, when the slot was
// cancelled meanwhile, drops it. Every path frees the slot.
void ClientConnect(int slot);

// A busy slot becomes CS_CANCELLED: its thread drops its connection.
void CancelConnectSlot(int slot);

// Shows the text of the slot's error in a message box on the screen.
void ReportConnectError(Screen* screen, int slot);

// Program end: cancels every busy slot and waits up to waitMs for their
// threads to finish; 1 when every slot is free.
int StopConnectThreads(int waitMs);
