// Helmet: the 3D object "data\hmn\helmet.kve" that every car's driver (and
// the player's preview on the player options screen) wears, recoloured with
// the player's helmet colour on its master colours "M1" to "M4" and
// textured with the player's helmet skin. A member of each Car; loaded once
// per owner, built again whenever colour or skin change, drawn by the car
// drawing (when the skeleton of the seated figure has
// SKELETON_WEARS_HELMET).
#pragma once
#include <cstdint>

#include "gfx/colour.h"

struct Object3D;
struct MeshObject;
struct Mesh;
class Material;

constexpr int HELMET_ENV_MATERIALS_MAX = 8;
constexpr int HELMET_MESH_LODS = 4;

struct Helmet {
  Object3D* object;                 // owned; null when the file was missing or unreadable
  Mesh* mesh;                       // engine mesh "Helmet%d" of a detailed build
  MeshObject* meshes[HELMET_MESH_LODS];  // owned, level 0 to 3
  int32_t envMaterialCount;
  Material* envMaterials[HELMET_ENV_MATERIALS_MAX];  // the environment-mapped materials of the last build

  // envMaterialCount 0 and mesh null (the owner's constructor).
  void Init();
  // Clears the record and reads "data\hmn\helmet.kve" (standalone, no
  // messages); when that fails object stays null.
  void Load();
  // Frees and deletes the object; object null.
  void Unload();
  // Destroys the four meshes and deletes the engine mesh; pointers null.
  void FreeMeshes();
  // Recolours the object (skin name checked by CheckHelmetSkin, the
  // colour on the row-0 entries named "M1" to "M4" in either case, then the
  // masters resolved) and builds its meshes: level 0 alone when not
  // detailed; detailed: the engine mesh "Helmet%d" with one part per
  // material holding every level, and one mesh object per level (up to
  // four) with children. Nothing without graphics (a program mode other
  // than the normal one) or without an object.
  void Build(const Colour* colour, const char* skinName, int detailed);
  // Sets the environment texture of each envMaterials entry to
  // GetEnvMapTexture.
  void UpdateEnvMaps();
};

// Grey (180, 180, 180): the helmet colour of player records that carry
// none. Set by InitDefaultHelmetColour (vehicle/helmet_colour.h).
extern Colour DefaultHelmetColour;

// The skin used when none is chosen or the chosen one is missing: the
// first built-in helmet skin (vehicle/helmet_skins.h).
extern const char* const DefaultHelmetSkin;

// The name when "data\skins\<name>.jpg" or else "data\skins_x\<name>.jpg"
// opens, otherwise DefaultHelmetSkin; an empty or null name, or one that
// would leave the skins folder ("/", "\", ":", ".."), gives
// DefaultHelmetSkin at once.
const char* CheckHelmetSkin(const char* skinName);

// The number the next detailed build gives its "Helmet%d" mesh.
extern int32_t HelmetMeshCounter;
