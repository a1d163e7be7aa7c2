/*
 * Looks up which network connection serves a client and ends the entry of a guest who failed to
 * join. CheckNewGuestFailure picks the reaction by JoinerState and leaves the dropping to
 * RemoveNewGuest, which finds the entry through FindNewGuestConnection. The lookups rest on
 * clientIndex, which ties a connection to its ClientInfo record.
 */
#include "net/client_connections.h"

#include <cstdio>

#include "base/game_kind.h"
#include "base/language.h"
#include "net/frame_bundle.h"
#include "net/join_handshake.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "net/network_debug.h"
#include "race/game_packets.h"
#include "ui/message_list.h"

namespace {

constexpr int GUEST_FAILED_SIZE = 8;

void DebugLine(const char* text) {
  if (NetworkDebug) AddSystemMessage(text);
}

}  // namespace

int FindClientConnection(int client) {
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i)
    if (NetConnections[i].clientIndex == client) return i;
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, TXT_3n_nocnninf, client);
  AddErrorMessage(line);
  return -1;
}

int FindNewGuestConnection() {
  // The admitted guest's entry stays the last one; a client removed during
  // the entry leaves its index above the records in use.
  const int last = NetConnectionCount.load(std::memory_order_acquire) - 1;
  return last >= 0 && NetConnections[last].clientIndex >= ConnectionCount ? last : -1;
}

void RemoveNewGuest() {
  if (MprPlayback) return;
  const uint8_t failed[GUEST_FAILED_SIZE] = {PKT_GUEST_FAILED};
  // PlayerConnecting stays set here; ReadGuestFailed clears it when this packet is read from the
  // bundle.
  AddFramePacket(failed, sizeof failed);
  DebugLine(TXT_3n_killjoin);
  const int connection = FindNewGuestConnection();
  if (connection >= 0) RemoveGuestConnection(connection);
  JoinerState = JS_NONE;
}

bool IsPlayerLeaving() {
  const int count = ConnectionCount < MAX_CLIENTS ? ConnectionCount : MAX_CLIENTS;
  for (int c = 1; c < count; ++c)
    if (ClientInfo[c].kick || ClientInfo[c].bundles.leaving) return true;
  const int connections = NetConnectionCount.load(std::memory_order_acquire);
  for (int i = 0; i < connections; ++i)
    if (NetConnections[i].fatal && IsClientInUse(NetConnections[i].clientIndex)) return true;
  return false;
}

bool CheckNewGuestFailure(int) {
  switch (JoinerState) {
    case JS_NONE:
      DebugLine(TXT_3n_jfatalnn);
      return false;
    case JS_OK_SENT:
    case JS_ACCEPTED:
    case JS_GUEST_LIST: {
      DebugLine(TXT_3n_jfatalrr);
      // RemoveNewGuest may drop no entry, in a replay or when the last one serves a record in use,
      // so the count tells whether the caller's list has shrunk.
      const int before = NetConnectionCount.load(std::memory_order_acquire);
      RemoveNewGuest();
      return NetConnectionCount.load(std::memory_order_acquire) < before;
    }
    case JS_PROTECTED:
      DebugLine(TXT_3n_jfatalpr);
      // The entry is kept and only the state changes, so CheckConnections carries on with its
      // walk.
      JoinerState = JS_P_ERROR;
      return false;
    default:
      return false;
  }
}
