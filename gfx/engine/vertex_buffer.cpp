/*
 * Creates, locks, binds and destroys the wrappers around Direct3D 8 vertex and index buffers. Each
 * wrapper that gets its device buffer enters a registry, and the calls that act on whole groups
 * (free all, release and restore around a reset) walk that registry. The usage decides the path:
 * dynamic buffers live in the default pool and must be released before a device reset, while
 * managed ones survive it. Wrappers keep their address through a reset, so callers' pointers stay
 * valid, but a restored buffer has no defined contents and must be filled again.
 */
#include "gfx/engine/vertex_buffer.h"

#include <algorithm>
#include <vector>

#include "gfx/engine/engine_device.h"

namespace {

std::vector<VertexBuffer*> g_vertexBuffers;
std::vector<IndexBuffer*> g_indexBuffers;

struct FormatRow {
  DWORD fvf;
  int stride;
};
// Indexed by vertex type. The stride is the sum of the components: type 4 has position 12, normal
// 12, diffuse 4 and one texture pair 8, so 36. Types 5 and 11 share a format code, so a type can't
// be found back from its code.
const FormatRow kFormats[14] = {
    {0x012, 24}, {0x052, 28}, {0x0D2, 32}, {0x112, 32}, {0x152, 36}, {0x1D2, 40}, {0x212, 40},
    {0x252, 44}, {0x2D2, 48}, {0x142, 24}, {0x1C2, 28}, {0x1D2, 48}, {0x144, 28}, {0x1C4, 32},
};

// Direct3D refuses dynamic usage in the managed pool, so the usage alone fixes the pool.
D3DPOOL PoolOf(DWORD usage) { return (usage & D3DUSAGE_DYNAMIC) ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED; }

bool MakeDeviceVertexBuffer(VertexBuffer* b) {
  if (EngineDevice == nullptr) return false;
  return !D3D_FAILED(EngineDevice->CreateVertexBuffer(static_cast<UINT>(b->count * b->stride),
                                                      b->usage, VertexFormat(b->type),
                                                      PoolOf(b->usage), &b->buffer));
}

bool MakeDeviceIndexBuffer(IndexBuffer* b) {
  if (EngineDevice == nullptr) return false;
  return !D3D_FAILED(EngineDevice->CreateIndexBuffer(
      static_cast<UINT>(b->count * (b->wide ? 4 : 2)), b->usage,
      b->wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16, PoolOf(b->usage), &b->buffer));
}

}  // namespace

DWORD VertexFormat(int type) { return type >= 0 && type < 14 ? kFormats[type].fvf : 0; }
int VertexStride(int type) { return type >= 0 && type < 14 ? kFormats[type].stride : 0; }

int CreateVertexBuffer(int type, DWORD usage, int count, VertexBuffer** out) {
  *out = nullptr;
  if (VertexStride(type) == 0 || count <= 0) return -1;
  auto* b = new VertexBuffer();
  b->usage = usage;
  b->count = count;
  b->type = type;
  b->stride = VertexStride(type);
  // Only a wrapper with a device buffer is registered; on failure it is freed here and the
  // caller's pointer stays null.
  if (!MakeDeviceVertexBuffer(b)) {
    delete b;
    return -1;
  }
  b->created = 1;
  g_vertexBuffers.push_back(b);
  *out = b;
  return 0;
}

int CreateIndexBuffer(int wide, DWORD usage, int count, IndexBuffer** out) {
  *out = nullptr;
  if (count <= 0) return -1;
  auto* b = new IndexBuffer();
  b->usage = usage;
  b->count = count;
  b->wide = wide ? 1 : 0;
  if (!MakeDeviceIndexBuffer(b)) {
    delete b;
    return -1;
  }
  b->created = 1;
  g_indexBuffers.push_back(b);
  *out = b;
  return 0;
}

int LockVertexBuffer(VertexBuffer* b, DWORD flags, uint8_t** out, int first, int count) {
  *out = nullptr;
  // The first lock wins: flags, first and count are ignored while the buffer is mapped. After a
  // lock from item 10, asking for item 0 still returns the address of item 10.
  if (b != nullptr && b->mapped != nullptr) {
    *out = b->mapped;
    return 0;
  }
  // In a buffer of 100, first 90 with count 10 passes and count 11 fails. A zero count is refused
  // because Direct3D takes a zero size as the whole buffer.
  if (b == nullptr || b->buffer == nullptr || first < 0 || count <= 0 || first + count > b->count) {
    return -1;
  }
  if (D3D_FAILED(b->buffer->Lock(static_cast<UINT>((b->base + first) * b->stride),
                                 static_cast<UINT>(count * b->stride), out, flags))) {
    *out = nullptr;
    return -1;
  }
  b->mapped = *out;
  return 0;
}

