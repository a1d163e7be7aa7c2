// MeshObject: the game side's drawable triangle mesh in 16.16 fixed point.
//
// A tree of nodes (gfx/mesh_object_node.h), each with vertices that carry
// a colour and texture coordinates, triangles grouped by material, and
// child nodes. It is built from an Object3D (gfx/mesh_building.h) or by the
// mesh builder, and either drawn directly through the 3D batch (Draw,
// DrawSkinned) or copied into an engine mesh.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/colour.h"
#include "gfx/mesh_object_node.h"

struct Material;
struct Mesh;

struct MeshVertex {
  uint8_t bone;          // bone transform of DrawSkinned, else 0
  uint8_t spare;
  uint8_t slot;          // low byte of the colour slot of the triangle that made the vertex
  uint8_t mirrored;      // made on the twin side
  FixedVec position;     // 16.16 metres
  FixedVec normal;       // length 65536
  float u, v;
  const Colour* colour;  // the colour entry in the source object's table, or a palette colour
};

// The most vertices and triangles a lathed mesh may total: what 16-bit
// indices reach.
constexpr int MESH_LATHE_LIMIT = 65535;

struct MeshTriangle {
  int32_t v[3];          // vertex indices
  const Colour* key;     // the triangle's colour entry (the key of ClearKeyedTriangles)
  FixedVec normal;       // length 65536; zero hides the triangle from Draw
};

struct MeshGroup {
  int32_t words[4];      // left zero by the builders
  int32_t groupFlags;    // bit 0: the surface shows the sky
  Material* material;
  int32_t vertexCount;   // this group's vertices follow the previous group's
  int32_t triangleCount;
};

struct MeshObject : MeshNode {
  int32_t vertexCount;
  int32_t triangleCount;
  MeshVertex* vertices;
  MeshTriangle* triangles;
  // The next level of detail, built only when the builder is asked for it.
  int32_t nextVertexCount;
  int32_t nextTriangleCount;
  MeshVertex* nextVertices;
  MeshTriangle* nextTriangles;
  int32_t groupCount;
  MeshGroup* groups;

  MeshObject() { Reset(); }
  // Releases the whole tree below the node (DestroyMeshTree), so a node
  // that goes out of scope leaks nothing.
  ~MeshObject() override { DestroyMeshTree(this); }

  void Reset() override;
  int GetKind() override { return 1; }
  int GetVertexCount() override { return vertexCount; }
  int GetTriangleCount() override { return triangleCount; }
  void GetTriangleVertices(int index, FixedVec out[3]) override;
  void FreeBuffers() override;
  void ComputeRadius() override;
  // Every vertex's colour becomes the palette's orange (255, 160, 60) when
  // the flag is set, else the palette's red; the children get red.
  void SetHighlight(int flag) override;
  // Composes worldTransform, tests the bounding sphere (wholly outside:
  // nothing drawn, children neither), then draws each group's triangles
  // that face the eye, lit per vertex in camera space, through the 3D
  // batch; with the children flag the children follow.
  void Draw(int frustumMask, int children, const FixedTransform* parentWorld) override;
  // Each vertex moved by the bone of its bone byte (each bone composed with
  // the parent's world transform); every triangle drawn, no tests, no
  // children.
  void DrawSkinned(const FixedTransform* parentWorld, const FixedTransform* bones, int boneCount) override;
  void GetXRange(float* minimum, float* maximum) override;

  // Sets the normal of every triangle whose key is one of the four to the
  // zero vector, which hides it from Draw.
  void ClearKeyedTriangles(const Colour* k0, const Colour* k1, const Colour* k2, const Colour* k3);

  // Copies the node into an engine mesh as one group (gfx/mesh_draw_seam.h):
  // each vertex the first time a triangle uses it (floats: metres, the
  // normal, the unlit colour packed, u, v), then the triangle with its
  // group's material; triangles keyed by one of the four are skipped.
  void AddToMesh(Mesh* mesh, const Colour* k0, const Colour* k1, const Colour* k2, const Colour* k3);

  // Replaces the node's vertices and triangles by that many copies turned
  // about the x axis: copy i by the float sum of i steps of 2 pi / copies,
  // times 10430 and truncated, as the angle of RotationX. The first group's
  // counts become the totals. Fewer than one copy, or totals of more than
  // MESH_LATHE_LIMIT vertices or triangles, are refused (returns 0, nothing
  // changes); returns 1.
  int Lathe(int copies);
};
