/*
 * Holds a mesh node's flat-coloured triangles and the vertices they point to, and answers the
 * node's size, range and highlight calls from them. Reset drops the arrays without freeing them,
 * so FreeBuffers must run first on a filled mesh.
 */
#include "gfx/flat_mesh.h"

#include "base/sim_math.h"
#include "gfx/palette.h"

void FlatMesh::Reset() {
  ResetMeshTransform(this);
  vertexCount = triangleCount = nextVertexCount = nextTriangleCount = 0;
  vertices = nullptr;
  triangles = nullptr;
  nextVertices = nullptr;
  nextTriangles = nullptr;
}

void FlatMesh::GetTriangleVertices(int index, FixedVec out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = triangles[index].vertex[k]->position;
}

void FlatMesh::FreeBuffers() {
  // The counts decide whether an array is freed, so an array must not be stored without its count.
  // Clearing both makes a second call do nothing.
  if (vertexCount) delete[] vertices;
  if (triangleCount) delete[] triangles;
  if (nextVertexCount) delete[] nextVertices;
  if (nextTriangleCount) delete[] nextTriangles;
  vertexCount = triangleCount = nextVertexCount = nextTriangleCount = 0;
  vertices = nullptr;
  triangles = nullptr;
  nextVertices = nullptr;
  nextTriangles = nullptr;
}

void FlatMesh::ComputeRadius() { radius = MeshRadiusOf(this, vertices, vertexCount); }

void FlatMesh::SetHighlight(int flag) {
  // Triangles point into the palette and hold no copy of the colour.
  const Colour* colour = flag ? &Palette[15] : &Palette[1];
  for (int i = 0; i < triangleCount; ++i) triangles[i].colour = colour;
  for (int i = 0; i < childCount; ++i) children[i]->SetHighlight(0);
}

void FlatMesh::GetXRange(float* minimum, float* maximum) {
  MeshXRangeOf(vertices, vertexCount, minimum, maximum);
}
