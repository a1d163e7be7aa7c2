/*
 * Builds static meshes and keeps the named ones in a library. Vertices and triangles gather in
 * each part's pending arrays; EndGroup checks them and moves them to the committed arrays with a
 * range for the group, and Finish copies those arrays into device buffers and frees them. From
 * then on groups are addressed by number: the marking methods set bits and widen the limits that
 * the drawing loops walk, while RenderShadowShape draws one group directly. A library mesh removes
 * its own entry when it is destroyed.
 */
#include "gfx/engine/mesh.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/debug_log.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/light_setup.h"
#include "gfx/engine/material.h"
#include "gfx/engine/render_state_cache.h"
#include "gfx/engine/texture.h"

namespace {

std::map<std::string, Mesh*>& Library() {
  static std::map<std::string, Mesh*> library;
  return library;
}

// Gives one word more than the bits need: 0 groups give 1 word, 32 give 2 and 33 give 3. The spare
// word matters for a mesh without groups, where the limits 0 and 0 still make the drawing loops
// test bit 0.
int Words(int groups) { return (groups + 63) / 32; }

void Put(uint8_t*& p, const void* data, size_t size) {
  std::memcpy(p, data, size);
  p += size;
}

// One vertex in the format's order, only the components it has.
void WriteVertex(uint8_t* out, const EngineVertex& v, int type) {
  DWORD fvf = VertexFormat(type);
  uint8_t* p = out;
  Put(p, &v.x, 12);
  if ((fvf & 0x00E) == D3DFVF_XYZRHW) {
    float rhw = 1.0f;
    Put(p, &rhw, 4);
  }
  if (fvf & D3DFVF_NORMAL) Put(p, &v.nx, 12);
  if (fvf & D3DFVF_DIFFUSE) Put(p, &v.diffuse, 4);
  if (fvf & D3DFVF_SPECULAR) Put(p, &v.specular, 4);
  if (fvf & D3DFVF_TEXCOUNT_MASK) Put(p, &v.u, 8);
}

}  // namespace

MeshPart::~MeshPart() {
  for (VertexBuffer*& b : vertexBuffers) {
    DestroyVertexBuffer(b);
    b = nullptr;
  }
  DestroyIndexBuffer(indexBuffer);
  indexBuffer = nullptr;
}

bool MeshPart::GroupEmpty(int group) const {
  // Before Finish emptyGroups has no words, so every group reads as empty.
  if (group < 0 || group >= groupCount || emptyGroups.empty()) return true;
  return TestBit(emptyGroups, group);
}

Mesh::Mesh(const char* meshName, int isDetached) : detached(isDetached) {
  // Copies at most 63 characters; the array starts zeroed, so the name stays terminated even when
  // it is cut.
  std::strncpy(name, meshName != nullptr ? meshName : "", MESH_NAME_SIZE - 1);
  SetIdentityMatrix(&lastWorld);
}

Mesh::~Mesh() {
  parts.clear();
  if (!detached) {
    auto& lib = Library();
    for (auto it = lib.begin(); it != lib.end(); ++it) {
      if (it->second == this) {
        lib.erase(it);
        break;
      }
    }
  }
}

void Mesh::AllocateParts(int count) {
  parts.clear();
  // MeshPart can be neither copied nor moved, so the vector is built at its full size and taken
  // over whole; a resize would not compile.
  parts = std::vector<MeshPart>(static_cast<size_t>(count > 0 ? count : 0));
  partCount = static_cast<int>(parts.size());
  groupCount = 0;
  materialParts.clear();
  for (int i = 0; i < 3; i++) boxMin[i] = boxMax[i] = 0.0f;
}

void Mesh::SetPartMaterial(int part, Material* material, const int types[MESH_SLOTS]) {
  if (part < 0 || part >= partCount) return;
  MeshPart& p = parts[static_cast<size_t>(part)];
  p.material = material;
  for (int s = 0; s < MESH_SLOTS; s++) p.vertexTypes[s] = types[s];
  if (p.vertexTypes[0] == VT_FROM_MATERIAL) {
    // Without a material the type is 10, the same as the pre-lit default material gives.
    p.vertexTypes[0] = material != nullptr ? material->GetVertexType() : 10;
  }
  // A later part with the same material stays out of the map, so AddVertex and AddTriangle do not
  // reach it.
  if (materialParts.find(material) == materialParts.end()) materialParts[material] = part;
}

MeshPart* Mesh::PartOf(Material* material) {
  auto it = materialParts.find(material);
  return it == materialParts.end() ? nullptr : &parts[static_cast<size_t>(it->second)];
}

int Mesh::BeginGroup() {
  for (MeshPart& p : parts) {
    for (auto& slot : p.pending) slot.clear();
    p.pendingIndices.clear();
  }
  return groupCount++;
}

