/*
 * Routes each incoming frame by its channel byte to bundle storage, individual packets, positions
 * or forwarding. Frames of the guest being admitted branch off before that. A guest's frame for
 * another guest goes to the host, which swaps the target's UCID for the sender's and passes it on;
 * the receiving guest looks that UCID up and dispatches the inner payload as if it had come
 * directly from that client.
 */
#include "net/frame_dispatch.h"

#include <cstdio>

#include "base/language.h"
#include "net/client_connections.h"
#include "net/frame_bundle.h"
#include "net/individual_packets.h"
#include "net/join_handshake.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/network_debug.h"
#include "net/position_receive.h"
#include "net/tcp_frames.h"
#include "ui/message_list.h"

namespace {

void ShowInt(const char* format, int value) {
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, format, value);
  AddSystemMessage(line);
}

void DebugInt(const char* format, int value) {
  if (NetworkDebug) ShowInt(format, value);
}

int Channel(uint8_t byte) {
  // The top bit is ignored, and a channel above CH_POSITIONS counts as a bundle, so 0x82 reads as
  // channel 2.
  const int channel = byte & 0x7F;
  return channel > CH_POSITIONS ? CH_BUNDLE : channel;
}

void ReadForwardedOnGuest(int length, const uint8_t* payload);

// A frame (or a forwarded frame's inner payload) by its channel byte.
void Dispatch(int client, int length, const uint8_t* payload, bool forwarded) {
  switch (Channel(payload[0])) {
    case CH_FORWARDED:
      if (forwarded) return;  // a forwarded frame inside another would name a third sender
      if (ServerSide)
        ForwardFromGuest(client, length, payload);
      else
        ReadForwardedOnGuest(length, payload);
      return;
    case CH_POSITIONS:
      if (!ServerSide) ReadTcpPositions(client, length - 1, payload + 1);
      return;
    case CH_INDIVIDUAL:
      ReadIndividualPacket(client, length - 1, payload + 1);
      return;
    default:
      StoreReceivedBundle(client, length, payload);
      return;
  }
}

void ReadForwardedOnGuest(int length, const uint8_t* payload) {
  if (length < 3) return;
  const int from = FindClientByUcid(payload[1]);
  // Index 0 is this computer's own record, so here it can stand for "not found".
  if (!from) {
    AddErrorMessage(TXT_3n_unkncnnc);
    return;
  }
  if (ProcessedFrame == 0) DebugInt(TXT_3n_gotfwdpk, from);
  // Channel and UCID are cut off, so the payload now begins with the inner channel byte; the
  // length check above leaves at least that byte. Passing true stops a second level of forwarding.
  Dispatch(from, length - 2, payload + 2, true);
}

}  // namespace

void ReadConnectionFrame(int client, int length, const uint8_t* payload) {
  if (length < 1) return;
  // Tested before the range check, because this index would otherwise pass it whenever it is below
  // MAX_CLIENTS and be dispatched like an admitted client.
  if (client == ConnectionCount) {
    ReadNewPlayerPacket(length - 1, payload + 1);
    return;
  }
  if (client < 0 || client > ConnectionCount || client >= MAX_CLIENTS) {
    AddErrorMessage(TXT_3n_plnumoob);
    return;
  }
  Dispatch(client, length, payload, false);
}

void ForwardFromGuest(int client, int length, const uint8_t* payload) {
  if (length < 3 || client < 0 || client >= MAX_CLIENTS) return;
  const uint8_t ucid = payload[1];
  const int target = FindClientByUcid(ucid);
  int connection;
  if (target) {
    if (NetworkDebug) {
      char line[MESSAGE_TEXT_SIZE];
      std::snprintf(line, sizeof line, TXT_3n_fwdfromt, client, target);
      AddSystemMessage(line);
    }
    connection = FindClientConnection(target);
  } else if (JoinerState != JS_NONE) {
    DebugInt(TXT_3n_fwdnewgs, client);
    // The guest being admitted has no UCID match yet, so the newest connection is taken as its
    // own. With no connections this gives -1, which is caught below.
    connection = NetConnectionCount.load(std::memory_order_acquire) - 1;
  } else {
    ShowInt(TXT_3n_noguestu, ucid);
    return;
  }
  if (connection < 0) {
    DebugInt(TXT_3n_nocliidx, target);
    return;
  }
  // Nothing is forwarded to a leaving client; its sender is told of the leave instead.
  if (target && ClientInfo[target].bundles.leaving) {
    const int sender = FindClientConnection(client);
    const uint8_t leave[4] = {PKT_CLIENT_LEAVE, static_cast<uint8_t>(target), ucid, 0};
    if (sender >= 0) SendIndividual(sender, leave, sizeof leave);
    if (NetworkDebug) AddSystemMessage(TXT_3n_sntleave);
    return;
  }
  NetConnection& to = NetConnections[connection];
  if (to.fatal) {
    if (NetworkDebug) AddSystemMessage(TXT_3n_nofwdfat);
    return;
  }
  ClientInfo[client].forwardCount = static_cast<uint8_t>(NetConnectionCount.load(std::memory_order_acquire));
  // joined is raised just for the ForwardFrame call and then put back, unless the connection lost
  // its socket meanwhile.
  const int32_t joined = to.joined;
  to.joined = 1;
  // The first two bytes, channel and target UCID, are dropped, and the sender's UCID is given so
  // that the receiver can tell whom the frame is from.
  ForwardFrame(connection, ClientInfo[client].UCID, length - 2, payload + 2);
  if (to.socket != NO_SOCKET) to.joined = joined;
}
