// The reader that every part of the world file goes through.
//
// The world and light files are read value by value. A cut-off file must
// not be built from filler bytes, so every value goes through an
// ObjectReader whose `failed` flag sticks once a read runs past the end;
// and every count is checked against the table it fills and against the
// bytes that are left before anything is allocated for it.
#pragma once
#include <bit>
#include <cstdint>

#include "gfx/colour.h"
#include "gfx/object3d_reader.h"

struct WorldReader {
  BinaryFile* file;
  ObjectReader in;
  bool failed = false;  // a short file or a count out of range was met

  explicit WorldReader(BinaryFile* f) : file(f), in(f) {}

  // True once anything went wrong (a read past the end or a refused count).
  bool Failed() const { return failed || in.failed; }

  int Byte() { return in.Byte(); }
  int S16() { return in.S16(); }
  int U16() { return in.U16(); }
  int32_t S32() { return in.S32(); }
  float F32() { return std::bit_cast<float>(static_cast<uint32_t>(in.S32())); }
  void Bytes(void* out, int count) { in.Bytes(out, count); }
  void Skip(int count) { in.Skip(count); }
  Colour ReadColour() {
    Colour c;
    c.r = static_cast<uint8_t>(Byte());
    c.g = static_cast<uint8_t>(Byte());
    c.b = static_cast<uint8_t>(Byte());
    c.flags = static_cast<uint8_t>(Byte());
    return c;
  }

  // Bytes between the read position and the end of the file or block
  // (a large number for an unbounded memory block).
  int64_t BytesLeft() const;

  // The signed 32-bit value at the read position, which stays where it is
  // (-1 when fewer than 4 bytes are left).
  int32_t PeekS32() const;

  // Accepts a count of records of at least minBytes bytes each when it lies
  // in 0..maximum and that many records can still be in the file; otherwise
  // marks the reader failed and returns false.
  bool CheckCount(int64_t count, int64_t maximum, int64_t minBytes);
};
