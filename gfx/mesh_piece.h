// World pieces: the World's static geometry held as drawable pieces.
//
// A DrawPiece is the empty base; a MeshPiece holds world-space vertices
// whose lighting was baked when the piece was built (gfx/vertex_lighting.h),
// triangles with their normals, and material groups. Pieces are made by
// BuildMeshPiece (from a world 3D object) and by the mesh builder's Finish
// (from swept profiles), drawn every frame and freed with FreeBuffers
// before they are deleted. A change of lighting needs a rebuild.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/mesh_object.h"

struct DrawPiece {
  // Virtual operations, in slot order.
  virtual int GetKind() { return 0; }
  // The two words back to 0 and -1.
  virtual void Reset() {
    words[0] = 0;
    words[1] = -1;
  }
  virtual void Draw() {}
  // Pieces are deleted through this pointer type.
  virtual ~DrawPiece() = default;

  int32_t words[2] = {0, -1};  // kept for the World's drawing code
};

struct PieceVertex {
  FixedVec position;     // world space, 16.16 metres
  float normal[3];       // unit length
  uint32_t sunColour;    // packed; lit with the sun
  uint32_t shadeColour;  // packed; in shadow
  float u, v;
};

struct PieceTriangle {
  int32_t v[3];          // indices within the whole vertex array
  FixedVec normal;       // world space, length 65536
};

struct MeshPiece : DrawPiece {
  int32_t vertexCount = 0;
  int32_t triangleCount = 0;
  PieceVertex* vertices = nullptr;
  PieceTriangle* triangles = nullptr;
  int32_t groupCount = 0;
  MeshGroup* groups = nullptr;  // groupFlags bit 0: a sky surface
  uint8_t alphaBlend = 0;       // a surface texture ends in "ALPHA"
  uint8_t alphaTest = 0;        // a surface texture ends in "ATEST"
  uint8_t spare[2] = {0, 0};

  MeshPiece() = default;
  MeshPiece(const MeshPiece&) = delete;
  MeshPiece& operator=(const MeshPiece&) = delete;
  ~MeshPiece() override { FreeBuffers(); }

  int GetKind() override { return 2; }
  // The two words to 0 and -1; frees the vertices, triangles and groups
  // (each only when its count is non-zero) and clears counts and pointers.
  void FreeBuffers();
  void Reset() override { FreeBuffers(); }
  // For each group: its vertices once each (world position in metres, the
  // sun colour, the stored texture coordinates or for a sky group those of
  // the view reflection) and its triangles that face the camera, as
  // (corner 0, corner 2, corner 1); then the piece drawing states reset.
  void Draw() override;
};

// Copies the three indices and the source triangle's normal.
void PieceTriangleInit(PieceTriangle* triangle, const MeshTriangle* source, int first, int second, int third);
