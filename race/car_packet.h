// The car packet (game packet 5, 240 bytes) and the scramble of its setup
// block:
//   0 type 5, 1 player id, 2 two zero bytes, 4 check word (32 bits),
//   8 the 228-byte car choice, 236 four zero bytes.
// Bytes 88 to 239 (the setup and the trailing zeros, 19 blocks of 8 bytes)
// are enciphered block by block with TEA under a key made from the sending
// slot: only the same name, flags, player id, model and check word give the
// blocks back.
#pragma once
#include <cstdint>

struct PlayerInfo;

constexpr int CAR_PACKET_SIZE = 240;
constexpr int CAR_PACKET_TYPE = 5;
constexpr int CAR_PACKET_SCRAMBLED = 88;  // first scrambled byte
constexpr int CAR_PACKET_BLOCKS = 19;     // 8-byte blocks from there

// The 16-byte key of a slot's car packet: the first 16 bytes of the name
// field as four little-endian words, exclusive-or'd in order with the check
// word, the 16-bit flags, the player id and the model index.
void MakeCarKey(const PlayerInfo& info, uint32_t checkWord, uint32_t key[4]);

// Enciphers (pack) or deciphers (unpack) the 19 blocks of a car packet in
// place, with the key of the slot and the packet's own check word.
void ScrambleCarPacket(uint8_t packet[CAR_PACKET_SIZE], const PlayerInfo& info);
void UnscrambleCarPacket(uint8_t packet[CAR_PACKET_SIZE], const PlayerInfo& info);
