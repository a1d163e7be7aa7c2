#include "gfx/flat_triangle.h"

#include "app/sim_math.h"

void FlatTriangle::Init(FlatVertex* a, FlatVertex* b, FlatVertex* c, int triangleFlags, const Colour* triangleColour) {
  v[0] = a;
  v[1] = b;
  v[2] = c;
  flags = triangleFlags;
  colour = triangleColour;
  if (flags & FLAT_NO_NORMAL) return;
  const float k = 1.0f / 65536.0f;
  const float e1x = (b->position.x - a->position.x) * k, e1y = (b->position.y - a->position.y) * k,
              e1z = (b->position.z - a->position.z) * k;
  const float e2x = (c->position.x - a->position.x) * k, e2y = (c->position.y - a->position.y) * k,
              e2z = (c->position.z - a->position.z) * k;
  const float nx = e1y * e2z - e1z * e2y;
  const float ny = e1z * e2x - e1x * e2z;
  const float nz = e1x * e2y - e1y * e2x;
  const float length = SimSqrt(nx * nx + ny * ny + nz * nz);
  if (length <= 0.0f) {
    normal = {0, 0, 0};
    return;
  }
  const float s = 65536.0f / length;
  normal = {SimRound(nx * s), SimRound(ny * s), SimRound(nz * s)};
}
