/*
 * Converts colours between bytes, files and packed pixels. SetupColourPackers points the shared
 * function pointers at one 16-bit layout; until it runs they use 565.
 */
#include "gfx/colour.h"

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

uint32_t PackColour32(int r, int g, int b) {
  // Nothing is masked here, so each component must be 0..255 or it spills into its neighbour.
  return 0xFF000000u + static_cast<uint32_t>(r) * 65536u + static_cast<uint32_t>(g) * 256u +
         static_cast<uint32_t>(b);
}

uint16_t PackColour565(int r, int g, int b) {
  // Low bits are dropped: (255, 128, 0) gives 63488 + 1024 + 0 = 0xFC00.
  return static_cast<uint16_t>((r & 0xF8) * 256 + (g & 0xFC) * 8 + ((b & 0xFF) >> 3));
}

uint16_t PackColour555(int r, int g, int b) {
  return static_cast<uint16_t>((r & 0xF8) * 128 + (g & 0xF8) * 4 + ((b & 0xFF) >> 3));
}

// Green also comes back with five bits, so a packed 255 returns as 248 in every component.
void UnpackColour565(uint32_t v, int* r, int* g, int* b) {
  *r = static_cast<int>((v >> 8) & 0xF8);
  *g = static_cast<int>((v >> 3) & 0xF8);
  *b = static_cast<int>((v & 0x1F) * 8);
}

void UnpackColour555(uint32_t v, int* r, int* g, int* b) {
  *r = static_cast<int>((v >> 7) & 0xF8);
  *g = static_cast<int>((v >> 2) & 0xF8);
  *b = static_cast<int>((v & 0x1F) * 8);
}

PackColourFn PackColour = PackColour32;
PackPixelFn PackPixel16 = PackColour565;
UnpackPixelFn UnpackPixel16 = UnpackColour565;

void SetupColourPackers(int rgbType) {
  PackColour = PackColour32;
  // Packer and unpacker must change together, or pixels would be read in the wrong layout.
  PackPixel16 = rgbType == 0 ? PackColour565 : PackColour555;
  UnpackPixel16 = rgbType == 0 ? UnpackColour565 : UnpackColour555;
}

void LampColour::Set(int r, int g, int b) {
  SetColour(&lit, r, g, b);
  lit.flags = COLOUR_SELF_LIT;
  spare = 0;
}

void LampColour::Read(BinaryFile* file, int version) {
  // Older data has the unlit colour first; it must be read to reach the lit one.
  if (version < 37) ReadColour(&unlit, file);
  ReadColour(&lit, file);
  lit.flags |= COLOUR_SELF_LIT;
}
