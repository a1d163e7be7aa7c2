// Individual packets: packets sent to one connection outside the frame
// bundles (chat lines among them), and which connections have joined.
//
// Of the received individual packets only the host's frame start (36, on a
// guest; net/frame_bundle_join.h), the kick and ban votes (21 and 39), a
// guest's chat line and the track-loaded report (23, on the host with a
// world: the client's trackLoaded) are read so far; the others and a new
// guest's first packets are only noted.
#pragma once
#include <cstdint>

// The connection index of this computer's own players.
extern int32_t OwnConnection;

// NetConnectionCount, less one while a joiner has been accepted but has
// not yet entered the game (its entry, the newest, takes no part in game
// traffic yet).
int CountJoinedConnections();

// Sends an individual packet (length bytes, at most 254) to that
// connection as the frame [length + 1][1][packet].
void SendIndividual(int connection, const uint8_t* packet, int length);

// Every SendIndividual call is noted here, so that senders can be checked
// without a peer.
struct IndividualPacketLog {
  int count;                 // SendIndividual calls
  int lastConnection;
  int lastLength;
  uint8_t lastPacket[256];
};
extern IndividualPacketLog IndividualPackets;

// An individual packet (type byte and fields) received from the client:
// noted; a vote request or vote state goes to its reader (net/kick_votes.h).
void ReadIndividualPacket(int client, int length, const uint8_t* packet);
// A frame from the guest being admitted, which has no client record yet
// (the frame without its channel byte).
void ReadNewPlayerPacket(int length, const uint8_t* packet);

// What the readers noted.
struct ReceivedPacketLog {
  int individualCount;  // ReadIndividualPacket calls
  int lastClient;
  int lastLength;
  uint8_t lastPacket[256];
  int newPlayerCount;  // ReadNewPlayerPacket calls
  int newPlayerLength;
};
extern ReceivedPacketLog ReceivedPackets;
