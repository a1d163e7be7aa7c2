/*
 * Collects triangles in two batches, 3D and 2D, and draws each with one indexed call. Beginning a
 * batch sets the material's states and locks its buffers; vertices and indices are then written
 * straight into the locked memory, and a flush unlocks, draws and resets the counts. Each buffer
 * is locked half at a time, the second half when the first fills up. CurrentBatch decides where
 * triangles go, while vertices name their batch by the function called, so both must refer to the
 * same batch. Indices are valid only until that batch is flushed.
 */
#include "gfx/engine/draw_batch.h"

#include <cstring>

#include "base/debug_log.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/material.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/vertex_buffer.h"

DrawBatch Batch3D = {9, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
DrawBatch Batch2D = {12, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
DrawBatch* CurrentBatch = nullptr;

namespace {

// One flag per batch, 3D then 2D. They are not reset by a flush, so each batch logs its refusal
// once per run.
bool g_overflowLogged[2] = {false, false};

void SayRefused(const DrawBatch& b) {
  bool& said = g_overflowLogged[&b == &Batch2D ? 1 : 0];
  if (said) return;
  said = true;
  WriteDebugLogf("%s batch full: vertices and triangles refused until the next flush",
                 &b == &Batch2D ? "2D" : "3D");
}

// Starts a batch at the front of its buffers with discard, so the driver can hand out fresh memory
// while earlier draws still read the old. The mapped flag is set even when a lock fails: the null
// write pointer then makes adds refuse until the next flush, instead of retrying the lock for each
// vertex.
void Map(DrawBatch& b) {
  b.vertexCount = b.triangleCount = 0;
  b.firstVertex = b.firstIndex = 0;
  b.vertexLimit = b.indexLimit = kBatchRange;
  b.mapped = 1;
  if (LockVertexBuffer(b.vertices, D3DLOCK_DISCARD, &b.vertexWrite, 0, kBatchRange) != 0) {
    b.vertexWrite = nullptr;
  }
  if (LockIndexBuffer(b.indices, D3DLOCK_DISCARD, &b.indexWrite, 0, kBatchRange) != 0) {
    b.indexWrite = nullptr;
  }
}

void Unmap(DrawBatch& b) {
  if (!b.mapped) return;
  UnlockVertexBuffer(b.vertices);
  UnlockIndexBuffer(b.indices);
  b.vertexWrite = b.indexWrite = nullptr;
  b.mapped = 0;
}

// Writes one vertex of the batch's layout; the index, or -1.
int PutVertex(DrawBatch& b, const float* position, int floats, uint32_t colour, float u, float v) {
  if (!b.mapped) Map(b);
  if (b.vertexWrite == nullptr) {
    SayRefused(b);
    return -1;
  }
  // The layout is position, colour, u, v without gaps: 24 bytes with the three floats of a 3D
  // position, 28 with the four of a 2D one.
  uint8_t* p = b.vertexWrite;
  std::memcpy(p, position, sizeof(float) * floats);
  p += sizeof(float) * floats;
  std::memcpy(p, &colour, 4);
  std::memcpy(p + 4, &u, 4);
  std::memcpy(p + 8, &v, 4);
  b.vertexWrite = p + 12;
  b.vertexCount++;
  // At 8192 vertices the second half is locked and the limit becomes 16384. At 16384 another range
  // would end at 24576, past the capacity, so the pointer stays null. The vertex that filled the
  // range is already stored and its index is still returned.
  if (b.vertexCount >= b.vertexLimit) {
    UnlockVertexBuffer(b.vertices);
    b.vertexWrite = nullptr;
    int first = b.firstVertex + b.vertexCount;
    if (first + kBatchRange <= kBatchCapacity &&
        LockVertexBuffer(b.vertices, D3DLOCK_NOOVERWRITE, &b.vertexWrite, first, kBatchRange) == 0) {
      b.vertexLimit = b.vertexCount + kBatchRange;
    } else {
      b.vertexWrite = nullptr;  // full: further vertices are refused
    }
  }
  return b.vertexCount - 1;
}

HRESULT Flush(DrawBatch& b) {
  // Read before Unmap, which clears the flag. The buffers have to be unlocked before the device
  // draws from them.
  bool wasMapped = b.mapped != 0;
  Unmap(b);
  HRESULT result = 0;
  if (wasMapped && b.triangleCount > 0 && EngineDevice != nullptr && b.vertices != nullptr &&
      b.vertices->buffer != nullptr && b.indices != nullptr && b.indices->buffer != nullptr) {
    EngineDevice->SetStreamSource(0, b.vertices->buffer, static_cast<UINT>(b.vertices->stride));
    EngineDevice->SetIndices(b.indices->buffer, static_cast<UINT>(b.firstVertex));
    SetVertexShaderCached(VertexFormat(b.vertexType));
    // The states set through the cache must reach the device before the draw call.
    FlushStates();
    result = EngineDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0,
                                                static_cast<UINT>(b.vertexCount),
                                                static_cast<UINT>(b.firstIndex),
                                                static_cast<UINT>(b.triangleCount));
  }
  // With the counts at 0 and the batch unmapped, the next begin or vertex maps it anew and
  // numbering restarts at 0.
  b.vertexCount = b.triangleCount = 0;
  if (CurrentBatch == &b) CurrentBatch = nullptr;
  return result;
}

// Only the other batch is flushed here. Beginning the same batch again with another material keeps
// the triangles already collected, and they would then be drawn under the new states, so flush
// between materials.
void Begin(DrawBatch& b, DrawBatch& other, Material* material, int hazeFogMode) {
  // The other batch's triangles are drawn before this material's states
  // replace the ones they were added under.
  if (CurrentBatch == &other && other.mapped) Flush(other);
  if (EngineHaze == 1) SetFogColourMode(hazeFogMode);
  // If there is no default material either, the texture and blend states stay as they were.
  Material* m = material != nullptr ? material : DefaultMaterial;
  CurrentMaterial = m;
  if (m != nullptr) {
    SetVertexShaderCached(VertexFormat(m->GetVertexType()));
    SetTextureStageStateCached(0, D3DTSS_COLOROP,
                               m->doubleModulate ? D3DTOP_MODULATE2X : D3DTOP_MODULATE);
    if (m->texture != nullptr) {
      m->texture->Bind(0);
    } else {
      BindTexture(0, nullptr);
      // Without a texture the alpha test is switched off, so a setting left by an earlier material
      // cannot drop pixels.
      SetRenderStateCached(D3DRS_ALPHATESTENABLE, 0);
    }
  }
  CurrentBatch = &b;
  if (!b.mapped) Map(b);
}

}  // namespace

void BeginBatch3D(Material* material) { Begin(Batch3D, Batch2D, material, 1); }
void BeginBatch2D(Material* material) { Begin(Batch2D, Batch3D, material, 0); }

int AddVertex3D(float x, float y, float z, float u, float v, uint32_t colour) {
  const float p[3] = {x, y, z};
  return PutVertex(Batch3D, p, 3, colour, u, v);
}

int AddVertex2D(float x, float y, float u, float v, uint32_t colour) {
  const float p[4] = {x, y, 0.0f, 1.0f};
  return PutVertex(Batch2D, p, 4, colour, u, v);
}

// On an 800 x 600 back buffer x = 0 gives 1 * 400 = 400. On a wide 3072 x 768 one, x = -1 becomes
// -1/3 and lands at 1024, and x = 1 lands at 2048, the edges of the middle screen.
int AddVertex2DUnit(float x, float y, float u, float v, uint32_t colour) {
  if (WideScreen) x *= 0.33333334f;
  float px = (x + 1.0f) * static_cast<float>(EngineWidth / 2);
  float py = (y + 1.0f) * static_cast<float>(EngineHeight / 2);
  return AddVertex2D(px, py, u, v, colour);
}

int AddTriangle(int i0, int i1, int i2) {
  DrawBatch* b = CurrentBatch;
  if (b == nullptr) return 0;
  if (!b->mapped) Map(*b);
  // A refused vertex arrives as -1 and is caught here, as is an index not yet reached in this
  // batch. Indices are stored in 16 bits, which the largest one, 16383, fits.
  if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= b->vertexCount || i1 >= b->vertexCount ||
      i2 >= b->vertexCount || b->indexWrite == nullptr) {
    SayRefused(*b);
    return -1;
  }
  const uint16_t idx[3] = {static_cast<uint16_t>(i0), static_cast<uint16_t>(i1),
                           static_cast<uint16_t>(i2)};
  std::memcpy(b->indexWrite, idx, sizeof idx);
  b->indexWrite += sizeof idx;
  b->triangleCount++;
  // The margin of 3 moves on before a triangle could straddle two ranges. The first range ends at
  // 2730 triangles (8190 indices); the next starts there with limit 8190 + 8192 = 16382 and closes
  // at 5460 triangles (16380 indices), after which nothing more fits.
  if (3 * b->triangleCount >= b->indexLimit - 3) {
    UnlockIndexBuffer(b->indices);
    b->indexWrite = nullptr;
    int first = b->firstIndex + 3 * b->triangleCount;
    if (first + kBatchRange <= kBatchCapacity &&
        LockIndexBuffer(b->indices, D3DLOCK_NOOVERWRITE, &b->indexWrite, first, kBatchRange) == 0) {
      b->indexLimit = 3 * b->triangleCount + kBatchRange;
    } else {
      b->indexWrite = nullptr;  // full: further triangles are refused
    }
  }
  return b->triangleCount - 1;
}

