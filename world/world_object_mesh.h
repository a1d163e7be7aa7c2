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
#include <vector>

#include "world/world_object.h"

#include "gfx/mesh_builder.h"
#include "world/pot_placement.h"

struct DrawPiece;
struct Mesh;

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
  DrawPiece* piece = nullptr;  // the object's own drawable piece, none until a draw needs it
  uint32_t shadowMask = 0;
  Fixed minZ = 0, maxZ = 0; // height range of the bounds, 16.16 metres

  // Allocates one cleared lighting entry per light scheme of the current
  // world, unless WorldObjectsLoading is set.
  MeshWorldObject();
  ~MeshWorldObject() override;

  bool HasMesh() override { return true; }

  // Replaces the lighting array by count cleared entries.
  void AllocateLighting(int count);
  // Deletes the object's own piece, so that it is built afresh (with the
  // present colours) when next drawn; nothing without one.
  virtual void ReleasePiece();

  // Builds level's drawable piece into piece (modes 0 to 2); modes 3 and 4
  // derive bounds and radius where a type needs them. The base builds
  // nothing.
  virtual void BuildLod(int level, int mode);

  // Draws the object for the frame (world_object_mesh_draw.cpp): nothing
  // while hidden; a sphere wholly outside the view clears shadowMask.
  // Transparent objects, and all when "Use Track LOD" is on or level 0 is in
  // no combined mesh, get the distance max(0, |v| - radius) x FovScale / 2
  // (v the centre in view axes); others 0. Transparent objects go to the
  // depth sort with it (the world's QueueTransparent); the rest DrawLod.
  void Draw() override;
  // The level for distance x LodScale (16.16 m): with level 0 in a combined
  // mesh, that mesh's group is marked (in the shadow set when shadowMask
  // is set) and with render the mesh is drawn; otherwise the own piece is
  // kept while the distance lies in its range, else freed and the first
  // level reaching the distance built, or beyond every level an empty
  // piece from the last level's distance on; then drawn. shadowMask is 0
  // afterwards.
  void DrawLod(int distance, int render, int shadowCount, int clip);
  // The level's lighting under the selected light scheme when that
  // scheme's flags have bits 0 and 1, else null.
  LevelLighting* GetLevelLighting(int level) const;
  // Gives the new piece of level its distance range: from 0.95 x the
  // previous level's distance (0 for level 0) to 1.05 x its own.
  void SetPieceRange(DrawPiece* built, int level) const;
  // When level < lodCount: the level's entry gets the mesh's index (the
  // world's combined-mesh count, the mesh about to be stored there) and a
  // new group of the mesh, which receives the own piece's vertices (16.16
  // positions as float metres, normal, the sun and shade colours, texture
  // coordinates) and triangles, each group's under its combined part
  // material (world/combined_mesh.h). A piece a combined mesh cannot hold
  // adds an empty group. The piece itself stays (the caller drops it).
  void AddToCombinedMesh(Mesh* mesh, int level);
};

// Whether the object may take the shadow of a car beside it: any object
// but one with a mesh that is not drawn in place (hidden) or whose lower
// height bound is not below the height (1/65536 m). The cars ask it for
// the objects their collision pass meets.
bool ObjectTakesCarShadow(ContactObject* object, int32_t belowHeight);

// The baked light data of a level for the builders: its vertex colours B
// (copied and padded to the builder's largest output with entries of the
// ambient light that the sun reaches, so that no build reads beyond the
// file's colours) and its splits C with their extra vertex room.
struct LevelLightData {
  ObjectLightData* Get() { return made ? &data : nullptr; }
  // Fills the data from the level; false (nothing made) without colours.
  bool Make(const LevelLighting* level);

  bool made = false;
  std::vector<BuilderLight> entries;
  ObjectLightData data{};
};