int LockIndexBuffer(IndexBuffer* b, DWORD flags, uint8_t** out, int first, int count) {
  *out = nullptr;
  if (b != nullptr && b->mapped != nullptr) {
    *out = b->mapped;
    return 0;
  }
  int size = b != nullptr && b->wide ? 4 : 2;
  if (b == nullptr || b->buffer == nullptr || first < 0 || count <= 0 || first + count > b->count) {
    return -1;
  }
  if (D3D_FAILED(b->buffer->Lock(static_cast<UINT>((b->base + first) * size),
                                 static_cast<UINT>(count * size), out, flags))) {
    *out = nullptr;
    return -1;
  }
  b->mapped = *out;
  return 0;
}

void UnlockVertexBuffer(VertexBuffer* b) {
  if (b == nullptr || b->mapped == nullptr) return;
  if (b->buffer != nullptr) b->buffer->Unlock();
  b->mapped = nullptr;
}

void UnlockIndexBuffer(IndexBuffer* b) {
  if (b == nullptr || b->mapped == nullptr) return;
  if (b->buffer != nullptr) b->buffer->Unlock();
  b->mapped = nullptr;
}

void DestroyVertexBuffer(VertexBuffer* b) {
  if (b == nullptr) return;
  UnlockVertexBuffer(b);
  g_vertexBuffers.erase(std::remove(g_vertexBuffers.begin(), g_vertexBuffers.end(), b),
                        g_vertexBuffers.end());
  if (b->buffer != nullptr) b->buffer->Release();
  delete b;
}

void DestroyIndexBuffer(IndexBuffer* b) {
  if (b == nullptr) return;
  UnlockIndexBuffer(b);
  g_indexBuffers.erase(std::remove(g_indexBuffers.begin(), g_indexBuffers.end(), b),
                       g_indexBuffers.end());
  if (b->buffer != nullptr) b->buffer->Release();
  delete b;
}

void FreeAllVertexBuffers() {
  // The device must let go of the bound buffer first. Each destroy then removes its own registry
  // entry, which is what ends the loop.
  if (EngineDevice != nullptr) EngineDevice->SetStreamSource(0, nullptr, 0);
  while (!g_vertexBuffers.empty()) DestroyVertexBuffer(g_vertexBuffers.back());
}

void FreeAllIndexBuffers() {
  if (EngineDevice != nullptr) EngineDevice->SetIndices(nullptr, 0);
  while (!g_indexBuffers.empty()) DestroyIndexBuffer(g_indexBuffers.back());
}

void ReleaseDynamicIndexBuffers() {
  if (EngineDevice != nullptr) EngineDevice->SetIndices(nullptr, 0);
  for (IndexBuffer* b : g_indexBuffers) {
    if (!(b->usage & D3DUSAGE_DYNAMIC) || b->buffer == nullptr) continue;
    UnlockIndexBuffer(b);
    b->buffer->Release();
    b->buffer = nullptr;
  }
}

void ReleaseDynamicVertexBuffers() {
  // The device holds a reference to the bound buffer, so without this the release below would not
  // free it, and a reset fails while default-pool buffers remain.
  if (EngineDevice != nullptr) EngineDevice->SetStreamSource(0, nullptr, 0);
  for (VertexBuffer* b : g_vertexBuffers) {
    if (!(b->usage & D3DUSAGE_DYNAMIC) || b->buffer == nullptr) continue;
    // Unlocking also clears the mapped pointer; otherwise a lock after the restore would hand back
    // an address in the released buffer.
    UnlockVertexBuffer(b);
    b->buffer->Release();
    b->buffer = nullptr;
  }
}

int RestoreDynamicIndexBuffers() {
  for (IndexBuffer* b : g_indexBuffers) {
    if ((b->usage & D3DUSAGE_DYNAMIC) && b->buffer == nullptr && !MakeDeviceIndexBuffer(b)) return -1;
  }
  return 0;
}

int RestoreDynamicVertexBuffers() {
  for (VertexBuffer* b : g_vertexBuffers) {
    // Buffers that already have a device buffer are skipped, so a call after a failure goes on
    // with those still without one.
    if ((b->usage & D3DUSAGE_DYNAMIC) && b->buffer == nullptr && !MakeDeviceVertexBuffer(b)) {
      return -1;
    }
  }
  return 0;
}

void SetVertexSource(VertexBuffer* b) {
  if (EngineDevice == nullptr) return;
  if (b == nullptr || b->buffer == nullptr) EngineDevice->SetStreamSource(0, nullptr, 0);
  else EngineDevice->SetStreamSource(0, b->buffer, static_cast<UINT>(b->stride));
}

void SetIndexSource(IndexBuffer* b, int baseVertex) {
  if (EngineDevice == nullptr) return;
  if (b == nullptr || b->buffer == nullptr) EngineDevice->SetIndices(nullptr, 0);
  else EngineDevice->SetIndices(b->buffer, static_cast<UINT>(baseVertex + b->base));
}
