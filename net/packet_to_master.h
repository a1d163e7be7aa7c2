// PKT_TO_MASTER: the distance a local human player drove, sent to the host
// for the master server (4 bytes: type 49, a zero byte, u16 metres
// little-endian).
#pragma once
#include <cstdint>

constexpr uint8_t PKT_TO_MASTER = 49;
constexpr uint16_t TO_MASTER_FULL_STRETCH = 2048;   // metres of each full 2048 m
constexpr uint16_t TO_MASTER_LONG_REST = 0xFFFE;    // a remainder of 2048 m or more
constexpr uint16_t TO_MASTER_STEP_OVERFLOW = 0xFFFF;  // one step left 2048 m or more unreported

// Builds the packet and sends it to the host as an individual packet.
void SendToMaster(uint16_t metres);

// Sends an individual packet to the host (connection 0). On the host
// itself (and offline) the packet is read at once as client 0's.
void SendToHost(const uint8_t* packet, int length);
