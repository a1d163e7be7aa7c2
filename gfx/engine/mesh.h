// Engine meshes: static drawable geometry, one part per material, cut into
// numbered groups that can be drawn selectively (a group is typically one
// object of the world or one level of detail), kept by name in the mesh
// library.
//
// Building: AllocateParts, SetPartMaterial for every part, then for every
// group BeginGroup, any AddVertex / AddTriangle calls and EndGroup; finally
// Finish builds the device buffers (managed, so a device reset leaves
// meshes untouched). Every part gets a range for every group, empty when
// the group added nothing to it. Indices are 16-bit: a part holds at most
// 65536 vertices in all its groups together; a group that would pass that
// is refused in that part (an empty range, and a log line), and triangles
// whose indices lie outside their group are dropped.
//
// Drawing: callers mark the groups to draw (MarkRenderGroup) or to draw
// with shadows (MarkShadowGroup) and then call Render or
// RenderWithShadows (mesh_passes.cpp), which clear the marks again.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "gfx/engine/transforms.h"
#include "gfx/engine/vertex_buffer.h"

class LightSetup;
class Material;

constexpr int MESH_NAME_SIZE = 64;         // at most 63 characters
constexpr int MESH_PART_VERTEX_LIMIT = 65536;
constexpr int MESH_SLOTS = 4;
constexpr int NO_CASTER = 32;              // where a caster number is expected

// The building form of a vertex.
struct EngineVertex {
  float x, y, z;        // position
  float nx, ny, nz;     // normal
  float u, v;           // texture coordinates
  uint32_t diffuse;     // 0xAARRGGBB
  uint32_t specular;    // 0xAARRGGBB
};

// One group's place in a part's buffers (ends exclusive).
struct MeshGroupRange {
  int firstIndex;
  int firstVertex;
  int endIndex;
  int endVertex;
};

struct MeshPart {
  int appliedShadows = 0;      // casters (0..2) the base pass just drawn applied
  Material* material = nullptr;
  int vertexCount = 0;         // of the finished buffers
  int indexCount = 0;
  VertexBuffer* vertexBuffers[MESH_SLOTS] = {};
  IndexBuffer* indexBuffer = nullptr;  // 16-bit indices
  // Two ints per group, made at Finish: the shadow casters still to apply
  // (mask) and the kind of extra pass (0 none, 1 ambient, 2 track-lit
  // untextured, 3 track-lit textured).
  std::vector<uint32_t> passData;
  int vertexTypes[MESH_SLOTS] = {VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL,
                                 VT_FROM_MATERIAL};
  int groupCount = 0;
  std::vector<uint32_t> emptyGroups;    // bit per group, (groups + 63) / 32 words
  std::vector<MeshGroupRange> groups;   // one per group
  // While building.
  std::vector<EngineVertex> committed[MESH_SLOTS];
  std::vector<EngineVertex> pending[MESH_SLOTS];
  std::vector<uint16_t> committedIndices;
  std::vector<uint32_t> pendingIndices;

  MeshPart() = default;
  MeshPart(const MeshPart&) = delete;  // owns its buffers
  MeshPart& operator=(const MeshPart&) = delete;
  ~MeshPart();
  // True for a group that draws nothing in this part.
  bool GroupEmpty(int group) const;
};

struct Mesh {
  explicit Mesh(const char* meshName, int isDetached = 1);
  // Frees the buffers and, when not detached, leaves the library.
  virtual ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // count empty parts, no groups, no materials, a zero box.
  void AllocateParts(int count);
  // The material and four vertex types of a part (14: the first asks the
  // material; a later 14 has no buffer). The first part of a material wins.
  void SetPartMaterial(int part, Material* material, const int types[MESH_SLOTS]);
  // Empties every part's pending arrays; the new group's number.
  int BeginGroup();
  // Grows the box, adds the vertex to slot 0 of the material's part and
  // returns its index within the open group (0 when the material has none).
  int AddVertex(Material* material, const float position[3], const float normal[3], float u,
                float v, uint32_t diffuse, uint32_t specular);
  // Three indices relative to the open group's first vertex.
  void AddTriangle(Material* material, int i0, int i1, int i2);
  // Closes the open group in every part.
  void EndGroup();
  // Builds every part's device buffers and the mesh's bit sets.
  void Finish();
  // Marks a group for Render / for RenderWithShadows with its caster mask.
  void MarkRenderGroup(int group);
  void MarkShadowGroup(int group, uint32_t casterMask);
  // Draws one group of every part with the current material and culling
  // off, for shadow textures; c80..c83 = transpose(last world x matrix).
  virtual void RenderShadowShape(const Matrix4* matrix, int group);

  // Draws the render-marked groups (mesh_passes.cpp); see there.
  void Render(const Matrix4* world, LightSetup* light, int perGroup);
  void RenderWithShadows(int casterCount, const Matrix4* world, LightSetup* light);

  char name[MESH_NAME_SIZE] = {};
  float boxMin[3] = {0, 0, 0};   // always contains the origin
  float boxMax[3] = {0, 0, 0};
  int renderFirst = 0, renderLast = -1;  // empty when first > last
  std::vector<uint32_t> renderBits;
  int shadowFirst = 0, shadowLast = -1;
  std::vector<uint32_t> shadowBits;
  std::vector<uint32_t> casterMasks;     // per group: casters whose shadows fall on it
  Matrix4 lastWorld{};
  int detached = 1;
  int built = 0;
  std::map<Material*, int> materialParts;  // first part of each material
  int partCount = 0;
  std::vector<MeshPart> parts;
  int groupCount = 0;
  int bitWords = 0;                       // (groups + 63) / 32

  MeshPart* PartOf(Material* material);
};

inline bool TestBit(const std::vector<uint32_t>& bits, int i) {
  return (bits[static_cast<size_t>(i) >> 5] >> (i & 31)) & 1u;
}

// --- The mesh library (by name, byte-wise order)
// The mesh of that name, or a new empty one entered under it.
Mesh* GetMesh(const char* name);
// The mesh of that name, or none.
Mesh* FindMesh(const char* name);
// Destroys the mesh (its buffers, its library entry) and frees it.
void DeleteMesh(Mesh* mesh);
// Deletes every mesh of the library.
void FreeAllMeshes();
// The number of meshes in the library.
int MeshCount();
