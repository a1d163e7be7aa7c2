// A mesh drawing seam that submits nothing to the engine and counts the
// triangles it is given, every sphere counted as in view.
#pragma once
#include <cstdint>

#include "gfx/mesh_draw_seam.h"

// Triangles submitted since the test last set it to 0.
inline int DrawnTriangles = 0;

// The engine's seam with the batch calls replaced by the counter.
inline MeshDrawSeam TriangleCountingSeam() {
  MeshDrawSeam seam = EngineMeshDrawSeam();
  seam.beginBatch = [](Material*) {};
  seam.addVertex = [](float, float, float, float, float, uint32_t) { return 0; };
  seam.addTriangle = [](int, int, int) {
    ++DrawnTriangles;
    return 1;
  };
  seam.flushBatch = [] { return 1; };
  seam.frustumTestSphere = [](const FixedVec*, Fixed) { return 0; };
  return seam;
}
