// The node of a mesh tree: the part shared by the drawable MeshObject and
// its undrawn flat sister FlatMesh (gfx/mesh_object.h, gfx/flat_mesh.h).
//
// A node has its own transform within its parent, a level-of-detail range,
// a bounding radius covering its children, and owned child nodes. Nodes
// are made with new, Reset right after, filled by a builder (which ends
// with ComputeRadius), and released with DestroyMeshTree by their owner.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "base/sim_math.h"

struct MeshNode {
  // Virtual operations, in slot order.

  // Identity transforms (ResetMeshTransform), all counts, arrays and groups
  // empty. Called right after construction.
  virtual void Reset() = 0;
  // 1 for a MeshObject, 0 for a FlatMesh.
  virtual int GetKind() = 0;
  virtual int GetVertexCount() = 0;
  virtual int GetTriangleCount() = 0;
  // The positions of the three vertices of the triangle (16.16 metres).
  virtual void GetTriangleVertices(int index, FixedVec out[3]) = 0;
  // Frees both sets of vertex and triangle arrays (and the groups).
  virtual void FreeBuffers() = 0;
  // radius = the largest vertex distance from the origin, then raised for
  // each child to the length of its position plus its radius. Children
  // must have their radius already.
  virtual void ComputeRadius() = 0;
  // Colours the node orange (flag set) or red, and its children red.
  virtual void SetHighlight(int flag) = 0;
  // Draws the node (and with the children flag its children) below the
  // parent's world transform; the frustum mask is the parent's test.
  virtual void Draw(int frustumMask, int children, const FixedTransform* parentWorld) = 0;
  // Draws the node's vertices each moved by its bone.
  virtual void DrawSkinned(const FixedTransform* parentWorld, const FixedTransform* bones, int boneCount) = 0;
  // The smallest and largest vertex x in metres; (0, 0) without vertices.
  virtual void GetXRange(float* minimum, float* maximum) = 0;

  // Nodes are released through DestroyMeshTree and deleted through this
  // pointer type, so the destructor is virtual.
  virtual ~MeshNode() = default;

  FixedTransform transform;       // orientation and position in the parent
  FixedTransform worldTransform;  // parent's world transform x transform, written by Draw
  int32_t nearDistance;           // 16.16 metres: the level is shown from here ...
  int32_t farDistance;            // ... to here
  int32_t radius;                 // 16.16 metres, about the origin, covering the children
  int32_t childCount;
  int16_t type;                   // copied from the Object3D
  uint8_t alphaBlend;             // a surface texture ends in "ALPHA"
  uint8_t alphaTest;              // a surface texture ends in "ATEST"
  uint8_t spare[4];
  MeshNode** children;            // childCount owned nodes
};

// worldTransform = IdentityTransform, transform = worldTransform; the
// distances, radius, child count, type, alpha flags, spare bytes and
// children cleared. Both Reset operations begin with it.
void ResetMeshTransform(MeshNode* node);

// FreeBuffers on the node, then for each child in order DestroyMeshTree
// and delete; the children array is freed, children null, childCount 0.
// The node itself is not freed: its owner frees it.
void DestroyMeshTree(MeshNode* node);

// Gives the node count children (null until filled).
void AllocateMeshChildren(MeshNode* node, int count);

// The radius over the largest distance of the vertices' positions (any
// vertex record with a FixedVec position) from the origin, raised for each
// child to the length of its position plus its radius: ComputeRadius of
// both node types.
template <class Vertex>
int32_t MeshRadiusOf(const MeshNode* node, const Vertex* vertices, int count) {
  float squared = 0.0f;
  for (int i = 0; i < count; ++i) KeepMaxSquaredLength(&squared, &vertices[i].position);
  int32_t radius = SimRound(SimSqrt(squared) * 65536.0f);
  for (int i = 0; i < node->childCount; ++i) {
    const MeshNode* child = node->children[i];
    const FixedVec& p = child->transform.position;
    const int32_t reach = Length3D(p.x, p.y, p.z) + child->radius;
    if (reach > radius) radius = reach;
  }
  return radius;
}

// The smallest and largest x of the vertices' positions in metres (0, 0 for
// none): GetXRange of both node types.
template <class Vertex>
void MeshXRangeOf(const Vertex* vertices, int count, float* minimum, float* maximum) {
  *minimum = 0.0f;
  *maximum = 0.0f;
  for (int i = 0; i < count; ++i) {
    const float x = vertices[i].position.x * (1.0f / 65536.0f);
    if (i == 0 || x < *minimum) *minimum = x;
    if (i == 0 || x > *maximum) *maximum = x;
  }
}
