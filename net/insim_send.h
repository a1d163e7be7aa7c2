// Sending one datagram to the connected InSim program.
//
// A stand-in until InSim is built: nothing is sent; the datagrams are
// counted and the last one kept.
#pragma once
#include <cstdint>

constexpr int INSIM_PACKET_LIMIT = 256;

// Sends the packet (length bytes, at most 256) to the InSim program.
void InSimSend(const uint8_t* packet, int length);

struct InSimSendLog {
  int count;
  int lastLength;
  uint8_t lastPacket[INSIM_PACKET_LIMIT];
};
extern InSimSendLog InSimSent;
