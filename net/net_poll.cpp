#include "net/net_poll.h"

#include "base/game_clock.h"
#include "base/game_kind.h"
#include "base/language.h"
#include "net/client_connections.h"
#include "net/join_handshake.h"
#include "net/net_connection.h"
#include "net/net_start.h"
#include "net/network_debug.h"
#include "net/position_receive.h"
#include "ui/message_dialog.h"
#include "ui/message_list.h"

namespace {

void CloseFatal(NetConnection* c) {
  c->Close(0);
  c->fatal = 1;
}

void AcceptJoiner() {
  NetAddress peer{};
  const NetSocket accepted = NetAccept(ListenSocket, &peer);
  if (accepted == NO_SOCKET) {
    if (NetworkDebug) AddSystemMessage(TXT_3n_acceptfl);
    return;
  }
  if (JoinerCount >= MAX_JOINERS) {
    if (NetworkDebug) AddSystemMessage(TXT_3n_toomnyjn);
    NetCloseSocket(accepted);
    return;
  }
  NetConnection& j = Joiners[JoinerCount++];
  j.InitAccepted(accepted, peer);
  j.clientIndex = -1;
  j.joinerPhase = 1;
  j.timeStamp = GameClockMs;
  j.handshakeStep = 0;
  j.guestVersion = 0;
}

struct PollResult {
  bool readEvent;
  bool recordChanged;  // a handler closed the connection or moved the table
};

// Reads the record's events and data; frames go to the handler.
PollResult PollConnection(NetConnection* c, int handlerArgument, FrameHandler handler) {
  PollResult result{false, false};
  if (!NetEnumEvents(c->socket, &c->events)) c->events = NetEvents{};
  if (c->events.events & NET_FD_READ) {
    result.readEvent = true;
    const int n = NetReceive(c->socket, RecvScratch, RECV_SCRATCH_SIZE);
    if (n > 0) {
      ReceiveBuffer* buffer = c->receiveBuffer;
      if (!buffer) {
        CloseFatal(c);
        return result;
      }
      const int framing = ReceiveFrames(buffer, handlerArgument, RecvScratch, n, handler);
      if (framing == RF_BUFFER_FREED || c->receiveBuffer != buffer) {
        result.recordChanged = true;
        return result;
      }
      if (framing == RF_STREAM_ERROR) CloseFatal(c);
    } else if (n == 0 || NetLastError() != NET_EWOULDBLOCK) {
      CloseFatal(c);
    }
  }
  // The platform reports the close only once no data is left to read, so
  // the last frames a peer sent before it closed have been delivered.
  if ((c->events.events & NET_FD_CLOSE) && c->socket != NO_SOCKET) CloseFatal(c);
  return result;
}

void FreeJoiner(int j) {
  Joiners[j].Close(1);
  const int last = JoinerCount - 1;
  if (j != last) Joiners[j] = Joiners[last];
  ClearConnection(&Joiners[last]);
  --JoinerCount;
}

}  // namespace

void NetPoll(Screen* screen, FrameHandler frameHandler) {
  if (ListenSocket != NO_SOCKET) {
    NetEvents events;
    if (!NetEnumEvents(ListenSocket, &events)) {
      if (screen)
        ShowMessage(screen, TXT_3n_enumevnt);
      else
        AddErrorMessage(TXT_3n_enumevnt);
      CloseNetwork();
      return;
    }
    if (events.events & NET_FD_ACCEPT) AcceptJoiner();
  }

  while (UdpSocket != NO_SOCKET) {
    NetEvents events;
    if (!NetEnumEvents(UdpSocket, &events) || !(events.events & NET_FD_READ)) break;
    UdpReceive();
  }

  if (!ServerSide && UdpHelloAnswered && GameClockMs - LastUdpSendMs > UDP_KEEP_ALIVE_MS) SendUdpToHost(GameTag, 0);

  for (int i = 0; i < NetConnectionCount.load(std::memory_order_acquire);) {
    NetConnection* c = &NetConnections[i];
    // A handler that removed its own connection leaves the next one in
    // this place, not yet read this frame.
    if (c->socket != NO_SOCKET && PollConnection(c, c->clientIndex, frameHandler).recordChanged) continue;
    ++i;
  }

  for (int j = 0; j < JoinerCount && j < MAX_JOINERS;) {
    NetConnection* joiner = &Joiners[j];
    if (joiner->socket != NO_SOCKET) {
      const PollResult polled = PollConnection(joiner, j, GuestHandshake);
      if (!polled.readEvent && joiner->socket != NO_SOCKET) CheckJoinerTimeOut(j);
    }
    if (joiner->socket == NO_SOCKET) {
      FreeJoiner(j);  // the last joiner takes this place and is examined next
      continue;
    }
    ++j;
  }

  if (JoinerState == JS_ACCEPTED || JoinerState == JS_GUEST_LIST) {
    const int count = NetConnectionCount.load(std::memory_order_acquire);
    if (count > 0 && GameClockMs - NetConnections[count - 1].timeStamp > NEW_GUEST_LIMIT_MS) RemoveNewGuest();
  }
}