int Mesh::AddVertex(Material* material, const float position[3], const float normal[3], float u,
                    float v, uint32_t diffuse, uint32_t specular) {
  // The box starts at zero and only grows, so x values from 5 to 9 give a box from 0 to 9. It also
  // grows for a vertex whose material has no part.
  for (int i = 0; i < 3; i++) {
    if (position[i] < boxMin[i]) boxMin[i] = position[i];
    if (position[i] > boxMax[i]) boxMax[i] = position[i];
  }
  MeshPart* p = PartOf(material);
  if (p == nullptr) return 0;
  EngineVertex e{position[0], position[1], position[2], normal[0], normal[1], normal[2],
                 u, v, diffuse, specular};
  p->pending[0].push_back(e);
  return static_cast<int>(p->pending[0].size()) - 1;
}

void Mesh::AddTriangle(Material* material, int i0, int i1, int i2) {
  MeshPart* p = PartOf(material);
  if (p == nullptr) return;
  // A negative index turns into a very large unsigned one and is caught by the range test in
  // EndGroup.
  for (int i : {i0, i1, i2}) p->pendingIndices.push_back(static_cast<uint32_t>(i));
}

void Mesh::EndGroup() {
  for (MeshPart& p : parts) {
    size_t pendingVertices = p.pending[0].size();
    // Triangles that name a vertex outside the group are dropped whole.
    std::vector<uint32_t> kept;
    kept.reserve(p.pendingIndices.size());
    for (size_t t = 0; t + 2 < p.pendingIndices.size(); t += 3) {
      const uint32_t* tri = &p.pendingIndices[t];
      if (tri[0] < pendingVertices && tri[1] < pendingVertices && tri[2] < pendingVertices) {
        kept.insert(kept.end(), tri, tri + 3);
      }
    }
    size_t base = p.committed[0].size();
    // At the limit the highest index is 65535, which still fits the 16-bit conversion below.
    bool fits = base + pendingVertices <= MESH_PART_VERTEX_LIMIT;
    if (!fits && pendingVertices > 0) {
      WriteDebugLogf("mesh %s: a group passes %d vertices in one part and is left out", name,
                     MESH_PART_VERTEX_LIMIT);
    }
    MeshGroupRange r;
    if (!kept.empty() && pendingVertices > 0 && fits) {
      for (int s = 0; s < MESH_SLOTS; s++) {
        // Each slot is sized from slot 0's base, so that one index picks the matching vertex in
        // any slot; a gap is filled with zeroed vertices.
        p.committed[s].resize(base + p.pending[s].size());
        std::copy(p.pending[s].begin(), p.pending[s].end(), p.committed[s].begin() + static_cast<long>(base));
      }
      r.firstIndex = static_cast<int>(p.committedIndices.size());
      r.firstVertex = static_cast<int>(base);
      // Group-relative indices become part-relative: with 100 vertices committed before, triangle
      // 0, 1, 2 is stored as 100, 101, 102.
      for (uint32_t i : kept) p.committedIndices.push_back(static_cast<uint16_t>(i + base));
      r.endIndex = static_cast<int>(p.committedIndices.size());
      r.endVertex = static_cast<int>(base + pendingVertices);
    } else {
      // An empty range is still recorded, so that a group number indexes the ranges correctly in
      // each part.
      r.firstIndex = r.endIndex = static_cast<int>(p.committedIndices.size());
      r.firstVertex = r.endVertex = static_cast<int>(base);
    }
    for (auto& slot : p.pending) slot.clear();
    p.pendingIndices.clear();
    p.groups.push_back(r);
    p.groupCount++;
  }
}

void Mesh::Finish() {
  for (MeshPart& p : parts) {
    // BuildPartBuffers.
    for (int s = 0; s < MESH_SLOTS; s++) {
      int type = p.vertexTypes[s];
      if (type == VT_FROM_MATERIAL || p.committed[s].empty()) continue;
      int count = static_cast<int>(p.committed[s].size());
      VertexBuffer* vb = nullptr;
      // On failure the slot's buffer stays null, which the drawing code tests for before use.
      if (CreateVertexBuffer(type, D3DUSAGE_WRITEONLY, count, &vb) != 0) continue;
      uint8_t* data = nullptr;
      if (LockVertexBuffer(vb, D3DLOCK_NOSYSLOCK, &data, 0, count) == 0) {
        for (int i = 0; i < count; i++) {
          WriteVertex(data + static_cast<size_t>(i) * vb->stride, p.committed[s][static_cast<size_t>(i)], type);
        }
        UnlockVertexBuffer(vb);
      }
      p.vertexBuffers[s] = vb;
      if (s == 0) p.vertexCount = count;
    }
    if (!p.committedIndices.empty()) {
      int count = static_cast<int>(p.committedIndices.size());
      IndexBuffer* ib = nullptr;
      if (CreateIndexBuffer(0, D3DUSAGE_WRITEONLY, count, &ib) == 0) {
        uint8_t* data = nullptr;
        if (LockIndexBuffer(ib, D3DLOCK_NOSYSLOCK, &data, 0, count) == 0) {
          std::memcpy(data, p.committedIndices.data(), static_cast<size_t>(count) * 2);
          UnlockIndexBuffer(ib);
        }
        p.indexBuffer = ib;
        p.indexCount = count;
      }
    }
    p.emptyGroups.assign(static_cast<size_t>(Words(p.groupCount)), 0u);
    for (int g = 0; g < p.groupCount; g++) {
      const MeshGroupRange& r = p.groups[static_cast<size_t>(g)];
      if (r.firstIndex == r.endIndex) p.emptyGroups[static_cast<size_t>(g) >> 5] |= 1u << (g & 31);
    }
    // Swapping with an empty vector releases the memory; clear would keep the capacity.
    for (auto& slot : p.committed) std::vector<EngineVertex>().swap(slot);
    for (auto& slot : p.pending) std::vector<EngineVertex>().swap(slot);
    std::vector<uint16_t>().swap(p.committedIndices);
    std::vector<uint32_t>().swap(p.pendingIndices);
    p.passData.assign(static_cast<size_t>(p.groupCount) * 2, 0u);
  }
  bitWords = Words(groupCount);
  renderBits.assign(static_cast<size_t>(bitWords), 0u);
  shadowBits.assign(static_cast<size_t>(bitWords), 0u);
  casterMasks.assign(static_cast<size_t>(groupCount), 0u);
  materialParts.clear();
  built = 1;
  // Inverted limits mean that nothing is marked. With 8 groups they start at 8 and 0, and marking
  // group 3 moves both to 3.
  renderFirst = shadowFirst = groupCount;
  renderLast = shadowLast = 0;
}

