// PKT_LAP_TIME: a split, lap or finish time of a local car, sent to the
// other machines in the frame bundle (8 bytes, little-endian):
//   0 type 40, 1 kind (0 split, 1 lap, 2 finish), 2 the player id of the
//   car's slot, 3 zero, 4-7 s32 time in steps of 10 ms (a split or lap:
//   the time since the lap start; the finish: the race time).
#pragma once
#include <cstdint>

constexpr uint8_t PKT_LAP_TIME = 40;
constexpr int LAP_TIME_PACKET_SIZE = 8;

constexpr uint8_t LAP_TIME_SPLIT = 0;
constexpr uint8_t LAP_TIME_LAP = 1;
constexpr uint8_t LAP_TIME_FINISH = 2;

struct LapTimePacket {
  uint8_t kind;      // LAP_TIME_*
  uint8_t playerId;
  int32_t time;      // steps
};

// The 8 bytes of the packet.
void WriteLapTimePacket(const LapTimePacket& packet, uint8_t out[LAP_TIME_PACKET_SIZE]);

// Reads a received packet of length bytes; 0 (out untouched) when it is not
// 8 bytes, not of type 40, or its kind is not 0 to 2.
int ReadLapTimePacket(const uint8_t* bytes, int length, LapTimePacket* out);

// Adds the packet to the outgoing frame bundle.
void SendLapTime(uint8_t kind, uint8_t playerId, int32_t time);
