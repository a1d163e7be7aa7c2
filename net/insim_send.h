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

// The notices of the multiplayer state, each sent only while an InSim
// program is connected (InSimOpen 2):
// An 8-byte packet: the 3-letter tag, a zero byte, the u32 value.
void InSimSendValue(const char* tag, uint32_t value);
// "ISM" (40 bytes): 1 on the host, 0 on a guest; three zero bytes; the game
// name (32 bytes: "Game Name" on a host, the joined game's name on a
// guest); all zero when not in multiplayer or during a multiplayer replay.
void InSimSendMultiplayerInfo();
// "VTC" with 0: the votes were cleared.
void InSimSendVoteCancel();
// "REO" (64 bytes) while race events go to InSim: up to 28 pairs of slot
// index and player id in start order, the players in the race at byte 61.
void InSimSendRaceOrder(const uint8_t* ids, int count, int players);
