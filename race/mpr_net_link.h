// What the multiplayer replay needs of the network floor: the start
// information written as to a joining guest, the game rules, and the packet
// readers that playback feeds as if this computer had joined the race.
//
// The network floor plugs its functions in at start-up (PlugMprNetLink).
// With nothing plugged in, the recording writes only the session values
// that the race holds, the game rules read as 0, and playback hands its
// packets to nobody.
#pragma once
#include <cstdint>

struct MprNetLink {
  // Recording.
  void (*writeJoinInfo)() = nullptr;  // every start packet, through WriteMprStartRecord
  void (*readGameRules)(int32_t* allowedCars, int32_t* hostFlags) = nullptr;
  int32_t (*frameLead)() = nullptr;   // lead of the queues over the stamped frame numbers

  // Playback.
  void (*setGameRules)(int32_t allowedCars, int32_t hostFlags) = nullptr;
  void (*resetProtocol)() = nullptr;  // the game protocol state of a new session
  void (*readStartPacket)(const uint8_t* packet, int length) = nullptr;  // types 4, 5, 7, 47, 50 and 19
  void (*enterMultiplayer)() = nullptr;  // own connection 0, multiplayer mode, no bundles available
  void (*leaveMultiplayer)() = nullptr;
  void (*readBundle)(int connection, int length, const uint8_t* bytes) = nullptr;
  void (*readIndividual)(int connection, int length, const uint8_t* bytes) = nullptr;
  void (*readPosition)(int32_t step, int connection, const uint8_t* record) = nullptr;  // 64 bytes
  void (*removeMarkedConnections)() = nullptr;  // those the packets marked for removal
  void (*checkResultsDue)() = nullptr;          // new results announced once old enough
};

void PlugMprNetLink(const MprNetLink& link);
// The functions plugged in now (a test saves and restores them).
const MprNetLink& PluggedMprNetLink();
