// IPv4 sockets: TCP and UDP, non-blocking once their events are selected,
// polled once a frame without waiting.
//
// Failures are reported as Winsock error codes (NetLastError), so that the
// network code above reads the same codes, names and fatal flags whatever
// the system beneath. Every socket is polled by NetEnumEvents: readable on
// a listening socket is the accept event, elsewhere the read event; the
// close event comes once, when the peer has closed or reset the stream and
// no data is left to read, so that the last bytes a peer sent before
// closing are read first. On a datagram socket a datagram of 0 bytes is a
// datagram, and the refusal an earlier datagram drew from a closed port is
// no datagram and no error.
#pragma once
#include <cstdint>

// A socket handle; NO_SOCKET is none.
using NetSocket = int32_t;
constexpr NetSocket NO_SOCKET = -1;

// Winsock error codes (NetLastError).
constexpr int32_t NET_EINTR = 10004;
constexpr int32_t NET_EACCES = 10013;
constexpr int32_t NET_EFAULT = 10014;
constexpr int32_t NET_EINVAL = 10022;
constexpr int32_t NET_EWOULDBLOCK = 10035;
constexpr int32_t NET_EINPROGRESS = 10036;
constexpr int32_t NET_ENOTSOCK = 10038;
constexpr int32_t NET_EMSGSIZE = 10040;
constexpr int32_t NET_EOPNOTSUPP = 10045;
constexpr int32_t NET_EADDRINUSE = 10048;
constexpr int32_t NET_ENETDOWN = 10050;
constexpr int32_t NET_ENETRESET = 10052;
constexpr int32_t NET_ECONNABORTED = 10053;
constexpr int32_t NET_ECONNRESET = 10054;
constexpr int32_t NET_ENOBUFS = 10055;
constexpr int32_t NET_ENOTCONN = 10057;
constexpr int32_t NET_ESHUTDOWN = 10058;
constexpr int32_t NET_ETIMEDOUT = 10060;
constexpr int32_t NET_ECONNREFUSED = 10061;
constexpr int32_t NET_EHOSTUNREACH = 10065;
constexpr int32_t NET_NOTINITIALISED = 10093;
constexpr int32_t NET_EUNKNOWN = 10000;  // a system error that Winsock has no code for

// The Winsock code of the last failure of a call on this thread, and its
// setter (WSASetLastError).
int32_t NetLastError();
void NetSetLastError(int32_t code);

// The Winsock code that stands for a system error number (errno); an
// error without a counterpart becomes NET_EUNKNOWN.
int32_t NetErrorFromErrno(int error);

// An IPv4 socket address, 16 bytes: family (2), port, address, zeros.
// The port and the address are in host order: 127.0.0.1 is 0x7F000001.
struct NetAddress {
  uint16_t family;
  uint16_t port;
  uint32_t address;
  uint8_t zero[8];
};
static_assert(sizeof(NetAddress) == 16);
constexpr uint16_t NET_FAMILY_IPV4 = 2;

// The address of dotted text ("a.b.c.d", never a name to resolve) and a
// port; 1, or 0 (address untouched) when the text is not a dotted address.
int NetAddressFromText(const char* dotted, uint16_t port, NetAddress* address);
// Any local address on the port.
NetAddress NetAnyAddress(uint16_t port);
// The dotted text of the address, at most 15 characters and a terminator.
void NetAddressText(const NetAddress& address, char text[16]);
// True when family, port and address agree.
bool SameNetAddress(const NetAddress& a, const NetAddress& b);

// The layer's start and end (WSAStartup and WSACleanup): nothing needs
// starting here, but whether it is started is kept for the users' rules.
int NetStartup();
void NetCleanup();
bool NetLayerStarted();

// A new blocking socket; NO_SOCKET on failure.
NetSocket NetOpenTcp();
NetSocket NetOpenUdp();
// Closes the socket; NO_SOCKET is ignored.
void NetCloseSocket(NetSocket socket);

// 1, or 0 with NetLastError set, for each of these.
int NetAllowAddressReuse(NetSocket socket);  // SO_REUSEADDR, before the bind
int NetBind(NetSocket socket, const NetAddress& address);
int NetListen(NetSocket socket, int backlog);
// Blocks until the connection is made or refused (TCP), or fixes the peer
// of a datagram socket.
int NetConnect(NetSocket socket, const NetAddress& address);
int NetSetNoDelay(NetSocket socket);
int NetSetKeepAlive(NetSocket socket);
// The system's send and receive buffer sizes, in bytes (tests make small
// ones to make a peer that does not read fill them quickly).
int NetSetSendBuffer(NetSocket socket, int bytes);
int NetSetReceiveBuffer(NetSocket socket, int bytes);
// The address the socket is bound to.
int NetLocalAddress(NetSocket socket, NetAddress* address);

// The events of NetEnumEvents, with Winsock's bit values; the error code
// of each event is at the index of its bit.
constexpr int32_t NET_FD_READ = 1;
constexpr int32_t NET_FD_ACCEPT = 8;
constexpr int32_t NET_FD_CLOSE = 32;
constexpr int NET_FD_READ_BIT = 0;
constexpr int NET_FD_ACCEPT_BIT = 3;
constexpr int NET_FD_CLOSE_BIT = 5;
constexpr int NET_FD_MAX_EVENTS = 10;
struct NetEvents {
  int32_t events;                       // NET_FD_ bits
  int32_t errorCode[NET_FD_MAX_EVENTS];  // Winsock code of each event, 0 = none
};

// Selects the events that NetEnumEvents reports for the socket and makes
// it non-blocking (WSAEventSelect). 1, or 0 with NetLastError.
int NetSelectEvents(NetSocket socket, int32_t events);
// Polls the socket without waiting and fills the events found among the
// selected ones. 1, or 0 (events cleared) when the socket has no events
// selected or the poll fails.
int NetEnumEvents(NetSocket socket, NetEvents* events);

// A connection waiting on a listening socket, made non-blocking with read
// and close selected, and the peer's address; NO_SOCKET with NetLastError
// (NET_EWOULDBLOCK when none waits).
NetSocket NetAccept(NetSocket listening, NetAddress* peer);

// One send (never raising a signal on a closed peer): the bytes taken,
// which on a stream may be fewer than given, or -1 with NetLastError.
int NetSend(NetSocket socket, const uint8_t* data, int length);
int NetSendTo(NetSocket socket, const uint8_t* data, int length, const NetAddress& to);
// One receive: the bytes read, 0 when the stream's peer has closed, -1
// with NetLastError (NET_EWOULDBLOCK: nothing to read).
int NetReceive(NetSocket socket, uint8_t* buffer, int size);
// One datagram and its source: its length, 0 for an empty one, -1 with
// NetLastError when there is none.
int NetReceiveFrom(NetSocket socket, uint8_t* buffer, int size, NetAddress* from);
