/*
 * Runs the UDP link to one controller: opens and closes the socket, sends plain and numbered
 * packets, and does the work of each frame. InSimOpen and InSimState carry the link between calls;
 * Initialise takes it from closed to waiting, and a time-out takes it from connected back to
 * waiting with the socket still open. Numbered packets go out through InSimSend like the others,
 * but with ISIF_RELIABLE a copy stays in a queue from which InSimPoll resends. InSimPoll does its
 * own sending first and then hands the waiting datagrams to InSimReceive.
 */
#include "net/insim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/config.h"
#include "base/game_clock.h"
#include "base/language_texts.h"
#include "base/le_bytes.h"
#include "net/host_settings.h"
#include "net/insim_packets.h"
#include "net/net_start.h"
#include "ui/message_list.h"

int32_t InSimOpen = INSIM_CLOSED;
InSimLink InSimState;
InSimSendLog InSimSent;
InSimHooks InSimPlugged;

void PlugInSimHooks(const InSimHooks& hooks) { InSimPlugged = hooks; }

namespace {

constexpr uint32_t LOOPBACK = 0x7F000001u;

// Unsigned, so that differences stay right when the clock wraps: now 5 less 0xFFFFFFFB is 10 ms.
uint32_t Now() { return static_cast<uint32_t>(GameClockMs); }

// Whether a time has passed: a wrap-safe comparison on the 32-bit clock.
bool Reached(uint32_t now, uint32_t when) { return static_cast<int32_t>(now - when) >= 0; }

bool Quiet() { return (InSimState.flags & ISIF_QUIET) != 0; }

void ShowInt(const char* format, int value) {
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, format, value);
  AddSystemMessage(line);
}

int FailInitialise(const char* text) {
  AddErrorMessage(text);
  NetCloseSocket(InSimState.socket);
  InSimState.socket = NO_SOCKET;
  WinsockRelease(WSU_INSIM);
  return 0;
}

// The address InSim listens on: "Game IP" (any when empty) while an admin
// password guards the controller, else only the loopback address.
NetAddress ListenAddress(uint16_t port) {
  NetAddress address = NetAnyAddress(port);
  if (CfgGameAdmin[0] == 0) {
    address.address = LOOPBACK;
  } else if (CfgGameIP[0] != 0) {
    NetAddressFromText(CfgGameIP, port, &address);
  }
  return address;
}

// The IP address is the controller's in either case; a nonzero replyPort replaces only the port.
NetAddress ReplyAddress() {
  NetAddress to = InSimState.controller;
  if (InSimState.replyPort != 0) to.port = InSimState.replyPort;
  return to;
}

void DropOldest() {
  InSimLink& s = InSimState;
  if (s.queued <= 0) return;
  if (!Quiet()) ShowInt(TXT_3i_discardp, s.queue[0].sequence);
  std::memmove(&s.queue[0], &s.queue[1], sizeof(InSimQueued) * static_cast<size_t>(s.queued - 1));
  --s.queued;
}

// A packet enters the queue with tries at 1 and each resend adds one, so it is sent again up to 15
// times, at least 4000 ms apart, and is dropped when it falls due with tries at 16. Removing an
// entry moves the later ones down, so i stays put to look at the one that slid into its place.
void ResendDue(uint32_t now) {
  InSimLink& s = InSimState;
  int i = 0;
  while (i < s.queued) {
    InSimQueued& q = s.queue[i];
    if (now - q.sendTime < static_cast<uint32_t>(INSIM_RESEND_MS)) {
      ++i;
      continue;
    }
    if (q.tries > INSIM_MOST_RESENDS) {
      if (!Quiet()) ShowInt(TXT_3i_discardp, q.sequence);
      std::memmove(&s.queue[i], &s.queue[i + 1], sizeof(InSimQueued) * static_cast<size_t>(s.queued - i - 1));
      --s.queued;
      continue;
    }
    InSimSend(q.packet, q.length);
    ++q.tries;
    q.sendTime = now;
    ++i;
  }
}

}  // namespace

void InSimComplain(const char* text) {
  if (!Quiet()) AddSystemMessage(text);
}

void InSimComplainInt(const char* format, int value) {
  if (!Quiet()) ShowInt(format, value);
}

int InSim::Initialise() {
  InSimShutdown();
  if (!WinsockAcquire(WSU_INSIM)) return FailInitialise(TXT_3i_wsastart);
  InSimState.socket = NetOpenUdp();
  if (InSimState.socket == NO_SOCKET) return FailInitialise(TXT_3i_nosocket);
  long port = std::strtol(InSimPort, nullptr, 10);
  // Text without leading digits already gives 0 from strtol; 70000 becomes 0 here instead of being
  // cut to 4464 by the cast.
  if (port < 0 || port > 65535) port = 0;
  if (!NetBind(InSimState.socket, ListenAddress(static_cast<uint16_t>(port)))) return FailInitialise(TXT_3i_bindfail);
  if (!NetSelectEvents(InSimState.socket, NET_FD_READ | NET_FD_CLOSE)) return FailInitialise(TXT_3i_selectfl);
  InSimOpen = INSIM_WAITING;
  return 1;
}

