#include "net/insim_send.h"

#include <cstring>

InSimSendLog InSimSent;

void InSimSend(const uint8_t* packet, int length) {
  if (length < 0 || length > INSIM_PACKET_LIMIT) return;
  InSimSent.count++;
  InSimSent.lastLength = length;
  std::memcpy(InSimSent.lastPacket, packet, static_cast<size_t>(length));
}
