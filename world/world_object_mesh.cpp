/*
 * Manages the baked lighting and the own drawable piece of mesh objects. Ownership is nested: an
 * object owns one entry per light scheme, an entry its levels, a level its three arrays, so
 * deleting the outer array frees everything. Entries must be allocated before their records are
 * read into them.
 */
#include "world/world_object_mesh.h"

#include "gfx/mesh_piece.h"
#include "world/world.h"
#include "world/world_file_reader.h"

bool WorldObjectsLoading = false;

LevelLighting::~LevelLighting() {
  delete[] a.values;
  delete[] b.values;
  delete[] c.values;
}

namespace {

bool ReadArray(LightingArray* out, int32_t count, WorldReader* f) {
  // Checked before allocating, so a damaged count leaves the array empty.
  if (!f->CheckCount(count, LIGHTING_MAX_VALUES, 4)) return false;
  out->count = count;
  out->values = count ? new uint32_t[count] : nullptr;
  for (int i = 0; i < count; ++i) out->values[i] = static_cast<uint32_t>(f->S32());
  return true;
}

}  // namespace

void SchemeLighting::Read(WorldReader* f) {
  delete[] levels;
  levels = nullptr;
  flags = f->S32();
  if (flags & 1) {
    levels = new LevelLighting[MESH_MAX_LODS];
    bool any = false;
    for (int l = 0; l < MESH_MAX_LODS && !f->Failed(); ++l) {
      LevelLighting& lv = levels[l];
      if (!ReadArray(&lv.a, f->S32(), f) || !ReadArray(&lv.b, f->S32(), f)) break;
      int32_t nc = f->S32();
      if (nc != 0) lv.cExtra = f->S32();
      if (!ReadArray(&lv.c, nc, f)) break;
      // Reached only after all three arrays were read, so a record failing in its first level is
      // dropped below.
      any = any || lv.a.count || lv.b.count || lv.c.count;
    }
    if (!any) {
      delete[] levels;
      levels = nullptr;
      flags = 0;
    } else {
      // Flags 1 become 3, the pair of bits GetLevelLighting asks for.
      flags |= 2;
    }
  }
  value = f->F32();
}

bool ObjectTakesCarShadow(ContactObject* contact, int32_t belowHeight) {
  WorldObject* object = static_cast<WorldObject*>(contact);
  if (!object || !object->HasMesh()) return true;
  const MeshWorldObject* mesh = static_cast<const MeshWorldObject*>(object);
  return !mesh->hidden && mesh->minZ < belowHeight;
}

MeshWorldObject::MeshWorldObject() {
  if (!WorldObjectsLoading && CurrentWorld) AllocateLighting(CurrentWorld->schemeCount);
}

MeshWorldObject::~MeshWorldObject() {
  // The class is named because a derived override can no longer run in this destructor.
  MeshWorldObject::ReleasePiece();
  delete[] lighting;
}

void MeshWorldObject::ReleasePiece() {
  delete piece;
  piece = nullptr;
}

void MeshWorldObject::BuildLod(int, int) {}

void MeshWorldObject::AllocateLighting(int count) {
  delete[] lighting;
  // Without schemes the count is 0, so GetLevelLighting returns null before touching the array.
  lighting = count > 0 ? new SchemeLighting[count] : nullptr;
  lightingCount = count > 0 ? count : 0;
}
