// Reading "KVEOBJ" object records of every file version up to 247.
#include <cstring>
#include <strings.h>
#include <vector>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "gfx/object3d.h"
#include "gfx/object3d_reader.h"

namespace {

constexpr int32_t METRE = 65536;
// Every point and centre lies within 8192 m of its object's origin, so that
// the builders' sums and differences of positions stay within 32 bits.
constexpr int32_t COORDINATE_LIMIT = 8192 * METRE;
constexpr int MAX_OLD_SURFACE_TEXTURES = 8;  // texture names taken from old surface entries

// The first versions that store each part of the record.
constexpr int V_CENTRE = 1;
constexpr int V_FLAGS = 2;
constexpr int V_ANGLES = 3;
constexpr int V_ROWS = 4;
constexpr int V_TYPE = 5;
constexpr int V_FULL_UNITS = 13;       // older files count 1/4096 m
constexpr int V_NAMED_COLOURS = 35;
constexpr int V_NAME = 47;
constexpr int V_LODS = 58;
constexpr int V_OLD_LOD_DEFAULTS = 80;  // up to this version the distances are replaced
constexpr int V_SHARE_LOD = 97;
constexpr int V_LOD_INHERIT = 112;     // older files inherit distances after loading
constexpr int V_ROW_COUNT = 120;       // older files have one colour row
constexpr int V_MAPPING_SLOTS = 159;
constexpr int V_SHORT_SLOTS = 177;
constexpr int V_COLOUR_TABLE = 185;
constexpr int V_SURFACE_BYTES = 224;
constexpr int V_TEXTURED_FLAG = 232;
constexpr int V_SURFACE_TEXTURE_INDEX = 242;

// Reads a counted list's signed 32-bit count and its items one by one, so a
// huge count in a short file stops at the end of the data instead of
// allocating for it. false on a negative count or a short file.
template <typename T, typename ReadItem>
bool ReadCounted(ObjectReader* in, CountedArray<T>* list, ReadItem readItem) {
  const int32_t count = in->S32();
  if (in->failed || count < 0) return false;
  std::vector<T> items;
  for (int32_t i = 0; i < count && !in->failed; ++i) {
    T item{};
    readItem(&item);
    items.push_back(item);
  }
  if (in->failed) return false;
  list->count = count;
  if (count > 0) {
    list->items = new T[count];
    for (int32_t i = 0; i < count; ++i) list->items[i] = items[i];
  }
  return true;
}

bool SameName16(const char* a, const char* b) {
  char x[17] = {};
  char y[17] = {};
  std::memcpy(x, a, 16);
  std::memcpy(y, b, 16);
  return strcasecmp(x, y) == 0;
}

// The index of the texture name in the list, appended while the list holds
// fewer than 8 names; with a full list the last index.
int TextureIndexForName(std::vector<TextureEntry>* textures, const char* name) {
  for (size_t i = 0; i < textures->size(); ++i)
    if (SameName16((*textures)[i].name, name)) return static_cast<int>(i);
  if (textures->size() < MAX_OLD_SURFACE_TEXTURES) {
    TextureEntry entry{};
    std::memcpy(entry.name, name, 16);
    textures->push_back(entry);
    return static_cast<int>(textures->size()) - 1;
  }
  return static_cast<int>(textures->size()) - 1;
}

// A mapping index held by a slot or a colour entry: one of the mappings, or
// 0 when the object has none.
bool MappingIndexValid(const Object3D* o, int index) {
  return index < o->mappings.count || (o->mappings.count == 0 && index == 0);
}

bool SurfaceIndexValid(const Object3D* o, int32_t index) {
  return index >= -1 && index < o->surfaces.count;
}

bool InReach(const FixedVec& v) {
  auto in = [](int32_t c) { return c >= -COORDINATE_LIMIT && c <= COORDINATE_LIMIT; };
  return in(v.x) && in(v.y) && in(v.z);
}

// Checks every index of the object's own record. parentPoints is the
// parent's point count, or -1 for an object without a parent.
bool IndicesValid(const Object3D* o, int parentPoints) {
  if (!InReach(o->centre)) return false;
  for (int i = 0; i < o->pointCount; ++i)
    if (!InReach(o->points[i].position)) return false;
  for (int i = 0; i < o->triangleCount; ++i) {
    const ObjectTriangle& t = o->triangles[i];
    for (uint16_t corner : t.corners) {
      const int index = corner & CORNER_INDEX_MASK;
      const int limit = (corner & CORNER_PARENT) ? parentPoints : o->pointCount;
      if (index >= limit) return false;
    }
    if (t.colourSlot >= o->colours.slots || o->colours.rows == 0) return false;
    if (t.mappingSlot >= o->mappingSlotCount) return false;
  }
  for (int j = 0; j < o->mappingSlotCount; ++j)
    if (!MappingIndexValid(o, o->mappingSlots[j].mapping)) return false;
  if (o->flags & OBJ_MAPPING_BY_COLOUR)
    for (int s = 0; s < o->colours.slots && o->colours.rows > 0; ++s)
      if (!MappingIndexValid(o, ColourEntryMapping(&o->colours.entries[s]))) return false;
  for (int i = 0; i < o->surfaces.count; ++i)
    if (o->surfaces.items[i].orientation > 7) return false;
  for (int i = 0; i < o->mappings.count; ++i) {
    const TextureMapping& m = o->mappings.items[i];
    if (m.kind > 6 || !SurfaceIndexValid(o, m.frontSurface) || !SurfaceIndexValid(o, m.backSurface))
      return false;
  }
  return true;
}

bool ReadRecord(Object3D* o, ObjectReader* in, int v, int standalone, int farDefaults, int parentPoints);

bool ReadRecordBody(Object3D* o, ObjectReader* in, int v, int standalone, int farDefaults, int parentPoints) {
  // 1-3: name, flags, type.
  if (v >= V_NAME) in->Bytes(o->name, 16);
  o->flags = v >= V_FLAGS ? static_cast<uint16_t>(in->U16()) : 0;
  o->type = v >= V_TYPE ? static_cast<int16_t>(in->S16()) : (standalone ? 0 : 1);

  // 4: levels of detail.
  if (v >= V_LODS) {
    const int lods = in->U16();
    if (v >= V_SHARE_LOD) o->mappingSlotCount = static_cast<uint16_t>(in->U16());
    if (in->failed || lods < 1 || lods > OBJECT3D_MAX_LODS) return false;
    o->lodCount = static_cast<uint16_t>(lods);
    for (int i = 0; i < lods; ++i) o->lodDistance[i] = in->S32();
  } else {
    o->lodCount = 1;
    o->lodDistance[0] = 30 * METRE;
  }
  if (v <= V_OLD_LOD_DEFAULTS) {
    if (farDefaults && o->lodCount == 1) {
      for (int32_t& d : o->lodDistance) d = 2400 * METRE;
    } else {
      o->lodDistance[0] = 30 * METRE;
      o->lodDistance[1] = 100 * METRE;
      o->lodDistance[2] = 400 * METRE;
      o->lodDistance[3] = 1200 * METRE;
    }
  }

  // 5-7: counts.
  int slots = 0;
  if (v < V_COLOUR_TABLE) slots = in->U16();
  o->pointCount = static_cast<uint16_t>(in->U16());
  o->triangleCount = static_cast<uint16_t>(in->U16());
  o->childCount = 0;  // set once the children are read
  const int childCount = in->U16();
  int rows = 1;
  if (v < V_ROWS) {
    if (v >= 2) in->U16();
  } else {
    if (v < V_COLOUR_TABLE) {
      rows = in->U16();
      if (v < V_ROW_COUNT) rows = 1;
    }
    if (v >= V_SHARE_LOD) o->shareLod = static_cast<uint8_t>(in->U16() & 0xFF);
  }
  if (standalone) o->shareLod = 0;

  // 8-9: orientation and centre.
  if (v >= V_ANGLES) {
    o->angleX = static_cast<int16_t>(in->S16());
    o->angleY = static_cast<int16_t>(in->S16());
    o->angleZ = static_cast<int16_t>(in->S16());
    o->angleW = static_cast<int16_t>(in->S16());
  }
  if (v >= V_CENTRE) {
    o->centre.x = in->S32();
    o->centre.y = in->S32();
    o->centre.z = in->S32();
    if (v < V_FULL_UNITS) {
      o->centre.x = static_cast<int32_t>(static_cast<uint32_t>(o->centre.x) * 16u);
      o->centre.y = static_cast<int32_t>(static_cast<uint32_t>(o->centre.y) * 16u);
      o->centre.z = static_cast<int32_t>(static_cast<uint32_t>(o->centre.z) * 16u);
    }
  }
  if (in->failed) return false;

  // 10: colour table.
  if (v >= V_COLOUR_TABLE) {
    if (!o->colours.Read(in, v)) return false;
  } else {
    const int entryBytes = v >= V_NAMED_COLOURS ? ColourTableEntryBytes(v) : 4;
    if (!in->Holds(int64_t{rows} * slots, entryBytes)) return false;
    o->colours.Allocate(rows, slots);
    for (int i = 0; i < o->colours.rows * o->colours.slots; ++i) {
      ColourTableEntry* e = &o->colours.entries[i];
      if (v >= V_NAMED_COLOURS) {
        ReadColourTableEntry(e, in, v);
      } else {
        std::memset(e, 0, sizeof *e);
        e->colour.r = static_cast<uint8_t>(in->Byte());
        e->colour.g = static_cast<uint8_t>(in->Byte());
        e->colour.b = static_cast<uint8_t>(in->Byte());
        e->colour.flags = static_cast<uint8_t>(in->Byte());
      }
    }
  }

  // 11 and 12: points of 16 bytes and triangles of 12, which must be in the
  // data before anything is made for them.
  if (!in->Holds(int64_t{o->pointCount} * 16 + int64_t{o->triangleCount} * 12, 1)) return false;
  if (o->pointCount) o->points = new ObjectPoint[o->pointCount]();
  for (int i = 0; i < o->pointCount && !in->failed; ++i) {
    ObjectPoint* p = &o->points[i];
    p->flags = static_cast<uint8_t>(in->Byte());
    p->part = static_cast<uint8_t>(in->Byte());
    in->Bytes(p->extra, 2);
    p->position.x = in->S32();
    p->position.y = in->S32();
    p->position.z = in->S32();
    if (v < V_FULL_UNITS) {
      p->position.x = static_cast<int32_t>(static_cast<uint32_t>(p->position.x) * 16u);
      p->position.y = static_cast<int32_t>(static_cast<uint32_t>(p->position.y) * 16u);
      p->position.z = static_cast<int32_t>(static_cast<uint32_t>(p->position.z) * 16u);
    }
    if (p->flags & POINT_ON_MIRROR) p->position.x = 0;
  }

  // 12: triangles.
  if (o->triangleCount) o->triangles = new ObjectTriangle[o->triangleCount]();
  for (int i = 0; i < o->triangleCount && !in->failed; ++i) {
    ObjectTriangle* t = &o->triangles[i];
    t->flags = static_cast<uint16_t>(in->U16());
    t->colourSlot = static_cast<uint16_t>(in->U16());
    t->level = static_cast<uint8_t>(in->Byte());
    t->mappingSlot = static_cast<uint8_t>(in->Byte());
    for (uint16_t& c : t->corners) c = static_cast<uint16_t>(in->U16());
  }
  if (in->failed) return false;

  // 13: mapping slots.
  if (v >= V_MAPPING_SLOTS) {
    if (o->mappingSlotCount == 0) {
      o->mappingSlotCount = 1;
      o->mappingSlots = new MappingSlot[1]();
    } else {
      o->mappingSlots = new MappingSlot[o->mappingSlotCount]();
      for (int j = 0; j < o->mappingSlotCount; ++j) {
        if (v >= V_SHORT_SLOTS) {
          o->mappingSlots[j].value = static_cast<uint16_t>(in->U16());
          o->mappingSlots[j].mapping = static_cast<uint16_t>(in->U16());
        } else {
          in->Skip(5 * 4 + 16);
        }
      }
    }
  } else {
    // Every distinct mapping byte of the triangles becomes one slot, in
    // order of first appearance.
    std::vector<uint8_t> seen;
    for (int i = 0; i < o->triangleCount; ++i) {
      ObjectTriangle* t = &o->triangles[i];
      size_t k = 0;
      while (k < seen.size() && seen[k] != t->mappingSlot) ++k;
      if (k == seen.size()) seen.push_back(t->mappingSlot);
      t->mappingSlot = static_cast<uint8_t>(k);
    }
    o->mappingSlotCount = static_cast<uint16_t>(seen.empty() ? 1 : seen.size());
    o->mappingSlots = new MappingSlot[o->mappingSlotCount]();
  }

  // 14: textures.
  std::vector<TextureEntry> textures;
  {
    const int32_t count = in->S32();
    if (in->failed || count < 0) return false;
    for (int32_t i = 0; i < count && !in->failed; ++i) {
      TextureEntry e{};
      in->Bytes(e.flags, 4);
      in->Bytes(e.name, 16);
      textures.push_back(e);
    }
    if (in->failed) return false;
  }

  // 15: surfaces (older files name their texture here).
  bool surfacesRead = ReadCounted(in, &o->surfaces, [&](SurfaceEntry* s) {
    in->Bytes(s->name, 16);
    if (v < V_SURFACE_TEXTURE_INDEX) {
      char textureName[16];
      in->Bytes(textureName, 16);
      s->texture = static_cast<uint8_t>(TextureIndexForName(&textures, textureName));
    }
    if (v >= V_SURFACE_BYTES) {
      s->surfaceFlags = static_cast<uint8_t>(in->Byte());
      s->orientation = static_cast<uint8_t>(in->Byte());
      if (v >= V_SURFACE_TEXTURE_INDEX)
        s->texture = static_cast<uint8_t>(in->Byte());
      else
        in->Byte();
      s->skyFlag = static_cast<uint8_t>(in->Byte());
      s->scaleU = static_cast<uint8_t>(in->Byte());
      s->scaleV = static_cast<uint8_t>(in->Byte());
      s->offsetU = static_cast<uint8_t>(in->Byte());
      s->offsetV = static_cast<uint8_t>(in->Byte());
    } else {
      s->surfaceFlags = 0;
      s->orientation = static_cast<uint8_t>(in->S32() & 0xFF);
      s->skyFlag = 0;
      s->scaleU = static_cast<uint8_t>(in->S32() & 0xFF);
      s->scaleV = static_cast<uint8_t>(in->S32() & 0xFF);
      s->offsetU = static_cast<uint8_t>(in->S32() & 0xFF);
      s->offsetV = static_cast<uint8_t>(in->S32() & 0xFF);
    }
    s->material = nullptr;
  });
  if (!surfacesRead) return false;
  o->textures.count = static_cast<int32_t>(textures.size());
  if (!textures.empty()) {
    o->textures.items = new TextureEntry[textures.size()];
    for (size_t i = 0; i < textures.size(); ++i) o->textures.items[i] = textures[i];
  }

  // 16: mappings.
  bool mappingsRead = ReadCounted(in, &o->mappings, [&](TextureMapping* m) {
    in->Bytes(m->name, 16);
    m->kind = static_cast<uint8_t>(in->Byte());
    in->Bytes(m->extra, 3);
    m->sMin = in->S32();
    m->sMax = in->S32();
    m->tMin = in->S32();
    m->tMax = in->S32();
    m->frontSurface = in->S32();
    m->backSurface = in->S32();
  });
  if (!mappingsRead) return false;

  // 17: older objects without texture names are mapped per colour slot.
  if (v < V_TEXTURED_FLAG) {
    bool named = false;
    for (int i = 0; i < o->textures.count; ++i)
      if (o->textures.items[i].name[0] != 0) named = true;
    if (!named) {
      o->flags ^= OBJ_MAPPING_BY_COLOUR;
      for (int j = 0; j < o->mappingSlotCount; ++j) o->mappingSlots[j].mapping = 0;
      for (int s = 0; s < o->colours.slots && o->colours.rows > 0; ++s)
        SetColourEntryMapping(&o->colours.entries[s], 0);
    }
  }

  if (!IndicesValid(o, parentPoints)) return false;

  // 18: children, depth first; every record takes some bytes of the data.
  if (!in->Holds(childCount, 1)) return false;
  if (childCount) {
    o->children = new Object3D[childCount];
    o->childCount = static_cast<uint16_t>(childCount);
    for (int i = 0; i < childCount; ++i)
      if (!ReadRecord(&o->children[i], in, v, 0, 0, o->pointCount)) return false;
  }
  return true;
}

bool ReadRecord(Object3D* o, ObjectReader* in, int v, int standalone, int farDefaults, int parentPoints) {
  InitObject3D(o);
  if (ReadRecordBody(o, in, v, standalone, farDefaults, parentPoints) && !in->failed) return true;
  FreeObject3D(o);
  return false;
}

}  // namespace

int ReadObject3D(Object3D* object, BinaryFile* file, int version, int standalone, int farDefaults) {
  ObjectReader reader(file);
  return ReadRecord(object, &reader, version, standalone, farDefaults, -1) ? 1 : 0;
}

int LoadObject3D(Object3D* object, void* owner, const char* path, int standalone) {
  InitObject3D(object);
  BinaryFile file;
  int extra = 0;
  int version = 0;
  OpenBinaryFile(&file, owner, path, "KVEOBJ", &extra, &version, OBJECT3D_MAX_VERSION);
  if (!file.file) return 0;
  const int read = ReadObject3D(object, &file, version, standalone, 0);
  CloseBinaryFile(&file);
  if (!read) {
    TellFileFailure(owner, TXT_3a_dmgobjfl, path);
    return 0;
  }
  if (version < V_LOD_INHERIT) InheritLodDistances(object, nullptr);
  if (standalone) object->flags &= static_cast<uint16_t>(~OBJ_MIRRORED_CHILD);
  return 1;
}
