// TextureRecord: a World texture record, as far as the mesh builder reads
// it (the World's file reader fills it), and the current World's table of
// them.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/colour.h"

struct Material;

// An untextured edge still makes its two triangles per quad.
constexpr int TEXTURE_RECORD_SOLID = 0x2;

struct TextureRecord {
  char name[16];               // empty: untextured
  Colour colour;               // plain colour of untextured quads
  int32_t orientation;         // 0-7, the texture map of the surface orientations
  int32_t flags;               // TEXTURE_RECORD_SOLID
  int32_t period;              // pattern period in phases
  int32_t length;              // rings per texture repeat before scaling
  uint8_t scaleU, scaleV, offsetU, offsetV;  // 1/64 units
  const Colour* patternColours;  // the colours the pattern bytes number
  int32_t columns;             // columns across an edge
  const Fixed* splits;         // columns - 1 split fractions, 16.16
  const uint8_t* pattern;      // period x columns x 4 bytes; 255 = no triangle
  Material* material;          // the loaded material
};

// The current World's texture records.
extern TextureRecord* WorldTextureRecords;
extern int32_t WorldTextureRecordCount;
