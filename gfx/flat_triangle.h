// FlatTriangle: a face of a flat-coloured mesh (physics hulls, debug
// shapes): three vertex pointers, a colour and a face normal.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"
#include "gfx/colour.h"
#include "gfx/flat_mesh_vertex.h"

// The normal was not computed (the triangle uses a point of the parent
// object).
constexpr int FLAT_NO_NORMAL = 0x1000;

struct FlatTriangle {
  FixedVec normal;        // 16.16, unit length
  int32_t words[3];       // not used by the triangle operations
  int32_t flags;          // FLAT_NO_NORMAL
  const Colour* colour;
  FlatVertex* v[3];

  // Stores the vertices, flags and colour and, unless flags has
  // FLAT_NO_NORMAL, the normal (b - a) x (c - a) computed in float metres
  // and scaled to length 65536, each component rounded (a degenerate
  // triangle gets the zero normal).
  void Init(FlatVertex* a, FlatVertex* b, FlatVertex* c, int flags, const Colour* colour);
};
