/*
 * Builds a slot's car packet and turns such a packet back into a car choice. PackCar fills a
 * zeroed packet and then enciphers its tail; UnpackCar deciphers that tail in place before it
 * reads the choice. Both go through CipherBlocks, which takes the check word from the packet
 * itself, so those bytes stay outside the enciphered part.
 */
#include "race/car_packet.h"

#include "base/tea_cipher.h"
#include "race/player_info.h"

namespace {

uint32_t GetWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutWord(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void CipherBlocks(uint8_t* packet, const PlayerInfo& info, bool encipher) {
  uint32_t key[4];
  MakeCarKey(info, GetWord(packet + 4), key);
  for (int b = 0; b < CAR_PACKET_BLOCKS; ++b) {
    uint8_t* block = packet + CAR_PACKET_SCRAMBLED + 8 * b;
    const uint32_t in[2] = {GetWord(block), GetWord(block + 4)};
    uint32_t out[2];
    if (encipher)
      TeaEncipher(in, out, key);
    else
      TeaDecipher(in, out, key);
    PutWord(block, out[0]);
    PutWord(block + 4, out[1]);
  }
  for (uint32_t& k : key) k = 0;  // the key lives only while the packet is handled
}

}  // namespace

// All 16 name bytes count, including those behind the end of the text, so both sides must hold an
// identical field.
void MakeCarKey(const PlayerInfo& info, uint32_t checkWord, uint32_t key[4]) {
  const uint8_t* name = reinterpret_cast<const uint8_t*>(info.name);
  key[0] = GetWord(name) ^ checkWord;
  key[1] = GetWord(name + 4) ^ info.flags;
  key[2] = GetWord(name + 8) ^ info.id;
  key[3] = GetWord(name + 12) ^ info.model;
}

void ScrambleCarPacket(uint8_t packet[CAR_PACKET_SIZE], const PlayerInfo& info) { CipherBlocks(packet, info, true); }

void UnscrambleCarPacket(uint8_t packet[CAR_PACKET_SIZE], const PlayerInfo& info) {
  CipherBlocks(packet, info, false);
}

// Packing a slot's car choice into a car packet and back.
#include <cstring>

#include "race/race.h"

void PlayerSlot::PackCar(uint8_t packet[CAR_PACKET_SIZE], uint32_t checkWord) const {
  std::memset(packet, 0, CAR_PACKET_SIZE);
  packet[0] = CAR_PACKET_TYPE;
  packet[1] = info.id;
  // Must come before the scramble, which reads the check word from here for its key.
  PutWord(packet + 4, checkWord);
  carChoice.Write(packet + 8);
  ScrambleCarPacket(packet, info);
}

// Leaves the caller's buffer deciphered; a second call on it would decipher again and garble the
// setup.
void PlayerSlot::UnpackCar(uint8_t packet[CAR_PACKET_SIZE]) {
  UnscrambleCarPacket(packet, info);
  carChoice.Read(packet + 8);
}
