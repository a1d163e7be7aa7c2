// Building MeshObject trees from 3D objects.
#include "gfx/mesh_building.h"

#include <cstring>
#include <vector>

#include "base/language_texts.h"
#include "base/message_sink.h"
#include "gfx/mesh_building_local.h"
#include "gfx/object_globals.h"

// Builds MeshObject trees from an Object3D, loads the materials they use and measures an object's
// bounding sphere. BuildMeshObject gathers the triangles of one level in the shared Scratch, per
// triangle mapping or per colour slot, then copies the result into arrays of the node. The next
// level and each child reuse Scratch, so a node's data must be copied out before either is
// started. Groups take material and sky flag from the surface entries, so LoadObject3DMaterials
// has to run first: BuildMeshObject calls it for the children, but not for the object it is given.
int32_t LoadingSkinTextures = 0;

namespace {

// Null when the slot's index is past the table: with 4 mappings, index 3 still works and 4 gives
// null. BuildPerTriangle skips such a slot.
const TextureMapping* SlotMapping(const Object3D* o, int slot) {
  const int index = o->mappingSlots[slot].mapping;
  return index < o->mappings.count ? &o->mappings.items[index] : nullptr;
}

// The mapping named by a colour slot's first-row entry (objects mapped per
// colour), or null.
TextureMapping* ColourSlotMapping(Object3D* o, int slot) {
  // The first row decides the mapping whatever colour row is being built. The result is writable
  // because BuildPerColour corrects backSurface through it.
  if (!o->colours.entries || o->colours.rows == 0 || slot >= o->colours.slots) return nullptr;
  const int index = ColourEntryMapping(&o->colours.entries[slot]);
  return index < o->mappings.count ? &o->mappings.items[index] : nullptr;
}

// The byte is compared as signed, so 0xFF equals -1 while 0 to 127 keep their values. Triangles
// with a parent corner are refused at every level.
bool TakesTriangle(const ObjectTriangle& t, int level, int slot) {
  // Level -1 is the byte 0xFF (the interior of a car).
  return CornersLocal(t) && static_cast<int8_t>(t.level) == level && t.mappingSlot == slot;
}

// Objects mapped per triangle: surface after surface, slot after slot,
// each (surface, slot) one pass of shared vertices; every surface one group.
void BuildPerTriangle(const BuildInputs& in, MeshObject* node, int level, std::vector<MeshGroup>* groups) {
  Object3D* o = in.object;
  char name[17];
  for (int i = 0; i < o->surfaces.count; ++i) {
    const SurfaceEntry* surface = &o->surfaces.items[i];
    const int firstVertex = Scratch.vertexCount;
    const int firstTriangle = Scratch.triangleCount;
    for (int j = 0; j < o->mappingSlotCount; ++j) {
      const TextureMapping* m = SlotMapping(o, j);
      if (!m) continue;
      const bool front = m->frontSurface == i;
      const bool back = m->backSurface == i;
      if (!front && !back) continue;
      // A shared vertex holds one pair of texture coordinates, so points must not link to vertices
      // of an earlier pass, which had another mapping or surface.
      ResetPointLinks(o);
      const int passStart = Scratch.vertexCount;
      for (int t = 0; t < o->triangleCount; ++t) {
        const ObjectTriangle& tri = o->triangles[t];
        if (!TakesTriangle(tri, level, j)) continue;
        if (front) TakeTriangle(in, tri, false);
        // With front surface 2 and back surface 5, surface 2 gets the triangles as stored and
        // surface 5 their twins. With 2 for both, one pass takes both sides.
        if (back && (tri.flags & TRI_HAS_TWIN)) TakeTriangle(in, tri, true);
      }
      FinishPass(in, passStart, m, surface);
    }
    // A group is added even when the surface received nothing, so group numbers equal surface
    // numbers here. The counts are the growth of Scratch since the surface began: 40 vertices
    // before and 64 after give 24.
    MeshGroup g{};
    g.groupFlags = surface->skyFlag ? 1 : 0;
    g.material = surface->material;
    g.vertexCount = Scratch.vertexCount - firstVertex;
    g.triangleCount = Scratch.triangleCount - firstTriangle;
    groups->push_back(g);
    NoteAlphaKind(node, SurfaceTextureName(o, surface, name));
  }
}

// Objects mapped per colour slot: all triangles of the level, slot by slot,
// then the vertices sorted into the surfaces that have a material. A
// triangle spanning two surfaces corrects its first vertex's mapping
// (back surface = front surface) and the sorting starts again; a triangle
// that a correction cannot cure is left out.
void BuildPerColour(const BuildInputs& in, MeshObject* node, int level, std::vector<MeshGroup>* groups,
                    std::vector<MeshVertex>* outVertices, std::vector<MeshTriangle>* outTriangles) {
  Object3D* o = in.object;
  for (int j = 0; j < o->mappingSlotCount; ++j) {
    ResetPointLinks(o);
    const int passStart = Scratch.vertexCount;
    for (int t = 0; t < o->triangleCount; ++t) {
      const ObjectTriangle& tri = o->triangles[t];
      if (!TakesTriangle(tri, level, j)) continue;
      TakeTriangle(in, tri, false);
      if (tri.flags & TRI_HAS_TWIN) TakeTriangle(in, tri, true);
    }
    // No mapping is passed, because the front and twin vertices of one slot may belong to
    // different surfaces. The sorting below sets the texture coordinates instead.
    FinishPass(in, passStart, nullptr, nullptr);
  }
  const int nv = Scratch.vertexCount;
  const int nt = Scratch.triangleCount;
  std::vector<int> surfaceOf(nv);
  std::vector<int> newIndex(nv);
  // Outlives the restarts, so a triangle given up once stays out of each later sorting.
  std::vector<char> dropped(nt, 0);
  char name[17];
  bool again = true;
  // This ends because a restart needs a mapping whose two surfaces differ, and the correction
  // makes them equal. A mapping can therefore cause one restart at most.
  while (again) {
    again = false;
    groups->clear();
    outVertices->clear();
    outTriangles->clear();
    // Clears the places given by an abandoned sorting; -1 means the vertex is on no surface yet.
    for (int k = 0; k < nv; ++k) surfaceOf[k] = newIndex[k] = -1;
    for (int i = 0; i < o->surfaces.count && !again; ++i) {
      const SurfaceEntry* surface = &o->surfaces.items[i];
      // Vertices of such a surface keep -1, so a triangle lying wholly on it does not reach the
      // output.
      if (!surface->material) continue;
      const int firstVertex = static_cast<int>(outVertices->size());
      const int firstTriangle = static_cast<int>(outTriangles->size());
      for (int k = 0; k < nv; ++k) {
        ScratchVertex& s = Scratch.vertices[k];
        const TextureMapping* m = ColourSlotMapping(o, s.v.slot);
        if (!m || (s.v.mirrored ? m->backSurface : m->frontSurface) != i) continue;
        surfaceOf[k] = i;
        newIndex[k] = static_cast<int>(outVertices->size());
        // The texture coordinates go into a copy; the scratch vertex stays as FinishPass left it,
        // ready for a restart.
        MeshVertex v = s.v;
        MapTexture(&s.source, m, surface, &v.u, &v.v);
        outVertices->push_back(v);
      }
      for (int t = 0; t < nt && !again; ++t) {
        if (dropped[t]) continue;
        const MeshTriangle& tri = Scratch.triangles[t];
        int inside = 0;
        for (int32_t k : tri.v) inside += surfaceOf[k] == i ? 1 : 0;
        // All three corners are on this surface, so the triangle is taken with its corners
        // renumbered from scratch to output order. A count of 0 leaves it to another surface; 1 or
        // 2 means it spans surfaces.
        if (inside == 3) {
          MeshTriangle out = tri;
          for (int n = 0; n < 3; ++n) out.v[n] = newIndex[tri.v[n]];
          outTriangles->push_back(out);
        } else if (inside > 0) {
          TextureMapping* m = ColourSlotMapping(o, Scratch.vertices[tri.v[0]].v.slot);
          if (m && m->backSurface != m->frontSurface) {
            // Writes to the object's own mapping table, so the correction also holds for later
            // builds of this object.
            m->backSurface = m->frontSurface;
            if (!CarSelectionQuiet) Report(TXT_3a_crosstex, REPORT_ERROR);
            again = true;
          } else {
            dropped[t] = 1;
          }
        }
      }
      if (again) break;
      const int addedVertices = static_cast<int>(outVertices->size()) - firstVertex;
      const int addedTriangles = static_cast<int>(outTriangles->size()) - firstTriangle;
      NoteAlphaKind(node, SurfaceTextureName(o, surface, name));
      if (addedVertices == 0 && addedTriangles == 0) continue;
      // Neighbouring surfaces of one material share a group: 30 and then 12 vertices become 42.
      // Empty surfaces were skipped above and do not break the run.
      if (!groups->empty() && groups->back().material == surface->material) {
        groups->back().vertexCount += addedVertices;
        groups->back().triangleCount += addedTriangles;
      } else {
        MeshGroup g{};
        g.groupFlags = surface->skyFlag ? 1 : 0;
        g.material = surface->material;
        g.vertexCount = addedVertices;
        g.triangleCount = addedTriangles;
        groups->push_back(g);
      }
    }
    // NoteAlphaKind has already set flags for the surfaces passed so far; the new sorting must
    // start without them.
    if (again) {
      node->alphaBlend = 0;
      node->alphaTest = 0;
    }
  }
}

// Copies raw bytes, so T must be a type that allows this. The result comes from new[] and belongs
// to the caller; a count of 0 gives null.
template <typename T>
T* CopyOut(const T* from, int count) {
  if (count <= 0) return nullptr;
  T* out = new T[count];
  std::memcpy(static_cast<void*>(out), from, sizeof(T) * count);
  return out;
}

// The next level's vertices and triangles, in one pass without groups or
// texture coordinates; each point side keeps one vertex.
void BuildNextLevel(BuildInputs in, MeshObject* node, int level) {
  Object3D* o = in.object;
  Scratch.vertexCount = 0;
  Scratch.triangleCount = 0;
  // The inputs were passed by value, so this setting does not reach the caller or the children
  // built later.
  in.firstOfChain = true;
  // Links are reset once for all slots, unlike in the main level, because no texture coordinates
  // keep the slots' vertices apart.
  ResetPointLinks(o);
  for (int j = 0; j < o->mappingSlotCount; ++j) {
    for (int t = 0; t < o->triangleCount; ++t) {
      const ObjectTriangle& tri = o->triangles[t];
      if (!TakesTriangle(tri, level, j)) continue;
      TakeTriangle(in, tri, false);
      if (tri.flags & TRI_HAS_TWIN) TakeTriangle(in, tri, true);
    }
  }
  FinishPass(in, 0, nullptr, nullptr);
  node->nextVertexCount = Scratch.vertexCount;
  node->nextTriangleCount = Scratch.triangleCount;
  std::vector<MeshVertex> vertices;
  for (int k = 0; k < Scratch.vertexCount; ++k) vertices.push_back(Scratch.vertices[k].v);
  node->nextVertices = CopyOut(vertices.data(), Scratch.vertexCount);
  node->nextTriangles = CopyOut(Scratch.triangles, Scratch.triangleCount);
}

}  // namespace

