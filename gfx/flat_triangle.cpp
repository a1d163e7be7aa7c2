/*
 * Sets up flat triangles with their object-space normal and feeds those that face the eye into the
 * 3D batch. Init works from the object positions, while the colour and draw calls read the
 * vertices' camera positions, which the caller must have filled before. The stored normal plays no
 * part in drawing: FlatTriangleColour computes its own from the camera positions.
 */
#include "gfx/flat_triangle.h"

#include "base/sim_math.h"
#include "gfx/lit_colour.h"

void InitFlatTriangle(FlatTriangle* triangle, FlatVertex* a, FlatVertex* b, FlatVertex* c,
                      const Colour* colour) {
  triangle->vertex[0] = a;
  triangle->vertex[1] = b;
  triangle->vertex[2] = c;
  triangle->colour = colour;
}

void FlatTriangle::Init(FlatVertex* a, FlatVertex* b, FlatVertex* c, int initFlags,
                        const Colour* initColour) {
  InitFlatTriangle(this, a, b, c, initColour);
  flags = initFlags;
  if (flags & FLAT_NORMAL_NOT_COMPUTED) return;
  const float k = 1.0f / 65536.0f;
  float ux = static_cast<float>(b->position.x - a->position.x) * k;
  float uy = static_cast<float>(b->position.y - a->position.y) * k;
  float uz = static_cast<float>(b->position.z - a->position.z) * k;
  float vx = static_cast<float>(c->position.x - a->position.x) * k;
  float vy = static_cast<float>(c->position.y - a->position.y) * k;
  float vz = static_cast<float>(c->position.z - a->position.z) * k;
  // With a at the origin, b = (1, 0, 0) and c = (0, 1, 0) this gives (0, 0, 1), stored as 65536 in
  // z.
  float nx = uy * vz - uz * vy;
  float ny = uz * vx - ux * vz;
  float nz = ux * vy - uy * vx;
  float length = SimSqrt(nx * nx + ny * ny + nz * nz);
  // The negated test also catches a NaN length, so the division below is reached only with a
  // positive one.
  if (!(length > 0.0f)) {
    SetVec(&normal, 0, 0, 0);
    return;
  }
  float scale = 65536.0f / length;
  SetVec(&normal, SimRound(nx * scale), SimRound(ny * scale), SimRound(nz * scale));
}

namespace {

bool AllBehind(const FixedVec* a, const FixedVec* b, const FixedVec* c) {
  // One vertex at or beyond the near distance is enough to keep the triangle, which is then passed
  // on whole, without clipping here.
  return a->z < FLAT_NEAR_DISTANCE && b->z < FLAT_NEAR_DISTANCE && c->z < FLAT_NEAR_DISTANCE;
}

void AddToBatch(const FixedVec* a, const FixedVec* b, const FixedVec* c, uint32_t colour) {
  const float k = 1.0f / 65536.0f;
  const FixedVec* points[3] = {a, b, c};
  int index[3];
  for (int i = 0; i < 3; ++i)
    index[i] = AddVertex3D(static_cast<float>(points[i]->x) * k, static_cast<float>(points[i]->y) * k,
                           static_cast<float>(points[i]->z) * k, 0.0f, 0.0f, colour);
  AddTriangle(index[2], index[1], index[0]);
}

}  // namespace

int FlatTriangleColour(const FlatTriangle* triangle, uint32_t* colour) {
  const FixedVec* a = &triangle->vertex[0]->camera;
  const FixedVec* b = &triangle->vertex[1]->camera;
  const FixedVec* c = &triangle->vertex[2]->camera;
  if (AllBehind(a, b, c)) return 0;
  FixedVec ca, ba, n;
  SubVec(c, a, &ca);
  SubVec(b, a, &ba);
  UnitCrossProduct(&ca, &ba, &n);
  // For a at (0, 0, 327680), 5 m ahead, and n.z = -65536 the product needs 64 bits; after the
  // shift it is -327680, so the face is drawn.
  int64_t dot = static_cast<int64_t>(a->x) * n.x + static_cast<int64_t>(a->y) * n.y +
                static_cast<int64_t>(a->z) * n.z;
  if (static_cast<int32_t>(dot >> 16) >= 0) return 0;
  *colour = LightColour(&n, triangle->colour);
  return 1;
}

void DrawFlatTriangle(const FlatTriangle* triangle) {
  uint32_t colour;
  if (!FlatTriangleColour(triangle, &colour)) return;
  AddToBatch(&triangle->vertex[0]->camera, &triangle->vertex[1]->camera, &triangle->vertex[2]->camera,
             colour);
}

void DrawColourTriangle(const FixedVec* a, const FixedVec* b, const FixedVec* c, uint32_t colour) {
  if (AllBehind(a, b, c)) return;
  AddToBatch(a, b, c, colour);
}
