// Vertex formats and the engine's vertex and index buffers.
//
// Every buffer is kept in a registry in creation order, so that a device
// reset can release the device buffers of the dynamic ones and re-create
// them afterwards. The vertex shaders built from "vs.1.1" text come with
// mesh drawing; until then every draw uses fixed-function processing of the
// vertex format.
#pragma once
#include "platform/d3d_device.h"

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
// failure).
int LockVertexBuffer(VertexBuffer* buffer, DWORD flags, uint8_t** out, int first, int count);
int LockIndexBuffer(IndexBuffer* buffer, DWORD flags, uint8_t** out, int first, int count);
void UnlockVertexBuffer(VertexBuffer* buffer);
void UnlockIndexBuffer(IndexBuffer* buffer);
// Unregister and free one buffer, or all of them.
void FreeVertexBuffer(VertexBuffer* buffer);
void FreeIndexBuffer(IndexBuffer* buffer);
void FreeAllVertexBuffers();
void FreeAllIndexBuffers();
// Around a device reset: the dynamic buffers' device buffers (indices
// first, then vertices) are released, and later re-created.
void ReleaseDynamicIndexBuffers();
void ReleaseDynamicVertexBuffers();
void RestoreDynamicIndexBuffers();
void RestoreDynamicVertexBuffers();

// The current vertex shader (a format code); sent only when it changes.
void SetVertexShaderCached(DWORD handle);
// Forget the current shader (the next set is always sent) and the material.
void ForgetVertexShader();
// Delete every built vertex shader (none exist yet) and forget the current one.
void DeleteVertexShaders();
