#include "net/packet_to_master.h"

#include "net/individual_packets.h"
#include "race/frame_stream.h"

void SendToHost(const uint8_t* packet, int length) {
  // The host is its own client 0: what it sends itself is read at once,
  // as a guest's packet would be when it arrives.
  if (ServerSide)
    ReadIndividualPacket(0, length, packet);
  else
    SendIndividual(0, packet, length);
}

void SendToMaster(uint16_t metres) {
  const uint8_t packet[4] = {PKT_TO_MASTER, 0, static_cast<uint8_t>(metres & 0xFF), static_cast<uint8_t>(metres >> 8)};
  SendToHost(packet, 4);
}
