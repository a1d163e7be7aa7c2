// MeshWorldObject: the base of the world objects drawn from meshes they
// build themselves (models and surfaces). It holds up to four levels of
// detail and the per-light-scheme lighting read from the light records.
//
// Lighting record, one per light scheme and object with a mesh, in the
// light file (or the world file when the track has none), little-endian:
//   s32 flags; only with bit 0: four level records, each
//     s32 nA, nA x 4 bytes; s32 nB, nB x 4 bytes; s32 nC, and when nC is
//     nonzero s32 extra value, nC x 4 bytes;
//   f32 value.
#pragma once
#include <cstdint>

#include "world/world_object.h"

constexpr int MESH_MAX_LODS = 4;
// Most 4-byte values one lighting array may hold.
constexpr int LIGHTING_MAX_VALUES = 1 << 20;

// Set while load phase 5 makes objects: the objects then leave their
// lighting array to phase 6.
extern bool WorldObjectsLoading;

struct LodEntry {
  int32_t meshIndex = -1;  // combined mesh holding this level, -1 none
  int32_t group = 0;       // group within that mesh
  Fixed distance = 0;      // 16.16 metres: the level is used up to this distance
  int16_t rings = 0;       // rings (segments) the level is built with
  int16_t marks[2] = {0, 0};  // the first is 1 only for the finest level; the second 1
};

struct LightingArray {
  int32_t count = 0;
  uint32_t* values = nullptr;  // count values, new[]
};

struct LevelLighting {
  LightingArray a;       // read and kept
  LightingArray b;       // vertex colours of the level
  LightingArray c;       // handed to the mesh export
  int32_t cExtra = 0;    // read with C when C is not empty
  ~LevelLighting();
};

struct SchemeLighting {
  float value = 0.0f;             // handed to the mesh builders
  int32_t flags = 0;              // bit 0 level data in the file, bit 1 some level holds data
  LevelLighting* levels = nullptr;  // MESH_MAX_LODS records, or none
  ~SchemeLighting() { delete[] levels; }
  SchemeLighting() = default;
  SchemeLighting(const SchemeLighting&) = delete;
  SchemeLighting& operator=(const SchemeLighting&) = delete;

  // Reads one lighting record in place of the present data. With bit 0 and
  // every array empty the level data is dropped and flags become 0; with
  // data, bit 1 is set. A count beyond the limits or the remaining bytes
  // fails the reader.
  void Read(WorldReader* file);
};

class MeshWorldObject : public WorldObject {
 public:
  uint8_t hidden = 0;       // not drawn from its own mesh
  uint8_t settled = 0;      // a moved body has come to rest
  uint8_t transparent = 0;  // drawn through the depth sort
  int32_t lightingCount = 0;
  SchemeLighting* lighting = nullptr;  // one per light scheme of the world
  int32_t lodCount = 0;
  LodEntry lods[MESH_MAX_LODS];
  void* ownMesh = nullptr;  // the object's own drawable mesh (a MeshNode tree), none until built
  uint32_t shadowMask = 0;
  Fixed minZ = 0, maxZ = 0; // height range of the bounds, 16.16 metres

  // Allocates one cleared lighting entry per light scheme of the current
  // world, unless WorldObjectsLoading is set.
  MeshWorldObject();
  ~MeshWorldObject() override;

  bool HasMesh() override { return true; }

  // Replaces the lighting array by count cleared entries.
  void AllocateLighting(int count);
  // Deletes the object's own mesh, so that it is built afresh (with the
  // present colours) when next drawn; nothing without one.
  void DropOwnMesh();
};
