// The packing of colours (base/colour.h) into 32-bit vertex colours and
// 16-bit pixels, and the lamps of the track world.
#pragma once
#include <cstdint>

#include "base/colour.h"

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
