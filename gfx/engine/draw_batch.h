// The two immediate-mode draw batches: the 3D batch for world-space
// triangles and the 2D batch for screen-space ones (the whole interface).
//
// A caller begins a batch with a material, adds vertices and triangles, and
// flushes it, which draws everything collected with one indexed draw call.
// Vertices go straight into the mapped dynamic buffers; nothing is
// allocated per vertex or per frame.
//
//   BeginBatch2D(material);
//   int a = AddVertex2D(x0, y0, u0, v0, colour); ...
//   AddTriangle(a, b, c);   // clockwise on screen is the front
//   FlushBatch2D();
//
// A batch holds at most 16384 vertices and 5460 triangles between two
// flushes. Past that, or after a failed lock, adds are refused (a vertex
// gives -1, and a triangle that uses a refused vertex is refused too) and
// deb.log says so once.
#pragma once
#include <cstdint>

#include "platform/d3d_types.h"

class Material;
struct VertexBuffer;
struct IndexBuffer;

constexpr int kBatchCapacity = 16384;  // vertices, and indices, per batch
constexpr int kBatchRange = 8192;      // vertices or indices mapped at a time

struct DrawBatch {
  int vertexType;          // 9 for the 3D batch, 12 for the 2D batch
  uint8_t* vertexWrite;    // into the mapped vertex range; null when full
  uint8_t* indexWrite;     // into the mapped index range; null when full
  int mapped;              // the buffers are locked for this batch
  int vertexLimit;         // counts at which the mapped ranges are full
  int indexLimit;
  int vertexCount;         // since the batch was mapped
  int triangleCount;
  int firstVertex;         // of the batch within the buffers
  int firstIndex;
  VertexBuffer* vertices;  // owned
  IndexBuffer* indices;    // owned
};

extern DrawBatch Batch3D;
extern DrawBatch Batch2D;
extern DrawBatch* CurrentBatch;  // the batch AddTriangle feeds; none after a flush

// Make the material (null: the default one) current and the batch current;
// the other batch is drawn first when it holds triangles.
void BeginBatch3D(Material* material);
void BeginBatch2D(Material* material);
// Camera-space position (metres), texture coordinates, 0xAARRGGBB colour;
// the vertex's index in the batch, or -1 when refused.
int AddVertex3D(float x, float y, float z, float u, float v, uint32_t colour);
// Back-buffer pixels.
int AddVertex2D(float x, float y, float u, float v, uint32_t colour);
// Screen units: -1 the left or top edge, 1 the right or bottom edge (on a
// wide-screen back buffer -1..1 covers the middle third).
int AddVertex2DUnit(float x, float y, float u, float v, uint32_t colour);
// One quad through the 2D batch with the material: screen units (x0, y0)
// top-left to (x1, y1) bottom-right, texture coordinates (u0, v0) at the
// top-left corner to (u1, v1) at the bottom-right, one 0xAARRGGBB colour;
// begun, added and flushed at once.
void DrawQuad2D(Material* material, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                uint32_t colour);
// Three vertex indices of the current batch; the triangle's index, 0 when
// no batch is current, -1 when refused.
int AddTriangle(int i0, int i1, int i2);
// Draw and empty the batch; no batch is current afterwards. The draw call's
// result, or 0 when nothing was drawn.
HRESULT FlushBatch3D();
HRESULT FlushBatch2D();
// 3D then 2D; no batch and no material are current afterwards.
void FlushBatches();
// Make or free both batches' buffers.
void CreateBatches();
void DestroyBatches();
