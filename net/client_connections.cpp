#include "net/client_connections.h"

#include <cstdio>

#include "base/game_kind.h"
#include "base/language.h"
#include "net/join_handshake.h"
#include "net/net_connection.h"
#include "ui/message_list.h"

int FindClientConnection(int client) {
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i)
    if (NetConnections[i].clientIndex == client) return i;
  char line[MESSAGE_TEXT_SIZE];
  std::snprintf(line, sizeof line, TXT_3n_nocnninf, client);
  AddErrorMessage(line);
  return -1;
}

void RemoveNewGuest() {
  if (MprPlayback) return;
  const int count = NetConnectionCount.load(std::memory_order_acquire);
  if (count > 0) RemoveGuestConnection(count - 1);
  JoinerState = JS_NONE;
}
