// Small solids drawn through the 3D batch in camera space: the 8-segment
// disc that shows a joint and the 8-sided tube that shows a rod (the car's
// chassis frame, track debug shapes).
//
// The triangles go through the mesh drawing calls (gfx/mesh_draw_seam.h):
// the caller opens the batch with an identity view matrix and flushes it;
// faces turned away from the eye are culled like every batch triangle.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

// 16.16 sine and cosine of 45, 90, ..., 360 degrees (entry k: (k + 1) x 45),
// rounded; filled by BuildDiscTable.
extern Fixed DiscSin[8];
extern Fixed DiscCos[8];

// Fills DiscSin and DiscCos; later calls change nothing.
void BuildDiscTable();

// A disc of radius (m) about the camera-space centre (16.16 m), facing the
// eye: with v = unit(centre), u = unit(v x the view's up axis) and
// w = u x v, a centre vertex and 8 rim vertices centre + r (u cos + w sin),
// 8 triangles (centre, previous rim vertex, next), all in the packed colour
// with texture coordinates 0. A centre on the view's up axis takes the
// view's right axis in its place; a centre at the eye draws nothing.
void DrawDisc3D(const FixedVec* centre, float radius, uint32_t colour);

// A tube of radius (m) from end a to end b (16.16 m, in the space the
// transform maps into camera space): with d = unit(b - a), the reference
// r0 = (0, 0, 1) when |d.z| < 0.5 else (0, 1, 0), u = unit(d x r0) and
// w = d x u, for the 8 directions n = w cos + u sin the points a + r n and
// b + r n through the transform; each direction's vertices take
// ComputeSpecularColour of the turned n (black unless the camera's specular
// switch is on). Two triangles per side, wound so that the outer faces are
// in front in camera space, whether or not the transform mirrors. Ends
// that meet draw nothing.
void DrawTube3D(const FixedTransform* transform, const FixedVec* a, const FixedVec* b, float radius);