void BuildMeshObject(Object3D* object, MeshObject* node, Object3D* parent, int level, int children, int colourRow,
                     const SkeletonBox* boxes, const FixedTransform* bones, Fixed xScale, Fixed yzScale,
                     int nextLevel) {
  (void)parent;  // triangles that use a parent point are not drawn
  SetUpNode(object, node, level);
  BuildInputs in{object, ColourRow(object, colourRow), boxes, bones, xScale, yzScale, false};
  Scratch.vertexCount = 0;
  Scratch.triangleCount = 0;
  std::vector<MeshGroup> groups;
  groups.reserve(object->surfaces.count);
  if (object->flags & OBJ_MAPPING_BY_COLOUR) {
    std::vector<MeshVertex> vertices;
    std::vector<MeshTriangle> triangles;
    BuildPerColour(in, node, level, &groups, &vertices, &triangles);
    node->vertexCount = static_cast<int32_t>(vertices.size());
    node->triangleCount = static_cast<int32_t>(triangles.size());
    node->vertices = CopyOut(vertices.data(), node->vertexCount);
    node->triangles = CopyOut(triangles.data(), node->triangleCount);
  } else {
    BuildPerTriangle(in, node, level, &groups);
    node->vertexCount = Scratch.vertexCount;
    node->triangleCount = Scratch.triangleCount;
    node->vertices = node->vertexCount ? new MeshVertex[node->vertexCount] : nullptr;
    // A scratch vertex also carries its links and source position, so the MeshVertex parts are
    // picked out one by one. The scratch triangles have no extra fields and are copied as a block.
    for (int k = 0; k < Scratch.vertexCount; ++k) node->vertices[k] = Scratch.vertices[k].v;
    node->triangles = CopyOut(Scratch.triangles, node->triangleCount);
  }
  WarnMixedAlpha(node);
  node->groupCount = static_cast<int32_t>(groups.size());
  node->groups = CopyOut(groups.data(), node->groupCount);
  if (nextLevel) {
    int next = level + 1;
    // Past the last level the last one is repeated: with 3 levels, level 2 gives 3, which becomes
    // 2. With lodCount 0 the result is -1, which the call below raises to 0.
    if (next > object->lodCount - 1) next = object->lodCount - 1;
    BuildNextLevel(in, node, next < 0 ? 0 : next);
  }

  if (children && object->childCount) {
    int count = 0;
    // Must agree with the loop below, which fills two places for a mirrored child: three children,
    // one of them mirrored, need 4 places.
    for (int i = 0; i < object->childCount; ++i) count += (object->children[i].flags & OBJ_MIRRORED_CHILD) ? 2 : 1;
    AllocateMeshChildren(node, count);
    int n = 0;
    for (int i = 0; i < object->childCount; ++i) {
      Object3D* child = &object->children[i];
      const int childLevel = ChildLevel(child, level);
      const int childRow = ChildRow(child, colourRow);
      // Has to come before the child is built, since its groups copy the material pointers.
      LoadObject3DMaterials(child, 0, 0, 0, 0);
      if (child->flags & OBJ_MIRRORED_CHILD) {
        MeshObject* mirrored = new MeshObject;
        // The child is mirrored in place and turned back after the build. Building it as read
        // comes last, so the child's builtMesh ends up at that node.
        MirrorObject3D(child, 1, 1);
        BuildMeshObject(child, mirrored, object, childLevel, 1, childRow, boxes, bones, xScale, yzScale, nextLevel);
        MirrorObject3D(child, 1, 1);
        node->children[n++] = mirrored;
      }
      MeshObject* asRead = new MeshObject;
      BuildMeshObject(child, asRead, object, childLevel, 1, childRow, boxes, bones, xScale, yzScale, nextLevel);
      node->children[n++] = asRead;
    }
  }
  node->ComputeRadius();
}

