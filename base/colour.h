// Colour: four bytes red, green, blue, flags. The settings hold colours, the
// graphics light and pack them, the interface draws in them.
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
