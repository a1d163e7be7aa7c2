/*
 * Puts BSD socket calls behind functions that return 1 or 0, a byte count or a handle, and leave a
 * translated error code in a per-thread variable. Opening or accepting a socket stores a
 * SocketState under its descriptor, selecting events fills in the mask, and NetEnumEvents joins
 * that record with a zero-timeout poll to work out the events; closing drops the record. Threads
 * share the table of records under StatesLock, which is held for the table access and released
 * before slow calls such as poll and recv.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// Per thread, so a failing connect on a worker does not overwrite the code the main thread is
// about to read. A call that succeeds leaves the old value, so it means something only after a
// failure.
thread_local int32_t LastError = 0;
bool Started = false;

// What the poll needs to know of each socket this layer opened.
struct SocketState {
  int32_t selected = 0;  // NET_FD_ bits asked for; 0 until selected
  // Keeps NetEnumEvents from peeking: a read of 0 bytes means the end on a stream but an empty
  // datagram here.
  bool datagram = false;
  // Set once listen has succeeded; turns POLLIN into the accept event.
  bool listening = false;
  // A stream at its end stays readable, so without this flag each later poll would report the
  // close again.
  bool closeReported = false;
};

// Connect threads open and select sockets while the main thread polls.
std::mutex StatesLock;
// Hold StatesLock for as long as the map or an iterator into it is in use.
std::unordered_map<int, SocketState>& States() {
  static auto* states = new std::unordered_map<int, SocketState>;  // outlives every thread
  return *states;
}

// Replaces any entry under the same number: the system reuses descriptors, and a new socket must
// start with nothing selected and no close reported.
void Remember(int fd, bool datagram) {
  std::lock_guard<std::mutex> hold(StatesLock);
  SocketState state;
  state.datagram = datagram;
  States()[fd] = state;
}

// Returns 0 so that callers can write return Fail(errno). Functions that return a handle or a byte
// count drop that 0 and return -1 themselves.
int Fail(int error) {
  LastError = NetErrorFromErrno(error);
  return 0;
}

// Turns host order into network order and fixes the family to AF_INET, whatever a.family holds.
sockaddr_in ToSystem(const NetAddress& a) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_port = htons(a.port);
  s.sin_addr.s_addr = htonl(a.address);
  return s;
}

NetAddress FromSystem(const sockaddr_in& s) {
  NetAddress a{};
  a.family = NET_FAMILY_IPV4;
  a.port = ntohs(s.sin_port);
  a.address = ntohl(s.sin_addr.s_addr);
  return a;
}

int SetInt(NetSocket socket, int level, int option, int value) {
  if (setsockopt(socket, level, option, &value, sizeof value) != 0) return Fail(errno);
  return 1;
}

// Reads the present flags first, so that adding O_NONBLOCK keeps the others.
int MakeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return Fail(errno);
  return 1;
}

// The pending error of the socket, which reading clears.
int PendingError(int fd) {
  int error = 0;
  socklen_t size = sizeof error;
  // If the query itself fails, its own errno is returned, so a bad descriptor does not look like a
  // socket without an error.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

}  // namespace

int32_t NetLastError() { return LastError; }

void NetSetLastError(int32_t code) { LastError = code; }

// Several system errors share one code, so the mapping cannot be turned round: EACCES and EPERM
// both give 10013, ENOBUFS and ENOMEM both 10055.
int32_t NetErrorFromErrno(int error) {
  switch (error) {
    case 0: return 0;
    case EAGAIN: return NET_EWOULDBLOCK;
#if EWOULDBLOCK != EAGAIN
    // Compiled where the two numbers differ; equal ones would be a duplicate case label.
    case EWOULDBLOCK: return NET_EWOULDBLOCK;
#endif
    case EINTR: return NET_EINTR;
    case EACCES: return NET_EACCES;
    case EPERM: return NET_EACCES;
    case EFAULT: return NET_EFAULT;
    case EINVAL: return NET_EINVAL;
    case EINPROGRESS: return NET_EINPROGRESS;
    case EALREADY: return NET_EINPROGRESS;
    case ENOTSOCK: return NET_ENOTSOCK;
    // An already closed descriptor gives EBADF, for which the code of a handle that is no socket
    // stands.
    case EBADF: return NET_ENOTSOCK;
    case EMSGSIZE: return NET_EMSGSIZE;
    case EOPNOTSUPP: return NET_EOPNOTSUPP;
    case EADDRINUSE: return NET_EADDRINUSE;
    case ENETDOWN: return NET_ENETDOWN;
    case ENETRESET: return NET_ENETRESET;
    case ECONNABORTED: return NET_ECONNABORTED;
    case ECONNRESET: return NET_ECONNRESET;
    case ENOBUFS: return NET_ENOBUFS;
    case ENOMEM: return NET_ENOBUFS;
    case ENOTCONN: return NET_ENOTCONN;
    case EPIPE: return NET_ESHUTDOWN;
    case ETIMEDOUT: return NET_ETIMEDOUT;
    case ECONNREFUSED: return NET_ECONNREFUSED;
    case EHOSTUNREACH: return NET_EHOSTUNREACH;
    case ENETUNREACH: return NET_EHOSTUNREACH;
    default: return NET_EUNKNOWN;
  }
}

int NetAddressFromText(const char* dotted, uint16_t port, NetAddress* address) {
  in_addr parsed{};
  // Parses into a local first, so a refused text leaves the caller's address as it was.
  if (!dotted || inet_pton(AF_INET, dotted, &parsed) != 1) return 0;
  *address = NetAddress{};
  address->family = NET_FAMILY_IPV4;
  address->port = port;
  address->address = ntohl(parsed.s_addr);
  return 1;
}

NetAddress NetAnyAddress(uint16_t port) {
  NetAddress a{};
  a.family = NET_FAMILY_IPV4;
  a.port = port;
  a.address = INADDR_ANY;
  return a;
}

// Highest byte first: 0xC0A80001 prints as 192.168.0.1.
void NetAddressText(const NetAddress& address, char text[16]) {
  const uint32_t a = address.address;
  std::snprintf(text, 16, "%u.%u.%u.%u", a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255);
}

bool SameNetAddress(const NetAddress& a, const NetAddress& b) {
  return a.family == b.family && a.port == b.port && a.address == b.address;
}

int NetStartup() {
  Started = true;
  return 1;
}

// One cleanup clears the flag however often NetStartup was called; starts are not counted.
void NetCleanup() { Started = false; }

bool NetLayerStarted() { return Started; }

NetSocket NetOpenTcp() {
  // SOCK_CLOEXEC keeps programs started from this one from inheriting the socket.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    Fail(errno);
    return NO_SOCKET;
  }
  Remember(fd, false);
  return fd;
}

NetSocket NetOpenUdp() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    Fail(errno);
    return NO_SOCKET;
  }
  Remember(fd, true);
  return fd;
}

void NetCloseSocket(NetSocket socket) {
  if (socket < 0) return;
  {
    std::lock_guard<std::mutex> hold(StatesLock);
    // Erased before the close: once closed, the number may go to a socket another thread opens,
    // and a later erase would drop that socket's record.
    States().erase(socket);
  }
  close(socket);
}

int NetAllowAddressReuse(NetSocket socket) { return SetInt(socket, SOL_SOCKET, SO_REUSEADDR, 1); }

int NetBind(NetSocket socket, const NetAddress& address) {
  const sockaddr_in s = ToSystem(address);
  if (bind(socket, reinterpret_cast<const sockaddr*>(&s), sizeof s) != 0) return Fail(errno);
  return 1;
}

int NetListen(NetSocket socket, int backlog) {
  if (listen(socket, backlog) != 0) return Fail(errno);
  std::lock_guard<std::mutex> hold(StatesLock);
  auto found = States().find(socket);
  if (found != States().end()) found->second.listening = true;
  return 1;
}

int NetConnect(NetSocket socket, const NetAddress& address) {
  const sockaddr_in s = ToSystem(address);
  if (connect(socket, reinterpret_cast<const sockaddr*>(&s), sizeof s) == 0) return 1;
  // A non-blocking socket ends here too, with EINPROGRESS reported as NET_EINPROGRESS.
  if (errno != EINTR) return Fail(errno);
  // A signal cut the wait short; the connect goes on and ends as it would have.
  pollfd p{socket, POLLOUT, 0};
  while (poll(&p, 1, -1) < 0)
    if (errno != EINTR) return Fail(errno);
  // Poll tells that the attempt has ended, not how. The pending error does: 0 is connected,
  // ECONNREFUSED becomes 10061.
  const int error = PendingError(socket);
  if (error != 0) return Fail(error);
  return 1;
}

int NetSetNoDelay(NetSocket socket) { return SetInt(socket, IPPROTO_TCP, TCP_NODELAY, 1); }

int NetSetKeepAlive(NetSocket socket) { return SetInt(socket, SOL_SOCKET, SO_KEEPALIVE, 1); }

int NetSetSendBuffer(NetSocket socket, int bytes) { return SetInt(socket, SOL_SOCKET, SO_SNDBUF, bytes); }

int NetSetReceiveBuffer(NetSocket socket, int bytes) { return SetInt(socket, SOL_SOCKET, SO_RCVBUF, bytes); }

// After a bind to port 0 this gives the port that the system picked.
int NetLocalAddress(NetSocket socket, NetAddress* address) {
  sockaddr_in s{};
  socklen_t size = sizeof s;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&s), &size) != 0) return Fail(errno);
  *address = FromSystem(s);
  return 1;
}

int NetSelectEvents(NetSocket socket, int32_t events) {
  {
    std::lock_guard<std::mutex> hold(StatesLock);
    auto found = States().find(socket);
    if (found == States().end()) {
      LastError = NET_ENOTSOCK;
      return 0;
    }
    // Selecting 0 makes NetEnumEvents refuse the socket again. The mask stays set even if the
    // switch to non-blocking below fails.
    found->second.selected = events;
  }
  return MakeNonBlocking(socket);
}

int NetEnumEvents(NetSocket socket, NetEvents* events) {
  *events = NetEvents{};
  // A copy, so that other threads opening sockets need not wait for the lock during poll and recv.
  SocketState state;
  {
    std::lock_guard<std::mutex> hold(StatesLock);
    auto found = States().find(socket);
    if (found == States().end() || found->second.selected == 0) {
      LastError = NET_ENOTSOCK;
      return 0;
    }
    state = found->second;
  }
  pollfd p{socket, POLLIN, 0};
  int ready;
  do {
    ready = poll(&p, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return Fail(errno);
  // Nothing is ready: success with the events already cleared above.
  if (ready == 0) return 1;
  int32_t found = 0;
  int32_t closeCode = 0;
  if (state.listening) {
    if (p.revents & POLLIN) found |= NET_FD_ACCEPT;
  } else if (state.datagram) {
    // A refusal that an earlier datagram drew is no event: it is read
    // (and so cleared) here and forgotten.
    if (p.revents & POLLERR) PendingError(socket);
    if (p.revents & POLLIN) found |= NET_FD_READ;
  } else if (!state.closeReported) {
    uint8_t byte;
    // MSG_PEEK leaves the byte for NetReceive. The result tells data (1), an orderly end (0) and
    // an error or nothing to read (-1) apart.
    const ssize_t n = recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
      found |= NET_FD_READ;  // data first; the close follows once it is read
    } else if (n == 0) {
      found |= NET_FD_CLOSE;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      found |= NET_FD_CLOSE;
      // The failed recv has consumed the socket's error, so errno is the place to take it from:
      // ECONNRESET gives 10054.
      closeCode = NetErrorFromErrno(errno);
    } else if (p.revents & (POLLHUP | POLLERR)) {
      // The peek found nothing although poll saw a hang-up or an error; a pending error of 0 makes
      // this a plain close.
      found |= NET_FD_CLOSE;
      closeCode = NetErrorFromErrno(PendingError(socket));
    }
  }
  // Masked before the close is marked as reported, so a close that was not selected is not used
  // up.
  found &= state.selected;
  if (found & NET_FD_CLOSE) {
    std::lock_guard<std::mutex> hold(StatesLock);
    // Looked up again because the lock was released meanwhile and another thread may have closed
    // the socket.
    auto again = States().find(socket);
    if (again != States().end()) again->second.closeReported = true;
    // The index is the bit's position: NET_FD_CLOSE is 32, or 1 << 5, so its code goes to
    // errorCode[5].
    events->errorCode[NET_FD_CLOSE_BIT] = closeCode;
  }
  events->events = found;
  return 1;
}

NetSocket NetAccept(NetSocket listening, NetAddress* peer) {
  sockaddr_in s{};
  socklen_t size = sizeof s;
  int fd;
  do {
    // On Linux an accepted socket does not inherit O_NONBLOCK from the listening one, so the flag
    // is asked for here.
    fd = accept4(listening, reinterpret_cast<sockaddr*>(&s), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    Fail(errno);
    return NO_SOCKET;
  }
  if (peer) *peer = FromSystem(s);
  Remember(fd, false);
  {
    std::lock_guard<std::mutex> hold(StatesLock);
    States()[fd].selected = NET_FD_READ | NET_FD_CLOSE;
  }
  return fd;
}

int NetSend(NetSocket socket, const uint8_t* data, int length) {
  ssize_t n;
  do {
    n = send(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    Fail(errno);
    return -1;
  }
  // The count is at most length, so it fits an int.
  return static_cast<int>(n);
}

int NetSendTo(NetSocket socket, const uint8_t* data, int length, const NetAddress& to) {
  const sockaddr_in s = ToSystem(to);
  ssize_t n;
  do {
    n = sendto(socket, data, static_cast<size_t>(length), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&s), sizeof s);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    Fail(errno);
    return -1;
  }
  return static_cast<int>(n);
}

// Pass a size above 0: a stream read of 0 bytes returns 0, which callers take for a closed peer.
int NetReceive(NetSocket socket, uint8_t* buffer, int size) {
  ssize_t n;
  do {
    n = recv(socket, buffer, static_cast<size_t>(size), 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    Fail(errno);
    return -1;
  }
  return static_cast<int>(n);
}

int NetReceiveFrom(NetSocket socket, uint8_t* buffer, int size, NetAddress* from) {
  sockaddr_in s{};
  socklen_t length = sizeof s;
  ssize_t n;
  do {
    // A datagram longer than size is cut to it and the rest is lost; the shortened length is
    // returned.
    n = recvfrom(socket, buffer, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&s), &length);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    // A port that refused an earlier datagram leaves no datagram to read.
    if (errno == ECONNREFUSED) errno = EAGAIN;
    // After the change above a refusal reads as NET_EWOULDBLOCK, the same as an empty queue.
    Fail(errno);
    return -1;
  }
  if (from) *from = FromSystem(s);
  return static_cast<int>(n);
}
