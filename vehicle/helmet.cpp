/*
 * Turns one loaded helmet object into meshes of a chosen colour and skin. Build recolours the
 * object in place, frees the previous meshes and makes new ones, so it can be repeated. It also
 * copies the environment-mapped materials out of a global list, for UpdateEnvMaps to texture
 * later. Unload frees only the object and FreeMeshes only the meshes; both must run before another
 * Load, which overwrites the pointers without freeing them.
 */
#include "vehicle/helmet.h"

#include <cstdio>
#include <cstring>

#include "base/binary_file.h"
#include "app/command_line.h"
#include "gfx/mesh_building.h"
#include "gfx/mesh_object.h"
#include "gfx/object3d.h"
#include "vehicle/car_appearance.h"
#include "gfx/engine/mesh.h"
#include "gfx/special_textures.h"

int32_t HelmetMeshCounter = 0;

namespace {

// "M1" to "M4", either case of M.
bool IsHelmetMaster(const char* name) { return (name[0] == 'M' || name[0] == 'm') && name[1] >= '1' && name[1] <= '4'; }

void Recolour(Object3D* o, const Colour* colour, const char* skinName) {
  const char* skin = CheckHelmetSkin(skinName);
  for (int i = 0; i < o->textures.count; ++i) {
    TextureEntry& t = o->textures.items[i];
    // Only entries with bit 0 of the first flag take the skin; the others keep their own texture.
    if (!(t.flags[0] & 1)) continue;
    std::memset(t.name, 0, sizeof t.name);
    const size_t n = std::strlen(skin);
    std::memcpy(t.name, skin, n < sizeof t.name ? n : sizeof t.name);
  }
  if (o->colours.rows > 0 && o->colours.entries) {
    for (int s = 0; s < o->colours.slots; ++s) {
      ColourTableEntry* e = o->colours.Entry(0, s);
      if (IsHelmetMaster(e->name)) e->colour = *colour;
    }
    o->colours.Resolve(0);
  }
}

void BuildLevel(Object3D* o, MeshObject* node, int level, int children) {
  node->Reset();
  BuildMeshObject(o, node, nullptr, level, children, 0, nullptr, nullptr, 65536, 65536, 0);
}

}  // namespace

// On success the caller's own pointer comes back, not a copy, so it is valid only as long as the
// argument.
const char* CheckHelmetSkin(const char* skinName) {
  if (!skinName || !*skinName) return DefaultHelmetSkin;
  if (!SkinNameIsSafe(skinName, 15)) return DefaultHelmetSkin;  // would leave the skins folder
  // The longest path has 13 characters of folder, 15 of name and 4 of extension: 32, plus the
  // terminator.
  char path[64];
  std::snprintf(path, sizeof path, "data\\skins\\%.15s.jpg", skinName);
  if (FileExists(path)) return skinName;
  std::snprintf(path, sizeof path, "data\\skins_x\\%.15s.jpg", skinName);
  if (FileExists(path)) return skinName;
  return DefaultHelmetSkin;
}

void Helmet::Init() {
  envMaterialCount = 0;
  mesh = nullptr;
}

void Helmet::Load() {
  *this = Helmet{};
  Object3D* o = new Object3D;
  InitObject3D(o);
  if (!LoadObject3D(o, nullptr, "data\\hmn\\helmet.kve", 1)) {
    delete o;  // ~Object3D frees it
    return;
  }
  object = o;
}

void Helmet::Unload() {
  delete object;
  object = nullptr;
}

void Helmet::FreeMeshes() {
  for (MeshObject*& m : meshes) {
    delete m;  // ~MeshObject releases the tree
    m = nullptr;
  }
  if (mesh) DeleteMesh(mesh);
  mesh = nullptr;
}

void Helmet::Build(const Colour* colour, const char* skinName, int detailed) {
  if (ProgramMode != MODE_NORMAL || !object) return;
  Recolour(object, colour, skinName);
  FreeMeshes();

  MeshObject* node = new MeshObject;
  node->Reset();
  // Reset before the material lookup, so that the list copied below holds this build's materials
  // only.
  EnvMappedMaterialCount = 0;
  LoadObject3DMaterials(object, 0, 0, detailed, 0);
  BuildLevel(object, node, 0, 0);
  envMaterialCount = EnvMappedMaterialCount < HELMET_ENV_MATERIALS_MAX ? EnvMappedMaterialCount
                                                                        : HELMET_ENV_MATERIALS_MAX;
  for (int i = 0; i < envMaterialCount; ++i) envMaterials[i] = EnvMappedMaterials[i];
  if (!detailed) {
    // A plain build leaves mesh and the other three levels null, as FreeMeshes set them.
    meshes[0] = node;
    return;
  }

  // One engine mesh part per distinct material of the level-0 groups.
  Material* materials[256];
  int materialCount = 0;
  for (int g = 0; g < node->groupCount; ++g) {
    Material* m = node->groups[g].material;
    int k = 0;
    while (k < materialCount && materials[k] != m) ++k;
    // The order of first use becomes the part index in the engine mesh.
    if (k == materialCount && materialCount < 256) materials[materialCount++] = m;
  }
  char name[32];
  std::snprintf(name, sizeof name, "Helmet%d", HelmetMeshCounter++);
  mesh = GetMesh(name);
  mesh->AllocateParts(materialCount);
  const int types[MESH_SLOTS] = {14, 14, 14, 14};  // 14: the material's own vertex type
  for (int i = 0; i < materialCount; ++i) mesh->SetPartMaterial(i, materials[i], types);
  const int levels = object->lodCount;
  // One node serves all levels in turn. With three levels, level 0 is added and destroyed, then 1
  // is built, added and destroyed, then 2.
  for (int level = 0; level < levels; ++level) {
    node->AddToMesh(mesh, nullptr, nullptr, nullptr, nullptr);
    DestroyMeshTree(node);
    if (level + 1 < levels) BuildLevel(object, node, level + 1, 0);
  }
  delete node;
  mesh->Finish();

  // The drawable levels, each with its children.
  LoadObject3DMaterials(object, 0, 0, 0, 0);
  // Levels the object lacks stay null: with two levels, meshes[2] and meshes[3].
  for (int level = 0; level < levels && level < HELMET_MESH_LODS; ++level) {
    meshes[level] = new MeshObject;
    BuildLevel(object, meshes[level], level, 1);
  }
}

void Helmet::UpdateEnvMaps() {
  for (int i = 0; i < envMaterialCount; ++i) SetMaterialEnvironment(envMaterials[i], GetEnvMapTexture());
}