// The socket and the last controller's flags stay as they are, and a closed link stays closed.
void InSimResetConnection() {
  InSimState.queued = 0;
  if (InSimOpen == INSIM_CONNECTED) InSimOpen = INSIM_WAITING;
}

void InSimShutdown() {
  if (InSimOpen == INSIM_CONNECTED) InSimResetConnection();
  // Winsock is released only together with an open socket, so a repeated call does not release it
  // twice.
  if (InSimState.socket != NO_SOCKET) {
    NetCloseSocket(InSimState.socket);
    InSimState.socket = NO_SOCKET;
    WinsockRelease(WSU_INSIM);
  }
  InSimOpen = INSIM_CLOSED;
}

void InSimSend(const uint8_t* packet, int length) {
  if (length < 0 || length > INSIM_PACKET_LIMIT) return;
  InSimSent.count++;
  InSimSent.lastLength = length;
  std::memcpy(InSimSent.lastPacket, packet, static_cast<size_t>(length));
  // Noted, like the log, even when nothing goes out below; the keep-alive counts from this time.
  InSimState.lastSend = Now();
  if (InSimOpen != INSIM_CONNECTED || InSimState.socket == NO_SOCKET) return;
  NetSendTo(InSimState.socket, packet, length, ReplyAddress());
}

// The number overwrites the last two bytes of the caller's own buffer, so a packet must keep them
// free. Numbers run from 1 to 65535 and then start at 1 again, leaving out 0.
void InSimSendReliable(uint8_t* packet, int length) {
  if (length < 6 || length > INSIM_PACKET_LIMIT) return;
  InSimLink& s = InSimState;
  s.sequence = static_cast<uint16_t>(s.sequence == 65535 ? 1 : s.sequence + 1);
  PutLe16(packet + length - 2, s.sequence);
  InSimSend(packet, length);
  if (!(s.flags & ISIF_RELIABLE)) return;
  if (s.queued >= INSIM_QUEUE_SIZE) DropOldest();
  InSimQueued& q = s.queue[s.queued++];
  q.sendTime = Now();
  q.tries = 1;
  q.length = static_cast<uint8_t>(length);
  q.sequence = s.sequence;
  std::memcpy(q.packet, packet, static_cast<size_t>(length));
}

void InSimSendValue(const char* tag, int32_t value) {
  uint8_t packet[8] = {};
  std::memcpy(packet, tag, 3);
  PutLe32(packet + 4, static_cast<uint32_t>(value));
  InSimSend(packet, 8);
}

bool IsInSimTracking() { return InSimOpen == INSIM_CONNECTED && (InSimState.flags & ISIF_RACE_TRACKING); }

void InSimPoll() {
  if (InSimOpen == INSIM_CLOSED) return;
  InSimLink& s = InSimState;
  const uint32_t now = Now();
  if (InSimOpen == INSIM_CONNECTED) {
    uint8_t state[INSIM_STATE_SIZE];
    BuildInSimState(state);
    if (std::memcmp(state, s.lastState, INSIM_STATE_SIZE) != 0) {
      std::memcpy(s.lastState, state, INSIM_STATE_SIZE);
      InSimSend(state, INSIM_STATE_SIZE);
    }
    if (s.interval > 0 && Reached(now, s.nextReport) && (s.flags & ISIF_RACE_TRACKING)) {
      if (s.flags & ISIF_MCI) InSimSendMultiCarInfo();
      else InSimSendNodeLap();
      // Stepping from the due time and not from now keeps the rate: due at 1000 with interval 100
      // and polled at 1030, the next report is due at 1100. After a stall each poll sends one
      // report until the due time has caught up.
      s.nextReport += static_cast<uint32_t>(s.interval);
    }
    if (now - s.lastReceive > static_cast<uint32_t>(INSIM_SILENCE_LIMIT_MS)) {
      AddSystemMessage(TXT_3i_timeoutw);
      InSimResetConnection();
    } else if ((s.flags & ISIF_KEEP_ALIVE) && now - s.lastSend > static_cast<uint32_t>(INSIM_KEEP_ALIVE_MS)) {
      // Each InSimSend moves lastSend, so this goes out only after more than 20 seconds without
      // another packet.
      InSimSendValue("ACK", 0);
    }
  }
  // The state is tested again because the time-out above may just have ended the connection.
  if (InSimOpen == INSIM_CONNECTED && (s.flags & ISIF_RELIABLE) && Reached(now, s.nextResendCheck)) {
    ResendDue(now);
    s.nextResendCheck = now + static_cast<uint32_t>(INSIM_RESEND_CHECK_MS);
  }
  for (;;) {
    // Tested before each datagram, so that the loop ends at once if handling the last one closed
    // InSim.
    if (InSimOpen == INSIM_CLOSED || s.socket == NO_SOCKET) return;
    NetEvents events;
    if (!NetEnumEvents(s.socket, &events) || !(events.events & NET_FD_READ)) return;
    uint8_t data[INSIM_PACKET_LIMIT];
    NetAddress from{};
    int length = NetReceiveFrom(s.socket, data, sizeof data, &from);
    if (length < 0) return;
    InSimReceive(data, length, from);
  }
}

int32_t InSimUserSpeedup() { return InSimState.speedupKept ? InSimState.ownSpeedup : CfgMPSpeedup; }
