/*
 * Manages the storage of a MeshObject and the operations that change or measure its geometry
 * without drawing it. A non-zero count marks its array as owned, so counts and pointers must
 * change together. Colours and triangle keys are pointers to colour entries, and they are compared
 * and replaced as addresses.
 */
#include "gfx/mesh_object.h"

#include "base/sim_math.h"
#include "gfx/palette.h"

// Frees nothing: arrays or children the node still holds would be leaked.
void MeshObject::Reset() {
  ResetMeshTransform(this);
  vertexCount = triangleCount = 0;
  vertices = nullptr;
  triangles = nullptr;
  nextVertexCount = nextTriangleCount = 0;
  nextVertices = nullptr;
  nextTriangles = nullptr;
  groupCount = 0;
  groups = nullptr;
}

void MeshObject::GetTriangleVertices(int index, FixedVec out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = vertices[triangles[index].v[k]].position;
}

void MeshObject::FreeBuffers() {
  if (vertexCount) delete[] vertices;
  if (triangleCount) delete[] triangles;
  if (nextVertexCount) delete[] nextVertices;
  if (nextTriangleCount) delete[] nextTriangles;
  if (groupCount) delete[] groups;
  // With zero counts a second call does nothing, as when the destructor runs on a node already
  // emptied by DestroyMeshTree.
  vertexCount = triangleCount = nextVertexCount = nextTriangleCount = groupCount = 0;
  vertices = nullptr;
  triangles = nullptr;
  nextVertices = nullptr;
  nextTriangles = nullptr;
  groups = nullptr;
}

void MeshObject::ComputeRadius() { radius = MeshRadiusOf(this, vertices, vertexCount); }

void MeshObject::SetHighlight(int flag) {
  const Colour* colour = flag ? &Palette[15] : &Palette[1];
  for (int i = 0; i < vertexCount; ++i) vertices[i].colour = colour;
  for (int i = 0; i < childCount; ++i) children[i]->SetHighlight(0);
}

void MeshObject::GetXRange(float* minimum, float* maximum) {
  MeshXRangeOf(vertices, vertexCount, minimum, maximum);
}

void MeshObject::ClearKeyedTriangles(const Colour* k0, const Colour* k1, const Colour* k2, const Colour* k3) {
  for (int i = 0; i < triangleCount; ++i) {
    const Colour* key = triangles[i].key;
    // A zero normal fails the facing test of Draw; DrawSkinned and AddToMesh do not look at the
    // triangle's normal.
    if (key == k0 || key == k1 || key == k2 || key == k3) triangles[i].normal = {0, 0, 0};
  }
}

int MeshObject::Lathe(int copies) {
  if (copies < 1) return 0;
  const int oldVertices = vertexCount;
  const int oldTriangles = triangleCount;
  // An empty mesh turns into itself, however many copies are asked for.
  if (oldVertices == 0 && oldTriangles == 0) return 1;
  // The copies must still fit one mesh's 16-bit indices.
  if (int64_t{oldVertices} * copies > MESH_LATHE_LIMIT || int64_t{oldTriangles} * copies > MESH_LATHE_LIMIT) return 0;
  // The limit check above keeps these products within 65535, so they fit an int.
  MeshVertex* newVertices = oldVertices > 0 ? new MeshVertex[oldVertices * copies] : nullptr;
  MeshTriangle* newTriangles = oldTriangles > 0 ? new MeshTriangle[oldTriangles * copies] : nullptr;
  const float step = 6.28318530718f / static_cast<float>(copies);
  float sum = 0.0f;
  for (int c = 0; c < copies; ++c) {
    FixedMatrix turn;
    // With 4 copies the step is about 1.5708, so the second copy's angle is 16383.4 cut to 16383.
    // The first copy is turned by 0.
    RotationX(&turn, static_cast<int>(sum * 10430.0f));
    for (int i = 0; i < oldVertices; ++i) {
      MeshVertex* out = &newVertices[c * oldVertices + i];
      *out = vertices[i];
      MulMatrixVec(&turn, &vertices[i].position, &out->position);
      MulMatrixVec(&turn, &vertices[i].normal, &out->normal);
    }
    for (int i = 0; i < oldTriangles; ++i) {
      MeshTriangle* out = &newTriangles[c * oldTriangles + i];
      *out = triangles[i];
      // Each copy refers to its own vertices: with 8 old ones, copy 2 adds 16 to each index.
      for (int32_t& index : out->v) index += c * oldVertices;
      MulMatrixVec(&turn, &triangles[i].normal, &out->normal);
    }
    sum += step;
  }
  // The old arrays are the source of every copy, so they can go only now.
  if (vertexCount) delete[] vertices;
  if (triangleCount) delete[] triangles;
  vertices = newVertices;
  triangles = newTriangles;
  vertexCount = oldVertices * copies;
  triangleCount = oldTriangles * copies;
  if (groupCount > 0) {
    groups[0].vertexCount = vertexCount;
    groups[0].triangleCount = triangleCount;
  }
  return 1;
}
