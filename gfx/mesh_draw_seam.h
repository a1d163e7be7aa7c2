// The calls through which mesh objects and world pieces submit their
// triangles to the engine: the 3D batch, the view matrix, the alpha states
// of the render-state cache and the frustum test. The mesh code calls
// nothing of the engine directly, only these entries; they point at the
// engine's functions, and tests point them at recorders.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct Material;

struct MeshDrawSeam {
  void (*beginBatch)(Material* material);
  // Camera-space metres, texture coordinates, packed colour; returns the
  // vertex's index within the batch.
  int (*addVertex)(float x, float y, float z, float u, float v, uint32_t colour);
  int (*addTriangle)(int i0, int i1, int i2);
  int (*flushBatch)();
  // Null: identity.
  void (*setViewMatrix)(const float* matrix);
  // Puts the current camera's view matrix back.
  void (*restoreCameraView)();
  void (*setAlphaBlend)(int enabled);
  void (*setAlphaTest)(int enabled);
  // 256 when the view-space sphere lies wholly outside the view.
  int (*frustumTestSphere)(const FixedVec* centre, Fixed radius);
  // After world pieces: forget the current material, vertex type 0's
  // format, stage 0 modulate and unbound, alpha testing off.
  void (*resetPieceStates)();
};

extern MeshDrawSeam MeshDraw;

struct Mesh;

// The engine mesh calls through which MeshObject::AddToMesh copies a node
// into an engine Mesh once: one group, its vertices (floats: metres, unit
// normal, packed colour, texture coordinates) and its triangles.
struct MeshCopySeam {
  void (*beginGroup)(Mesh* mesh);
  // Returns the vertex's index in the mesh.
  int (*addVertex)(Mesh* mesh, float x, float y, float z, float nx, float ny, float nz, uint32_t colour, float u,
                   float v);
  void (*addTriangle)(Mesh* mesh, int i0, int i1, int i2, Material* material);
  void (*endGroup)(Mesh* mesh);
};

extern MeshCopySeam MeshCopy;

// The engine's functions.
MeshDrawSeam EngineMeshDrawSeam();
