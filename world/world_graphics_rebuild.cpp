/*
 * Puts the world's own drawing data back after a rebuild, working through the shared CurrentWorld.
 * The model table comes first, then textures and the environment map material, then the combined
 * meshes and each object's mesh.
 */
#include "world/world_graphics_rebuild.h"

#include <cstdint>

#include "gfx/mesh_object.h"
#include "gfx/special_textures.h"
#include "world/world.h"

namespace {

constexpr int32_t MODEL_REBUILT_WITH_BODIES = 2;  // model table flag bit 1

void RebuildWorldGraphics(World* world) {
  for (int i = 0; i < world->duplicatorCount; ++i) {
    Duplicator& d = world->duplicators[i];
    if (!d.mesh) continue;
    if (d.flags & MODEL_REBUILT_WITH_BODIES) {
      d.BuildMesh();
    } else {
      delete static_cast<MeshObject*>(d.mesh);
      d.mesh = nullptr;
    }
  }
  world->ReloadTextures();
  UpdateEnvMapMaterial();
  if (!world->IsLoading()) {
    world->FreeWorldMeshes();
    world->StartRebuild(1);
  }
  world->ReleaseObjectMeshes();
}

}  // namespace

void RebuildCurrentWorldGraphics() {
  if (CurrentWorld) RebuildWorldGraphics(CurrentWorld);
}

namespace {

ObjectSky CurrentWorldSky() {
  const World* world = CurrentWorld;
  if (!world) return {};
  return {world->skyMaterial, world->skyMaterialAlt, static_cast<Texture*>(world->skyEnvTexture)};
}

}  // namespace

// Plugs in the function, not its result: it looks up CurrentWorld at each call, so a world that is
// replaced needs no new plugging.
void PlugWorldSkyIntoGraphics() { ObjectSkyReader = CurrentWorldSky; }
