#include "race/dashboard_quads.h"

#include "base/sim_math.h"
#include "gfx/engine/draw_batch.h"

void AddDashboardQuad(const DialQuad& quad) {
  // Twice the signed area; positive when the corners run clockwise on a
  // screen whose y grows downwards.
  float area = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    area += quad.x[i] * quad.y[j] - quad.x[j] * quad.y[i];
  }
  int v[4];
  for (int i = 0; i < 4; ++i) {
    const int k = area >= 0.0f ? i : 3 - i;
    v[i] = AddVertex2DUnit(quad.x[k], quad.y[k], 0.0f, 0.0f, quad.colour);
  }
  AddTriangle(v[0], v[1], v[2]);
  AddTriangle(v[0], v[2], v[3]);
}

void DialPoint(float cx, float cy, float rx, float ry, float a, float f, float t, float* x, float* y) {
  const float c = SimCos(a);
  const float s = SimSin(a);
  *x = cx + rx * (f * c - t * s);
  *y = cy - ry * (f * s + t * c);
}
