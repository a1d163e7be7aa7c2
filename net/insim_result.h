// The InSim result packet "RES" (108 bytes, reliable), little-endian:
//   0 tag "RES\0", 4 user name[24] (empty when not known), 28 player name
//   and plate[32], 60 car code[32], 92 player flags (16 bits), 94 InSim
//   player flags (bit 1: AI player), 95 player id, 96 total time and 100
//   best lap (each minutes, seconds, hundredths, 0), 104 result index,
//   105 result count, 106 sequence number (given by the sender).
#pragma once
#include <cstdint>

struct Race;

constexpr int INSIM_RESULT_SIZE = 108;

// Builds the packet of result index of the race; 0 when there is no such
// result.
int MakeInSimResult(const Race* race, int index, uint8_t out[INSIM_RESULT_SIZE]);

// Sends the packet of result index when it exists.
void SendInSimResult(const Race* race, int index);
