// Flat triangles: the faces of flat-coloured meshes (physics hulls, debug
// shapes), drawn through the 3D batch in camera space with back faces culled
// and the lighting of lit_colour.h.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/colour.h"
#include "base/config.h"
#include "gfx/engine/display_setup.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/flat_mesh_vertex.h"
#include "platform/d3d_types.h"

constexpr int FLAT_NORMAL_NOT_COMPUTED = 0x1000;  // flags bit: the normal is left alone

// The near distance below which a vertex is behind the eye (16.16, 0.25 m).
constexpr Fixed FLAT_NEAR_DISTANCE = 16384;

struct FlatTriangle {
  FixedVec normal;        // 16.16, unit length, object axes
  uint32_t unused[3];     // kept for the mesh records that hold triangles
  int32_t flags;          // FLAT_NORMAL_NOT_COMPUTED
  const Colour* colour;
  FlatVertex* vertex[3];

  // Stores the vertices, the flags and the colour and, unless the flags hold
  // FLAT_NORMAL_NOT_COMPUTED, the normal (b - a) x (c - a) computed in
  // floats from the metre positions, scaled to 65536 and rounded per
  // component. A triangle without area gets the zero normal.
  void Init(FlatVertex* a, FlatVertex* b, FlatVertex* c, int flags, const Colour* colour);
};

// Stores the three vertex pointers and the colour only.
void InitFlatTriangle(FlatTriangle* triangle, FlatVertex* a, FlatVertex* b, FlatVertex* c,
                      const Colour* colour);

// Whether the triangle is drawn and its lit colour: nothing when all three
// camera-space z are below the near distance or the face turns away from
// the eye (the 16.16 dot of the first vertex with the camera-space normal
// (c - a) x (b - a) is not negative). Returns 1 and the packed colour when
// it is drawn.
int FlatTriangleColour(const FlatTriangle* triangle, uint32_t* colour);

// Adds the triangle to the open 3D batch (vertices a, b, c in metres with
// texture 0, 0 and the lit colour; the triangle c, b, a) when it is drawn.
// The caller opens the batch with an identity view matrix and flushes it.
void DrawFlatTriangle(const FlatTriangle* triangle);

// Three camera-space 16.16 points as one triangle of the given packed
// colour, not culled; skipped when all three z are below the near distance.
void DrawColourTriangle(const FixedVec* a, const FixedVec* b, const FixedVec* c, uint32_t colour);
