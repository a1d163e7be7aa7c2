// Colour: four bytes red, green, blue, flags.
//
// Flags of a surface colour: bit 0 self-lit (lighting returns the colour
// unchanged), bit 1 shiny (the highlight takes the colour of the surface).
// In memory and in files the first byte is red.
#pragma once
#include <cstdint>

struct Colour {
  uint8_t r;
  uint8_t g;
  uint8_t b;
  uint8_t flags;
};

// Writes the three components and flags 0.
inline void SetColour(Colour* c, int r, int g, int b) {
  c->r = static_cast<uint8_t>(r);
  c->g = static_cast<uint8_t>(g);
  c->b = static_cast<uint8_t>(b);
  c->flags = 0;
}
