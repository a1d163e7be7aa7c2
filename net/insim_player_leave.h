// The InSim packet "PLL" (60 bytes, reliable): a player leaves the race.
// Little-endian:
//   0 tag "PLL\0", 4 user name[24] of the player's connection, 28 player
//   name[24], 52 player id, 53 three zero bytes, 56 slot index, 57 players
//   left in the race, 58 sequence number (given by the sender).
#pragma once
#include <cstdint>

struct Race;

constexpr int INSIM_PLAYER_LEAVE_SIZE = 60;

// Builds the packet for slot index of the race as it leaves, playersLeft
// being the count once it has gone; 0 when index is not a slot in use or
// its connection is not a current connection.
int MakeInSimPlayerLeave(const Race* race, int index, int playersLeft, uint8_t out[INSIM_PLAYER_LEAVE_SIZE]);

// Sends the packet of slot index leaving the race when it can be built.
void SendInSimPlayerLeave(const Race* race, int index, int playersLeft);
