// Colour: four bytes red, green, blue, flags; and the packing of colours
// into 32-bit vertex colours and 16-bit pixels.
//
// Flags of a surface colour: bit 0 self-lit (lighting returns the colour
// unchanged), bit 1 shiny (the highlight takes the colour of the surface).
// In memory and in files the first byte is red, so the four bytes read as a
// little-endian word are a Windows colour value (0x00BBGGRR) plus flags.
#pragma once
#include <cstdint>

struct BinaryFile;

constexpr int COLOUR_SELF_LIT = 1;  // flags bit 0
constexpr int COLOUR_SHINY = 2;     // flags bit 1

struct Colour {
  uint8_t r;
  uint8_t g;
  uint8_t b;
  uint8_t flags;
};

// Writes the three components and flags 0; returns the colour.
inline Colour* SetColour(Colour* c, int r, int g, int b) {
  c->r = static_cast<uint8_t>(r);
  c->g = static_cast<uint8_t>(g);
  c->b = static_cast<uint8_t>(b);
  c->flags = 0;
  return c;
}

// Reads four bytes (red, green, blue, flags) from a file or a memory block.
void ReadColour(Colour* c, BinaryFile* file);

// Writes the four bytes to a file opened for writing.
void WriteColour(const Colour* c, BinaryFile* file);

// 0xFF000000 + r x 65536 + g x 256 + b: an opaque 0xAARRGGBB vertex colour.
// The inputs are not masked.
uint32_t PackColour32(int r, int g, int b);

// 16-bit pixels: 565 is rrrrrggggggbbbbb, 555 is 0rrrrrgggggbbbbb; the low
// bits of each 8-bit component are dropped.
uint16_t PackColour565(int r, int g, int b);
uint16_t PackColour555(int r, int g, int b);

// The 8-bit components of a 16-bit pixel, with the dropped low bits 0 (so
// 0xFFFF as 565 gives 248, 248, 248).
void UnpackColour565(uint32_t v, int* r, int* g, int* b);
void UnpackColour555(uint32_t v, int* r, int* g, int* b);

using PackColourFn = uint32_t (*)(int r, int g, int b);
using PackPixelFn = uint16_t (*)(int r, int g, int b);
using UnpackPixelFn = void (*)(uint32_t v, int* r, int* g, int* b);

// The packer of vertex colours; always PackColour32.
extern PackColourFn PackColour;

// The packer of 16-bit pixels of software-drawn textures and its unpacker:
// 565 for "RGB Type" 0 (the default), 555 for any other value.
extern PackPixelFn PackPixel16;
extern UnpackPixelFn UnpackPixel16;

// Chooses the packers for the "RGB Type" setting; called once after the
// settings are read (a change takes effect at the next start).
void SetupColourPackers(int rgbType);

// A lamp of the track world (start lights and the like).
struct LampColour {
  Colour unlit;
  Colour lit;     // flags 1: self-lit, so lighting leaves it unchanged
  int32_t spare;  // 0
  Colour* target = nullptr;  // the material colour the lamp drives, none until found

  // lit = (r, g, b) with flags 1; spare 0. The unlit colour is kept.
  void Set(int r, int g, int b);
  // Files of version below 37 hold the unlit colour first; then the lit
  // colour is read and made self-lit.
  void Read(BinaryFile* file, int version);
};
