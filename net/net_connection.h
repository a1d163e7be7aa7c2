// The connection records of the game network: one NetConnection per TCP
// connection, the tables that hold them, and the game's sockets.
//
// A host keeps one record per guest in NetConnections and the joiners still
// in the join handshake in Joiners; a guest keeps its connection to the host
// in NetConnections[0]. The link to the master server has a record of its
// own. Records are plain: moving one copies it, and the place it leaves is
// cleared, so that each receive buffer and queued frame has one owner.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/net.h"
#include "platform/threads.h"

constexpr int RECEIVE_BUFFER_SIZE = 4096;

// The bytes of a stream not yet cut into frames.
struct ReceiveBuffer {
  uint8_t data[RECEIVE_BUFFER_SIZE];
  int32_t fill;         // bytes held
  int32_t frameLength;  // length of the frame being assembled
};

// One frame of the emergency send queue: a copy of the whole frame, its
// length byte included, or what is left of it after a send took only part.
struct QueuedFrame {
  QueuedFrame* next;
  int32_t length;  // bytes of the copy
  int32_t sent;    // bytes of it already sent (by a send that took only part)
  uint8_t bytes[256];
};

struct NetConnection {
  int32_t joined;        // 1: frames may be sent; every send does nothing while 0
  int32_t clientIndex;   // the client served (-1 a joiner just accepted; 0 the host on a guest)
  NetSocket socket;      // NO_SOCKET = closed
  NetAddress tcpPeer;
  NetAddress udpPeer;    // all zero until the peer's UDP hello arrived
  NetEvents events;      // read by the last poll of the socket
  char ipText[16];       // the peer's address as dotted text
  QueuedFrame* queueHead;  // the emergency send queue, null = empty
  int32_t lastSendError;   // Winsock code last reported, so a repeat is shown once
  uint32_t checkSeed;      // seed of the game-data check sent to a joiner
  uint16_t guestVersion;   // version word of a joiner's handshake
  uint8_t fatal;           // 1: failed for good; the game upkeep removes the client
  uint8_t joinerId;        // 1-255: the joiner as the master server knows it
  uint8_t joinerPhase;     // time-out class of a joiner: 1 waiting, 2 refused, 3 loading the track
  uint8_t handshakeStep;   // 0 handshake received, 1 OK sent, 2 game-data check sent
  uint8_t tcpPositions;    // 1: the guest takes its position data by TCP
  uint8_t admin;           // 1: the joiner gave the administrator password
  uint8_t acceptConnsOff;  // byte 1 of the new guest's packet 24: 1 when its "Accept Conns" is off
  uint32_t masterUserId;   // user id the master server authorised the joiner under, 0 = none
  char userName[24];       // the joiner's master-server user name
  int32_t timeStamp;       // GameClockMs of the last handshake event
  ReceiveBuffer* receiveBuffer;  // owned by the record

  // The record of a new connection: zero, closed, a new empty buffer.
  void Init();
  // Init with an accepted socket and its peer: TCP_NODELAY and keep-alive
  // on, ipText from the address.
  void InitAccepted(NetSocket accepted, const NetAddress& peer);
  // Closes the socket; a join in progress through this record (its
  // handshakeStep not 0) ends.
  void CloseSocket();
  // CloseSocket, frees the receive buffer (telling the frame splitter when
  // it is the buffer being split), with freeQueue every queued frame;
  // joined and lastSendError 0.
  void Close(int freeQueue);
  // One datagram from UdpSocket to udpPeer; a failure is reported only
  // with network debugging on.
  void SendUdp(const uint8_t* data, int length);
};

// Clears a record's place in a table without freeing anything: its buffer
// and queue have moved to another place or were freed.
void ClearConnection(NetConnection* c);
// Frees every queued frame of the record.
void FreeSendQueue(NetConnection* c);
// Frames in the record's queue.
int CountQueuedFrames(const NetConnection& c);

// ---- The network's state: cleared by NetInit, closed by CloseNetwork.
constexpr int MAX_NET_CONNECTIONS = 16;
constexpr int MAX_JOINERS = 6;
constexpr int RECV_SCRATCH_SIZE = 4096;

extern NetConnection NetConnections[MAX_NET_CONNECTIONS];
// Entries in use. A connect thread writes its record above the count and
// raises it last (release); readers load it with acquire, so that they
// never see a record half-written.
extern std::atomic<int32_t> NetConnectionCount;
extern NetConnection Joiners[MAX_JOINERS];
extern int32_t JoinerCount;
extern NetConnection MasterConnection;
extern NetSocket ListenSocket;  // a host's TCP listen socket
extern NetSocket UdpSocket;     // bound to the game port (host) or connected to the host's (guest)
extern int32_t NetInitialised;  // 1 between NetInit and CloseNetwork
extern int32_t UdpHelloAnswered;  // guest: the host answered the UDP hello
extern int32_t LastUdpSendMs;     // guest: GameClockMs of the last datagram sent to the host
extern uint8_t RecvScratch[RECV_SCRATCH_SIZE];  // every TCP receive lands here first
// Guards NetConnections, NetConnectionCount and ConnectSlots between the
// connect threads and the main thread.
extern CriticalSection ConnectLock;

// Close (1) on entry i, the later entries move down by one and the count
// falls by one.
void RemoveGuestConnection(int i);