void LoadObject3DMaterials(Object3D* object, int markedTriangles, int world, int environment, int plate) {
  std::vector<char> marked(object->surfaces.count, 0);
  if (object->flags & OBJ_MAPPING_BY_COLOUR) {
    for (int t = 0; t < object->triangleCount; ++t) {
      const ObjectTriangle& tri = object->triangles[t];
      const bool noLevel = (tri.level & LEVEL_NONE_BIT) != 0;
      // Keeps just one kind of triangle: those without a level when markedTriangles is set, those
      // with a level otherwise.
      if (noLevel != (markedTriangles != 0)) continue;
      const TextureMapping* m = ColourSlotMapping(object, tri.colourSlot);
      if (!m) continue;
      if (m->frontSurface >= 0 && m->frontSurface < object->surfaces.count) marked[m->frontSurface] = 1;
      if (m->backSurface >= 0 && m->backSurface < object->surfaces.count) marked[m->backSurface] = 1;
    }
  } else {
    for (char& m : marked) m = 1;
  }
  const int mode = world ? 0 : (environment ? 2 : 1);
  char name[17];
  for (int i = 0; i < object->surfaces.count; ++i) {
    SurfaceEntry* s = &object->surfaces.items[i];
    if (!marked[i]) {
      // BuildPerColour leaves out surfaces with a null material, so an old pointer must not remain
      // here.
      s->material = nullptr;
      continue;
    }
    SurfaceTextureName(object, s, name);
    const bool skin = s->texture < object->textures.count && (object->textures.items[s->texture].flags[0] & 1);
    const int envMap = environment && !(s->surfaceFlags & 1);
    LoadingSkinTextures = skin ? 1 : 0;
    s->material = GetObjectMaterial(name, mode, envMap, plate, &s->skyFlag);
    // Cleared at once so that later texture loads are not taken for skins.
    LoadingSkinTextures = 0;
  }
}