HRESULT FlushBatch3D() { return Flush(Batch3D); }
HRESULT FlushBatch2D() { return Flush(Batch2D); }

// The 3D batch goes first so that the 2D one is drawn over it.
void FlushBatches() {
  Flush(Batch3D);
  Flush(Batch2D);
  CurrentBatch = nullptr;
  CurrentMaterial = nullptr;
}

void CreateBatches() {
  // The discard and no-overwrite locks are meant for dynamic buffers, so that flag has to stay.
  const DWORD usage = D3DUSAGE_DYNAMIC | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_WRITEONLY;
  for (DrawBatch* b : {&Batch3D, &Batch2D}) {
    // Existing buffers are kept, so a repeated call does not leak them.
    if (b->vertices == nullptr) CreateVertexBuffer(b->vertexType, usage, kBatchCapacity, &b->vertices);
    if (b->indices == nullptr) CreateIndexBuffer(0, usage, kBatchCapacity, &b->indices);
    b->mapped = 0;
    b->vertexWrite = b->indexWrite = nullptr;
    b->vertexCount = b->triangleCount = 0;
  }
}

void DestroyBatches() {
  for (DrawBatch* b : {&Batch3D, &Batch2D}) {
    // Unlocks before freeing; triangles not yet flushed are dropped undrawn.
    Unmap(*b);
    FreeVertexBuffer(b->vertices);
    FreeIndexBuffer(b->indices);
    b->vertices = nullptr;
    b->indices = nullptr;
    b->vertexCount = b->triangleCount = 0;
  }
  CurrentBatch = nullptr;
}

// Anything already waiting in the 2D batch goes out in the same draw, under this material.
void DrawQuad2D(Material* material, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                uint32_t colour) {
  BeginBatch2D(material);
  const int a = AddVertex2DUnit(x0, y0, u0, v0, colour);
  const int b = AddVertex2DUnit(x1, y0, u1, v0, colour);
  const int c = AddVertex2DUnit(x1, y1, u1, v1, colour);
  const int d = AddVertex2DUnit(x0, y1, u0, v1, colour);
  // Both triangles run clockwise on screen and share the diagonal from a to c.
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
  FlushBatch2D();
}
