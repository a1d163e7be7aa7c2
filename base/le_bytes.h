// Little-endian values stored into and read from a byte buffer (packets and file records
// built in memory before they are sent or written).
#pragma once
#include <cstdint>
#include <cstring>

inline void PutLe16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutLe32(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

// The float's IEEE single bits.
inline void PutLeFloat(uint8_t* at, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutLe32(at, v);
}

inline uint32_t GetLe32(const uint8_t* at) {
  return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}
