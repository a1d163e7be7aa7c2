// FlatMesh: the undrawn flat sister of MeshObject, built from an Object3D
// for physics hulls: flat-coloured triangles over shared vertices.
#pragma once
#include <cstdint>

#include "gfx/flat_mesh_vertex.h"
#include "gfx/flat_triangle.h"
#include "gfx/mesh_object_node.h"

struct FlatMesh : MeshNode {
  int32_t vertexCount;
  int32_t triangleCount;
  FlatVertex* vertices;
  FlatTriangle* triangles;
  int32_t nextVertexCount;
  int32_t nextTriangleCount;
  FlatVertex* nextVertices;
  FlatTriangle* nextTriangles;

  FlatMesh() { Reset(); }
  // Releases the whole tree below the node (DestroyMeshTree).
  ~FlatMesh() override { DestroyMeshTree(this); }

  void Reset() override;
  int GetKind() override { return 0; }
  int GetVertexCount() override { return vertexCount; }
  int GetTriangleCount() override { return triangleCount; }
  void GetTriangleVertices(int index, FixedVec out[3]) override;
  void FreeBuffers() override;
  void ComputeRadius() override;
  // Every triangle's colour becomes the palette's orange (flag set) or
  // red; the children get red.
  void SetHighlight(int flag) override;
  void Draw(int, int, const FixedTransform*) override {}
  void DrawSkinned(const FixedTransform*, const FixedTransform*, int) override {}
  void GetXRange(float* minimum, float* maximum) override;
};
