// Vertex formats and the engine's vertex and index buffers.
//
// Every buffer is kept in a registry in creation order, so that a device
// reset can release the device buffers of the dynamic ones and re-create
// them afterwards. Batches draw with fixed-function processing of their
// vertex format; meshes draw with the vertex shaders of vertex_shader.h.
//
// Vertex types 0..13 (position and normal three floats, screen position
// four floats, diffuse and specular 32-bit ARGB, texture pairs two floats):
//   0 0x012 24   position, normal
//   1 0x052 28   + diffuse
//   2 0x0D2 32   + diffuse, specular
//   3 0x112 32   position, normal, 1 pair
//   4 0x152 36   + diffuse (lit materials)
//   5 0x1D2 40   + diffuse, specular
//   6 0x212 40   position, normal, 2 pairs
//   7 0x252 44   + diffuse
//   8 0x2D2 48   + diffuse, specular
//   9 0x142 24   position, diffuse, 1 pair (3D batch)
//  10 0x1C2 28   position, diffuse, specular, 1 pair (pre-lit materials)
//  11 0x1D2 48   type 5's components in 48 bytes: the last 8 are not read
//  12 0x144 28   screen position with rhw, diffuse, 1 pair (2D batch)
//  13 0x1C4 32   + specular
// Type 14 (VT_FROM_MATERIAL) asks a mesh part's material for its type.
#pragma once
#include "gfx/engine/vertex_shader.h"
#include "platform/d3d_device.h"

constexpr int VT_FROM_MATERIAL = 14;

// Fixed-function format code and stride in bytes of vertex type 0..13 (0 for
// any other type).
DWORD VertexFormat(int type);
int VertexStride(int type);

struct VertexBuffer {
  uint8_t* mapped = nullptr;             // while locked
  IDirect3DVertexBuffer8* buffer = nullptr;  // none while released for a reset
  DWORD usage = 0;
  int count = 0;       // vertices
  int base = 0;        // first vertex in the device buffer
  int type = 0;        // vertex type
  int stride = 0;      // bytes
  int created = 0;
};

struct IndexBuffer {
  uint8_t* mapped = nullptr;
  IDirect3DIndexBuffer8* buffer = nullptr;
  DWORD usage = 0;
  int count = 0;       // indices
  int base = 0;
  int wide = 0;        // 0: 16-bit indices, 1: 32-bit
  int created = 0;
};

// Make a buffer (default pool when usage has D3DUSAGE_DYNAMIC, else
// managed) and register it. 0 or -1.
int CreateVertexBuffer(int type, DWORD usage, int count, VertexBuffer** out);
int CreateIndexBuffer(int wide, DWORD usage, int count, IndexBuffer** out);
// Lock count items from first with the lock flags; 0 or -1 (out null on
// failure). A buffer that is already mapped gives the same pointer again
// without a new lock; one unlock releases it.
int LockVertexBuffer(VertexBuffer* buffer, DWORD flags, uint8_t** out, int first, int count);
int LockIndexBuffer(IndexBuffer* buffer, DWORD flags, uint8_t** out, int first, int count);
void UnlockVertexBuffer(VertexBuffer* buffer);
void UnlockIndexBuffer(IndexBuffer* buffer);
// Unmap, release the device buffer, leave the registry and free (none:
// nothing).
void DestroyVertexBuffer(VertexBuffer* buffer);
void DestroyIndexBuffer(IndexBuffer* buffer);
inline void FreeVertexBuffer(VertexBuffer* buffer) { DestroyVertexBuffer(buffer); }
inline void FreeIndexBuffer(IndexBuffer* buffer) { DestroyIndexBuffer(buffer); }
// Unbind and destroy every registered buffer.
void FreeAllVertexBuffers();
void FreeAllIndexBuffers();
// Around a device reset: the stream (or the indices) is unbound and the
// dynamic buffers' device buffers are released, the wrappers staying in
// place; later each gets a new device buffer of the same length and usage.
// Restore: 0, or -1 at the first failure.
void ReleaseDynamicIndexBuffers();
void ReleaseDynamicVertexBuffers();
int RestoreDynamicIndexBuffers();
int RestoreDynamicVertexBuffers();

// Stream 0 from the buffer with its stride, or no stream (none or a
// buffer without a device buffer).
void SetVertexSource(VertexBuffer* buffer);
// The indices with base vertex baseVertex + the buffer's base, or none.
void SetIndexSource(IndexBuffer* buffer, int baseVertex);
