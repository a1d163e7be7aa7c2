/*
 * Copies each Colour field through a byte array, so the stored order does not depend on the
 * struct's layout.
 */
#include "base/colour.h"

#include "base/binary_file.h"

void ReadColour(Colour* c, BinaryFile* file) {
  uint8_t bytes[4];
  ReadBytes(file, bytes, 4);
  c->r = bytes[0];
  c->g = bytes[1];
  c->b = bytes[2];
  c->flags = bytes[3];
}

void WriteColour(const Colour* c, BinaryFile* file) {
  const uint8_t bytes[4] = {c->r, c->g, c->b, c->flags};
  WriteBytes(file, bytes, 4);
}
