#include "gfx/flat_mesh.h"

#include "app/sim_math.h"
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

void FlatMesh::ComputeRadius() {
  float squared = 0.0f;
  for (int i = 0; i < vertexCount; ++i) KeepMaxSquaredLength(&squared, &vertices[i].position);
  radius = SimRound(SimSqrt(squared) * 65536.0f);
  for (int i = 0; i < childCount; ++i) {
    const MeshNode* child = children[i];
    const FixedVec& p = child->transform.position;
    const int32_t reach = Length3D(p.x, p.y, p.z) + child->radius;
    if (reach > radius) radius = reach;
  }
}

void FlatMesh::SetHighlight(int flag) {
  const Colour* colour = flag ? &Palette[15] : &Palette[1];
  for (int i = 0; i < triangleCount; ++i) triangles[i].colour = colour;
  for (int i = 0; i < childCount; ++i) children[i]->SetHighlight(0);
}

void FlatMesh::GetXRange(float* minimum, float* maximum) {
  *minimum = 0.0f;
  *maximum = 0.0f;
  for (int i = 0; i < vertexCount; ++i) {
    const float x = vertices[i].position.x * (1.0f / 65536.0f);
    if (i == 0 || x < *minimum) *minimum = x;
    if (i == 0 || x > *maximum) *maximum = x;
  }
}
