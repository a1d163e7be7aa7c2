// A reader over a BinaryFile that notices a short file.
//
// The binary-file readers give 255 bytes past the end and carry on; the
// object readers need to know, so that a cut-off file is refused as a whole
// instead of being built from filler. Every value is read byte by byte
// through ReadByte, which reports the end as -1 in both file and memory
// mode; once that happens `failed` stays set and every later value reads 0.
#pragma once
#include <cstdint>

#include "base/binary_file.h"

struct ObjectReader {
  BinaryFile* file;
  bool failed = false;  // a read ran past the end of the data

  explicit ObjectReader(BinaryFile* f) : file(f) {}

  // 0..255.
  int Byte() {
    if (failed) return 0;
    int c = ReadByte(file);
    if (c < 0) {
      failed = true;
      return 0;
    }
    return c;
  }
  // Unsigned 16 bits, low byte first.
  int U16() {
    int lo = Byte();
    int hi = Byte();
    return lo | (hi << 8);
  }
  // Signed 16 bits.
  int S16() { return static_cast<int16_t>(static_cast<uint16_t>(U16())); }
  // Signed 32 bits.
  int32_t S32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  // True when count items of itemBytes each can still be in the data: a
  // reader asks before it allocates or loops for a count of the file.
  bool Holds(int64_t count, int64_t itemBytes) const {
    return count >= 0 && count * itemBytes <= static_cast<int64_t>(BytesLeft(file));
  }
  // count raw bytes.
  void Bytes(void* out, int count) {
    uint8_t* p = static_cast<uint8_t*>(out);
    for (int i = 0; i < count; ++i) p[i] = static_cast<uint8_t>(Byte());
  }
  // count bytes read and dropped.
  void Skip(int count) {
    for (int i = 0; i < count; ++i) Byte();
  }
};
