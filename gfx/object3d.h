// Object3D: the editable description of a 3D model, read from the binary
// format "KVEOBJ" (alone from a file such as "data\hmn\helmet.kve", or as a
// record inside the car, human-model and world files).
//
// An object holds points, triangles, a named colour table, textures,
// surfaces and planar texture mappings, up to four levels of detail, and
// child objects placed under it. Nothing draws an Object3D directly: the
// mesh builders (gfx/mesh_building.h) turn it into mesh objects, flat
// meshes, world pieces and physics hulls.
//
// Coordinates are 16.16 metres, z up. A mirrored item is its partner
// reflected in x (x negated, rotations about y and z negated).
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/colour_table.h"

struct BinaryFile;
struct Screen;
struct Material;
struct FlatVertex;

constexpr int OBJECT3D_MAX_VERSION = 247;  // the version written, the newest read
constexpr int OBJECT3D_MAX_LODS = 4;

// Object flags.
constexpr uint16_t OBJ_MIRRORED_CHILD = 0x0001;    // built twice: as read and mirrored in x
constexpr uint16_t OBJ_MAPPING_BY_COLOUR = 0x0002; // mapping chosen per colour slot

// Point flags.
constexpr uint8_t POINT_HAS_TWIN = 0x01;    // has a mirror twin at (-x, y, z)
constexpr uint8_t POINT_ON_MIRROR = 0x02;   // lies on the mirror plane: x forced to 0

// Triangle flags.
constexpr uint16_t TRI_HAS_TWIN = 0x0001;   // has a mirrored twin (twins of its corners, winding reversed)

// A corner reference: the point index in bits 0-13, bit 14 a point of the
// parent object, bit 15 the mirror twin of that point.
constexpr uint16_t CORNER_INDEX_MASK = 0x3FFF;
constexpr uint16_t CORNER_PARENT = 0x4000;
constexpr uint16_t CORNER_TWIN = 0x8000;

// A triangle level with bit 7 set belongs to no level.
constexpr uint8_t LEVEL_NONE_BIT = 0x80;

struct ObjectPoint {
  uint8_t flags;        // POINT_HAS_TWIN, POINT_ON_MIRROR
  uint8_t part;         // human-model parts: the box whose bone moves the point; else 0
  uint8_t extra[2];     // kept from the file
  uint16_t used;        // builders' work flag; while a mesh is built, the vertex link of the point's own side
  uint16_t twinLink;    // while a mesh is built, the vertex link of the twin side
  FixedVec position;    // 16.16 metres
  FlatVertex* vertex;   // builders' work pointer to the built vertex (the twin's follows it)
};

struct ObjectTriangle {
  uint16_t flags;       // TRI_HAS_TWIN
  uint16_t colourSlot;  // slot in the colour table
  uint16_t corners[3];  // corner references (see CORNER_*)
  uint8_t level;        // level of detail; bit 7 set: no level
  uint8_t mappingSlot;  // index into mappingSlots
};

struct MappingSlot {
  uint16_t value;       // kept from the file
  uint16_t mapping;     // index of the TextureMapping used by the slot's triangles
};

struct TextureEntry {
  uint8_t flags[4];     // byte 0 bit 0: the name is a skin name
  char name[16];
};

// Surface orientations 0-7 map the planar pair (pu, pv) to texture
// coordinates u = a pu + b pv + e, v = c pu + d pv + f.
struct SurfaceEntry {
  char name[16];
  uint8_t surfaceFlags;  // bit 0: no environment map
  uint8_t orientation;   // 0-7
  uint8_t texture;       // index into textures; out of range = untextured
  uint8_t skyFlag;       // the surface shows the sky
  uint8_t scaleU;        // 1/64 units (64 = 1.0)
  uint8_t scaleV;
  uint8_t offsetU;
  uint8_t offsetV;
  Material* material;    // found by LoadObject3DMaterials; null until then
};

// Mapping kinds: which coordinates give the planar pair (s, t):
// 0 none (0, 0); 1 (-x, z); 2 (x, z); 3 (y, z); 4 (-y, z); 5 (x, y); 6 (-x, y).
struct TextureMapping {
  char name[16];         // a name beginning "u_" or "U_" keeps its direction when mirrored
  uint8_t kind;          // 0-6
  uint8_t extra[3];      // kept from the file
  int32_t sMin, sMax;    // 16.16 metres: the planar range mapped onto the texture
  int32_t tMin, tMax;
  int32_t frontSurface;  // surface of a triangle as read (-1: none)
  int32_t backSurface;   // surface of its mirrored twin (-1: none)
};

