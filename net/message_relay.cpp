/*
 * Turns each shown message line into a single InSim packet, taking the sender's names from the
 * client table when the line belongs to a connection.
 */
#include "net/message_relay.h"

#include <cstdint>

#include "base/string_helpers.h"
#include "net/insim.h"
#include "net/multiplayer_state.h"

const char* ClientUserName(int index) {
  if (index < 0 || index >= MAX_CLIENTS) return "";
  return ClientInfo[index].userName;
}

bool ConnectionPlayerName(int connection, char name[MESSAGE_SENDER_NAME_SIZE]) {
  if (connection < 0 || connection >= ConnectionCount || connection >= MAX_CLIENTS) return false;
  CopyBounded(name, ClientInfo[connection].nameAndPlate, MESSAGE_SENDER_NAME_SIZE);
  return true;
}

void RelayMessageLine(const char* line, const char* text, int connection) {
  if (InSimOpen != INSIM_CONNECTED) return;
  char name[MESSAGE_SENDER_NAME_SIZE];
  // A connection of -1 fails the range check, so such a line goes out as MSO even with split chat
  // on; name is filled only when both tests pass.
  if ((InSimState.flags & ISIF_SPLIT_CHAT) && ConnectionPlayerName(connection, name)) {
    uint8_t packet[MSS_PACKET_SIZE];
    FillMssPacket(packet, ClientUserName(connection), name, text);
    InSimSend(packet, MSS_PACKET_SIZE);
  } else {
    uint8_t packet[MSO_PACKET_SIZE];
    FillMsoPacket(packet, line);
    InSimSend(packet, MSO_PACKET_SIZE);
  }
}
