// Individual packets: packets sent to one connection outside the frame
// bundles (chat lines among them), and which connections have joined.
//
// A stand-in until the game protocol is built: nothing is sent; the packets
// are counted and the last one kept so that senders can be checked.
#pragma once
#include <cstdint>

// The connection index of this computer's own players.
extern int32_t OwnConnection;

// Guest connections that have entered the game (set by the joining code;
// 0 without a multiplayer game).
extern int32_t JoinedConnections;

// The number of joined guest connections (JoinedConnections here).
int CountJoinedConnections();

// Sends an individual packet (length bytes) to that connection.
void SendIndividual(int connection, const uint8_t* packet, int length);

// What this stand-in kept of the calls.
struct IndividualPacketLog {
  int count;                 // SendIndividual calls
  int lastConnection;
  int lastLength;
  uint8_t lastPacket[256];
};
extern IndividualPacketLog IndividualPackets;