void ComputeObject3DBounds(Object3D* object, FixedVec* centre, Fixed* radius) {
  bool any = false;
  // Sums are formed in 64 bits because two 32-bit coordinates such as 2000000000 and 2000000000
  // would overflow.
  int64_t lo[3] = {0, 0, 0};
  int64_t hi[3] = {0, 0, 0};
  auto include = [&](int32_t x, int32_t y, int32_t z) {
    const int64_t p[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
      if (!any || p[a] < lo[a]) lo[a] = p[a];
      if (!any || p[a] > hi[a]) hi[a] = p[a];
    }
    any = true;
  };
  for (int t = 0; t < object->triangleCount; ++t) {
    for (uint16_t ref : object->triangles[t].corners) {
      if ((ref & CORNER_PARENT) || (ref & CORNER_INDEX_MASK) >= object->pointCount) continue;
      const ObjectPoint& p = object->points[ref & CORNER_INDEX_MASK];
      include(p.position.x, p.position.y, p.position.z);
      // The twin has x negated, in unsigned arithmetic so that the lowest 32-bit value does not
      // overflow. A point at x = 65536 with a twin spans -65536 to 65536, centre 0.
      if ((p.flags & POINT_HAS_TWIN) || (ref & CORNER_TWIN))
        include(static_cast<int32_t>(0u - static_cast<uint32_t>(p.position.x)), p.position.y, p.position.z);
    }
  }
  if (!any) {
    *centre = {0, 0, 0};
    *radius = 0;
    return;
  }
  centre->x = static_cast<int32_t>((lo[0] + hi[0]) >> 1);
  centre->y = static_cast<int32_t>((lo[1] + hi[1]) >> 1);
  centre->z = static_cast<int32_t>((lo[2] + hi[2]) >> 1);
  // A box of 6 by 8 by 0 metres has a diagonal of 10 and so a radius of 5.
  const Fixed length = Length3D(static_cast<int32_t>(hi[0] - lo[0]), static_cast<int32_t>(hi[1] - lo[1]),
                                static_cast<int32_t>(hi[2] - lo[2]));
  *radius = static_cast<Fixed>(static_cast<uint32_t>(length) >> 1);
}
