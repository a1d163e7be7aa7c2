#include "net/individual_packets.h"

#include <cstring>

int32_t OwnConnection = 0;
int32_t JoinedConnections = 0;
IndividualPacketLog IndividualPackets;

int CountJoinedConnections() { return JoinedConnections; }

void SendIndividual(int connection, const uint8_t* packet, int length) {
  IndividualPackets.count++;
  IndividualPackets.lastConnection = connection;
  IndividualPackets.lastLength = length;
  if (length > 0 && length <= static_cast<int>(sizeof IndividualPackets.lastPacket))
    std::memcpy(IndividualPackets.lastPacket, packet, static_cast<size_t>(length));
}
