/*
 * Keeps a running checksum whose register the caller carries from call to call; all bytes but
 * those of AddCrcString go through AddCrcByte. Until BuildCrcTable has run the table holds zeros,
 * and the results are wrong without any error.
 */
#include "base/crc32.h"

uint32_t CrcTable[256];

void BuildCrcTable() {
  for (uint32_t a = 0; a < 256; ++a) {
    uint32_t value = a << 24;
    // For a = 1 seven shifts only move the bit to the top; the eighth drops it and leaves
    // 0x04C11DB7.
    for (int bit = 0; bit < 8; ++bit) value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : value << 1;
    CrcTable[a] = value;
  }
}

uint32_t AddCrcByte(uint32_t crc, uint8_t byte) { return CrcTable[crc >> 24] ^ ((crc << 8) | byte); }

uint32_t AddCrcShort(uint32_t crc, uint16_t value) {
  crc = AddCrcByte(crc, static_cast<uint8_t>(value));
  return AddCrcByte(crc, static_cast<uint8_t>(value >> 8));
}

uint32_t AddCrcInt(uint32_t crc, uint32_t value) {
  for (int i = 0; i < 4; ++i) crc = AddCrcByte(crc, static_cast<uint8_t>(value >> (8 * i)));
  return crc;
}

uint32_t AddCrcBytes(uint32_t crc, const void* data, int count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  for (int i = 0; i < count; ++i) crc = AddCrcByte(crc, bytes[i]);
  return crc;
}

uint32_t AddCrcString(uint32_t crc, const char* text) {
  for (const char* c = text; *c; ++c) {
    // The sign of the character is widened into the upper 24 bits.
    uint32_t widened = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
    crc = CrcTable[crc >> 24] ^ ((crc << 8) | widened);
  }
  return crc;
}

uint32_t ComputeSeededCrc(const void* data, int count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  uint32_t seed = 0;
  // Two bytes 0x12 0x34 give the seed 0x12340000, which is also the result, as the two complements
  // cancel.
  for (int i = 0; i < 4; ++i) seed = (seed << 8) | (i < count ? bytes[i] : 0u);
  uint32_t crc = ~seed;
  for (int i = 4; i < count; ++i) crc = AddCrcByte(crc, bytes[i]);
  return ~crc;
}
