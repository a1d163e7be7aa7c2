// MeshBuilder: makes meshes by sweeping a 2D profile through a sequence of
// rings.
//
// The profile is a list of edges between profile points (ShapePoint), each
// dressed with one of the World's texture records (material, texture
// scales, a colour pattern and columns across the edge). Each ring gives
// the positions of the profile points in space (16.16 metres, already
// placed by the caller) and consecutive rings are joined by triangles. The
// result goes into a MeshObject (Export) or a world MeshPiece with baked
// lighting (Finish).
//
// Calling order: Begin, then AddRing once per further ring (a revolved
// object passes null positions for its last ring to close onto the first),
// then Export or Finish. There is one builder for the whole program; builds
// run one at a time on the main thread, and all working arrays are fixed
// parts of it, so a build allocates only its output.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/colour.h"

struct Material;
struct MeshObject;
struct MeshPiece;
struct ShapePoint;
struct TextureRecord;

constexpr int BUILDER_MAX_VERTICES = 4096;
constexpr int BUILDER_MAX_VARIANTS = 8192;
constexpr int BUILDER_MAX_TRIANGLES = 4096;
constexpr int BUILDER_MAX_MIDPOINTS = 4096;
constexpr int BUILDER_MAX_EDGES = 256;
constexpr int BUILDER_MAX_MATERIALS = 256;

// A light entry of a World light file: the ambient light of one output
// vertex; flags bit 0: the sun reaches it.
struct BuilderLight {
  uint8_t r, g, b, flags;
};

struct BuilderVertex {
  FixedVec position;     // 16.16 metres
  FixedVec normal;       // 16.16
  int32_t firstVariant;  // -1 none
  int32_t firstOutput;   // set when output
  int32_t spare[2];
  float u, v;
};

// One output vertex: a vertex as used by one edge in one colour.
struct BuilderVariant {
  int32_t edge;
  const Colour* colour;
  FixedVec normal;
  int32_t spare;
  int32_t next;          // next variant of the vertex; -1 ends
};

struct BuilderTriangle {
  FixedVec normal;       // unit, 16.16
  int32_t v[3];          // vertex indices
  int32_t variant[3];    // each corner's position in its vertex's variant chain
  int32_t material;      // index into the build's materials
  Colour colour;
};

struct BuilderMidpoint {
  int32_t first;         // the two variants (output indices) of the split edge
  int32_t second;
  int32_t vertex;        // the new vertex
  int32_t variant;       // its output index
};

// The builder's view of each edge.
struct BuilderEdge {
  int32_t material;
  int32_t patternPhase;
  int32_t texturePhase;  // always one ahead of the pattern phase
  int32_t previousFirst, previousLast;
  int32_t currentFirst, currentLast;
  int32_t firstRingFirst, firstRingLast;
  bool seam;             // this ring's vertices were emitted twice
};

// A triangle split of a World light file: split the triangle at the middle
// of its edge 1, 2 or 3.
struct BuilderSplit {
  uint16_t triangle;
  uint16_t edge;
};

class MeshBuilder {
 public:
  // Stores the settings, clears the counts, sets each edge's phases to its
  // starting phase, prepares the edges, emits the first ring, makes it the
  // previous ring and advances each edge's texture phase by one. mode 0 is a
  // build to be finished; any other mode uses no material for untextured
  // edges. The point count, spare word and spare float are kept for the
  // callers and not used. Normals are two per edge (start, end), or null
  // for zero normals.
  void Begin(int mode, const BuilderLight* lights, int edgeCount, const ShapePoint* edges, int pointCount,
             const FixedVec* positions, const FixedVec* normals, int ringCount, int textured, int ringsPerStep,
             int spareWord, float spareFloat, float repeatScale, int loadByName);

  // Fills the mesh object (after Reset): one vertex per variant, ordered by
  // material into one group per material; nothing without variants.
  void Export(MeshObject* node);

  // Operations, in table order.

  // Per-edge materials and the per-ring estimates.
  virtual void PrepareEdges();
  // Adds one ring of vertices.
  virtual void EmitRing(const FixedVec* positions, const FixedVec* normals);
  // A ring and the triangles between it and the previous one; null
  // positions close the sweep onto the first ring. A ring that would pass
  // 4096 vertices or 4096 triangles is ignored.
  virtual void AddRing(const FixedVec* positions, const FixedVec* normals);
  // The ring of the closing step.
  virtual void EmitClosingRing();
  // Makes the current ranges the previous ones.
  virtual void AdvanceRing();
  // A triangle over three vertices in a colour for an edge; degenerate
  // triangles (a side under 1/256 m in every axis) are dropped.
  virtual void AddTriangle(int a, int b, int c, const Colour* colour, int edge, const TextureRecord* record);
  // Makes a world piece with room for the extra vertices, lit from the
  // light entries (or the generic vertex lighting), with the splits made.
  // *out receives the new piece (owned by the caller).
  virtual void Finish(MeshPiece** out, const BuilderSplit* splits, int splitCount, int extraVertexRoom);

  virtual ~MeshBuilder() = default;

  // State, in order of use.
  int mode = 0;
  int edgeCount = 0;
  const ShapePoint* edges = nullptr;
  int pointCount = 0;
  int verticesPerRing = 0;
  int trianglesPerRing = 0;
  int ringCount = 0;
  int textured = 0;
  int ringsPerStep = 1;
  int spareWord = 0;
  float spareFloat = 0.0f;
  int ringCounter = 0;
  int stepCounter = 0;
  float repeatScale = 1.0f;
  const BuilderLight* lights = nullptr;
  int loadByName = 0;
  int materialCount = 0;
  Material* materials[BUILDER_MAX_MATERIALS] = {};
  BuilderEdge edgeState[BUILDER_MAX_EDGES] = {};
  int vertexCount = 0;
  BuilderVertex vertices[BUILDER_MAX_VERTICES];
  int variantCount = 0;
  BuilderVariant variants[BUILDER_MAX_VARIANTS];
  int triangleCount = 0;
  BuilderTriangle triangles[BUILDER_MAX_TRIANGLES];
  int midpointCount = 0;
  BuilderMidpoint midpoints[BUILDER_MAX_MIDPOINTS];

 private:
  const TextureRecord* Record(int edge) const;
  int RepeatRings(const TextureRecord* r) const;
  int AddVertex(const FixedVec& position, const FixedVec& normal, float u, float v, const TextureRecord* r);
  void EmitEdge(int edge, const FixedVec* positions, const FixedVec* normals, float v, bool setRange);
  int RingNeed() const;
  int FindVariant(int vertex, int edge, const Colour* colour, const FixedVec& triangleNormal);
  int OrderOutput(int* materialOf);
};

// The one builder of the program.
extern MeshBuilder SharedMeshBuilder;
