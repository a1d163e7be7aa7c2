// The drawable piece of a placed model at one level of detail: a revolved
// profile swept under the placement, or a 3D object's level built into a
// world piece.
#include <cmath>

#include "gfx/mesh_building.h"
#include "gfx/mesh_piece.h"
#include "world/pot.h"
#include "world/model_object_record.h"
#include "world/pot_placement.h"
#include "world/surface_object_record.h"
#include "world/world.h"

void ModelObject::BuildLod(int level, int mode) {
  const Duplicator* entry = GetModelEntry();
  if (!entry || level < 0 || level >= lodCount || level >= MESH_MAX_LODS) return;
  FixedTransform placement;
  GetPlacement(&placement);
  LevelLightData light;
  light.Make(GetLevelLighting(level));
  MeshPiece* built = nullptr;
  if (entry->kind == 1 && entry->pot) {
    Pot* pot = entry->pot;
    World* w = CurrentWorld;
    if (w) w->UseTextureRecords();
    for (int e = 0; e < pot->edgeCount; ++e) {
      const int t = pot->edges[e].texture;
      if (w && t >= 0 && t < w->textures.count && w->textures.records[t].alphaBlend) transparent = 1;
    }
    const LodEntry& lod = lods[level];
    const PotPlacement place = {static_cast<uint16_t>(lod.rings < 1 ? 1 : lod.rings),
                                static_cast<uint16_t>(lod.marks[0]), static_cast<uint16_t>(lod.marks[1])};
    if (pot->BuildPlaced(&placement, mode, &place, light.Get(), &built, 1) != 0) {
      delete built;
      return;
    }
  } else if (entry->kind == 0 && entry->object) {
    Object3D* object = entry->object;
    // Normals turn with the placement's rotation alone, not its scale.
    FixedMatrix rotation;
    RotationZXY(&rotation, static_cast<int>(heading * 10430.0f), static_cast<int>(pitch * 10430.0f),
                static_cast<int>(roll * 10430.0f));
    built = new MeshPiece;
    LoadObject3DMaterials(object, 0, 1, 0, 0);
    BuildMeshPiece(object, built, &placement, &rotation, level, 0);
    transparent = built->alphaBlend;
  } else {
    return;
  }
  delete piece;
  piece = built;
  SetPieceRange(piece, level);
}