// A counted list of the files: a signed 32-bit count and an owned array.
template <typename T>
struct CountedArray {
  int32_t count = 0;
  T* items = nullptr;  // new[]; null when empty
};

// Frees the items of a counted list; count 0 and items null after.
template <typename T>
void ClearCountedArray(CountedArray<T>* list) {
  delete[] list->items;
  list->items = nullptr;
  list->count = 0;
}

struct Object3D {
  char name[16] = {};
  int16_t type = 0;           // copied into every mesh built from the object
  uint16_t lodCount = 0;      // levels of detail, 1 to 4
  uint16_t flags = 0;         // OBJ_MIRRORED_CHILD, OBJ_MAPPING_BY_COLOUR
  uint16_t pointCount = 0;
  uint16_t triangleCount = 0;
  uint16_t childCount = 0;
  uint16_t mappingSlotCount = 0;
  uint8_t shareLod = 0;       // set: takes the parent's levels of detail
  int32_t lodDistance[OBJECT3D_MAX_LODS] = {};  // 16.16 metres: level i is used up to distance i
  int16_t angleX = 0;         // orientation RotationZ(angleZ) x RotationX(angleX) x RotationY(angleY)
  int16_t angleY = 0;
  int16_t angleZ = 0;
  int16_t angleW = 0;         // a fourth angle, kept and not used
  FixedVec centre = {};       // origin in the parent's space, 16.16 metres
  ColourTable colours;        // for OBJ_MAPPING_BY_COLOUR the last two name bytes of row 0 hold a mapping index
  ObjectPoint* points = nullptr;          // pointCount
  ObjectTriangle* triangles = nullptr;    // triangleCount
  MappingSlot* mappingSlots = nullptr;    // mappingSlotCount, at least one after reading
  CountedArray<TextureEntry> textures;
  CountedArray<SurfaceEntry> surfaces;
  CountedArray<TextureMapping> mappings;
  Object3D* children = nullptr;           // childCount, each owned
  void* builtMesh = nullptr;  // the mesh most recently built from the object (not owned)

  Object3D() = default;
  Object3D(const Object3D&) = delete;
  Object3D& operator=(const Object3D&) = delete;
  ~Object3D();  // FreeObject3D
};

// Zeroes the whole record (anything it still owns is freed first, so a
// record can be initialised again). Callers do this before ReadObject3D.
void InitObject3D(Object3D* object);

// Opens the path as a "KVEOBJ" file of version up to 247 (a failure is
// reported on the screen by the binary-file helpers), reads the object,
// runs InheritLodDistances for files below version 112, and with the
// standalone flag clears OBJ_MIRRORED_CHILD. A damaged record (see
// ReadObject3D) is refused as an open failure. Returns 1, or 0 with the
// object zeroed.
int LoadObject3D(Object3D* object, Screen* screen, const char* path, int standalone);

// Reads one object record of the file version and after it its children,
// depth first. Standalone objects (car definitions, human model, world
// files) get shareLod 0; world files also pass farDefaults 1. A record
// with a level-of-detail count outside 1..4, a point, parent, colour-slot,
// mapping or surface index out of range, a negative count, or a short file
// is refused as a whole: the object is left zeroed and 0 is returned.
// Returns 1 otherwise.
int ReadObject3D(Object3D* object, BinaryFile* file, int version, int standalone, int farDefaults);

// Frees everything the object owns, children first in index order, and
// zeroes the record.
void FreeObject3D(Object3D* object);

// When the object shares its levels of detail, copies the parent's lodCount
// and lodDistance; then does the same for every child, whose parent is the
// object this one took its values from when it shares, else this object.
// The top object is called with no parent and must not share.
void InheritLodDistances(Object3D* object, const Object3D* parent);

// Mirrors the object in x: centre x, angleY, angleZ and every point x
// negated; corners 1 and 2 of every triangle swapped (with adjustParent,
// bit 15 of a swapped corner that refers to a parent point is toggled);
// the s range of every mapping that reads x (kinds 1, 2, 5, 6) negated,
// kept in direction for names beginning "u_" or "U_". With recurse every
// child is mirrored the same way with adjustParent 0. Mirroring twice
// restores the object.
void MirrorObject3D(Object3D* object, int adjustParent, int recurse);

// The 16-bit mapping index held in the last two name bytes of a colour
// entry (objects with OBJ_MAPPING_BY_COLOUR), and its setter.
int ColourEntryMapping(const ColourTableEntry* entry);
void SetColourEntryMapping(ColourTableEntry* entry, int mapping);
