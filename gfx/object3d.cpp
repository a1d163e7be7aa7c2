/*
 * Frees, resets and mirrors a tree of model objects, and hands levels of detail down it. The tree
 * functions call themselves for the children, which each object owns as one array. InitObject3D is
 * simply a free, so it needs a constructed record whose pointers are null or owned. Freeing leaves
 * null pointers and zero counts, so the destructor can follow safely on the same record.
 */
#include "gfx/object3d.h"

#include <cstring>

namespace {

// -value with 32-bit wrap-around, so the most negative value stays itself
// instead of overflowing.
int32_t Negate(int32_t value) { return static_cast<int32_t>(0u - static_cast<uint32_t>(value)); }

}  // namespace

Object3D::~Object3D() { FreeObject3D(this); }

void FreeObject3D(Object3D* object) {
  // Children first, in index order; delete[] runs their destructors, which
  // free their own children.
  for (int i = 0; i < object->childCount && object->children; ++i) FreeObject3D(&object->children[i]);
  delete[] object->children;
  object->colours.Free();
  delete[] object->points;
  delete[] object->triangles;
  delete[] object->mappingSlots;
  ClearCountedArray(&object->textures);
  ClearCountedArray(&object->surfaces);
  ClearCountedArray(&object->mappings);
  std::memset(object->name, 0, sizeof object->name);
  object->type = 0;
  object->lodCount = 0;
  object->flags = 0;
  object->pointCount = object->triangleCount = object->childCount = object->mappingSlotCount = 0;
  object->shareLod = 0;
  for (int32_t& d : object->lodDistance) d = 0;
  object->angleX = object->angleY = object->angleZ = object->angleW = 0;
  object->centre = {0, 0, 0};
  object->points = nullptr;
  object->triangles = nullptr;
  object->mappingSlots = nullptr;
  object->children = nullptr;
  object->builtMesh = nullptr;
}

void InitObject3D(Object3D* object) { FreeObject3D(object); }

void InheritLodDistances(Object3D* object, const Object3D* parent) {
  const Object3D* source = object;
  // The copy comes before the children are visited, so a chain of sharing objects all receive the
  // values of the nearest ancestor that does not share.
  if (object->shareLod && parent) {
    object->lodCount = parent->lodCount;
    for (int i = 0; i < OBJECT3D_MAX_LODS; ++i) object->lodDistance[i] = parent->lodDistance[i];
    source = parent;
  }
  for (int i = 0; i < object->childCount; ++i) InheritLodDistances(&object->children[i], source);
}

void MirrorObject3D(Object3D* object, int adjustParent, int recurse) {
  object->centre.x = Negate(object->centre.x);
  object->angleY = static_cast<int16_t>(-object->angleY);
  object->angleZ = static_cast<int16_t>(-object->angleZ);
  for (int i = 0; i < object->pointCount; ++i) object->points[i].position.x = Negate(object->points[i].position.x);
  for (int i = 0; i < object->triangleCount; ++i) {
    ObjectTriangle* t = &object->triangles[i];
    uint16_t c1 = t->corners[1];
    uint16_t c2 = t->corners[2];
    if (adjustParent) {
      if (c1 & CORNER_PARENT) c1 ^= CORNER_TWIN;
      if (c2 & CORNER_PARENT) c2 ^= CORNER_TWIN;
    }
    // Reflecting in x reverses the winding, and swapping two corners turns it back so the triangle
    // keeps its front side.
    t->corners[1] = c2;
    t->corners[2] = c1;
  }
  for (int i = 0; i < object->mappings.count; ++i) {
    TextureMapping* m = &object->mappings.items[i];
    // Only these kinds take s from x; the others are unaffected by the reflection.
    if (m->kind != 1 && m->kind != 2 && m->kind != 5 && m->kind != 6) continue;
    const int32_t sMin = m->sMin;
    const int32_t sMax = m->sMax;
    if ((m->name[0] == 'u' || m->name[0] == 'U') && m->name[1] == '_') {
      // Negating and swapping keeps the range ascending: 1 to 3 becomes -3 to -1, so the picture
      // is not reversed.
      m->sMin = Negate(sMax);
      m->sMax = Negate(sMin);
    } else {
      // Negating each end in place turns 1 to 3 into -1 to -3. Every reflected point then keeps
      // its old texture position, and the picture is mirrored with the shape.
      m->sMin = Negate(sMin);
      m->sMax = Negate(sMax);
    }
  }
  if (recurse)
    for (int i = 0; i < object->childCount; ++i) MirrorObject3D(&object->children[i], 0, 1);
}

int ColourEntryMapping(const ColourTableEntry* entry) {
  // The low byte comes first. The unsigned casts stop bytes above 127 from turning negative: 0x2C
  // and 0x01 give 300.
  return static_cast<uint8_t>(entry->name[10]) | (static_cast<uint8_t>(entry->name[11]) << 8);
}

void SetColourEntryMapping(ColourTableEntry* entry, int mapping) {
  // Only the low 16 bits are kept, so 70000 would read back as 4464.
  entry->name[10] = static_cast<char>(mapping & 0xFF);
  entry->name[11] = static_cast<char>((mapping >> 8) & 0xFF);
}
