#include "net/message_relay.h"

#include <cstdint>

#include "base/string_helpers.h"
#include "net/insim.h"
#include "net/insim_send.h"
#include "net/multiplayer_state.h"

namespace {

constexpr int kInSimConnected = 2;
constexpr int kSeparatePlayerMessages = 16;

}  // namespace

int32_t InSimOptionFlags = 0;

const char* ClientUserName(int) { return ""; }

bool ConnectionPlayerName(int connection, char name[MESSAGE_SENDER_NAME_SIZE]) {
  if (connection < 0 || connection >= ConnectionCount || connection >= MAX_CLIENTS) return false;
  CopyBounded(name, ClientInfo[connection].nameAndPlate, MESSAGE_SENDER_NAME_SIZE);
  return true;
}

void RelayMessageLine(const char* line, const char* text, int connection) {
  if (InSimOpen != kInSimConnected) return;
  char name[MESSAGE_SENDER_NAME_SIZE];
  if ((InSimOptionFlags & kSeparatePlayerMessages) && ConnectionPlayerName(connection, name)) {
    uint8_t packet[MSS_PACKET_SIZE];
    FillMssPacket(packet, ClientUserName(connection), name, text);
    InSimSend(packet, MSS_PACKET_SIZE);
  } else {
    uint8_t packet[MSO_PACKET_SIZE];
    FillMsoPacket(packet, line);
    InSimSend(packet, MSO_PACKET_SIZE);
  }
}