void Mesh::MarkRenderGroup(int group) {
  if (!built || group < 0 || group >= groupCount) return;
  renderBits[static_cast<size_t>(group) >> 5] |= 1u << (group & 31);
  if (group < renderFirst) renderFirst = group;
  if (group > renderLast) renderLast = group;
}

void Mesh::MarkShadowGroup(int group, uint32_t casterMask) {
  if (!built || group < 0 || group >= groupCount) return;
  shadowBits[static_cast<size_t>(group) >> 5] |= 1u << (group & 31);
  if (group < shadowFirst) shadowFirst = group;
  if (group > shadowLast) shadowLast = group;
  // Replaces the mask of an earlier call for this group. The masks are not cleared after drawing,
  // but they are read only for groups whose bit is set.
  casterMasks[static_cast<size_t>(group)] = casterMask;
}

// Works with the world matrix kept from the last Render or RenderWithShadows, so the shape follows
// the place where the mesh was last drawn; before the first draw that matrix is the identity. No
// vertex shader is selected here, so the caller must have one in place.
void Mesh::RenderShadowShape(const Matrix4* matrix, int group) {
  if (!built || group < 0 || group >= groupCount || EngineDevice == nullptr) return;
  Matrix4 m;
  MatrixMultiply(&lastWorld, &m, matrix);
  SetShaderConstantMatrix(80, &m);
  DWORD cull = GetRenderStateCached(D3DRS_CULLMODE);
  for (MeshPart& p : parts) {
    FlushBatches();
    // The default material: stage 0 unbound, no alpha test.
    CurrentMaterial = DefaultMaterial;
    BindTexture(0, nullptr);
    SetRenderStateCached(D3DRS_ALPHATESTENABLE, 0);
    SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_NONE);
    FlushStates();
    if (p.GroupEmpty(group) || p.vertexBuffers[0] == nullptr || p.indexBuffer == nullptr) continue;
    const MeshGroupRange& r = p.groups[static_cast<size_t>(group)];
    SetVertexSource(p.vertexBuffers[0]);
    SetIndexSource(p.indexBuffer, 0);
    Material* current = CurrentMaterial != nullptr ? CurrentMaterial : DefaultMaterial;
    if (current != nullptr) {
      current->Draw(D3DPT_TRIANGLELIST, static_cast<unsigned>(r.firstVertex),
                    static_cast<unsigned>(r.endVertex - r.firstVertex),
                    static_cast<unsigned>(r.firstIndex),
                    static_cast<unsigned>((r.endIndex - r.firstIndex) / 3));
    }
  }
  SetRenderStateCached(D3DRS_CULLMODE, cull);
}

Mesh* GetMesh(const char* name) {
  Mesh* m = FindMesh(name);
  if (m != nullptr) return m;
  m = new Mesh(name, 0);
  // Entered under the stored name, already cut to 63 characters. FindMesh cuts its key the same
  // way, so longer names that share those characters refer to one mesh.
  Library()[m->name] = m;
  return m;
}

Mesh* FindMesh(const char* name) {
  std::string key(name != nullptr ? name : "");
  key = key.substr(0, MESH_NAME_SIZE - 1);
  auto it = Library().find(key);
  return it == Library().end() ? nullptr : it->second;
}

void DeleteMesh(Mesh* mesh) { delete mesh; }

// Each delete removes its own library entry through the destructor, which is what ends the loop;
// this relies on library meshes keeping detached at 0.
void FreeAllMeshes() {
  while (!Library().empty()) delete Library().begin()->second;
}

int MeshCount() { return static_cast<int>(Library().size()); }
