/*
 * Merges the pieces of many world objects into shared engine meshes, a batch per call.
 * CombineBatch keeps its place in combineCursor between calls, goes through the list once for
 * models and once for surfaces, and hands each batch to CombineMembers. That stores the finished
 * mesh in combinedMeshes, whose first combinedCount entries DrawCombinedMeshes renders and
 * FreeCombinedMeshes deletes. A mesh's name comes from its index in that array, so making and
 * freeing have to use the same index.
 */
#include "world/combined_mesh.h"

#include <cstdio>
#include <vector>

#include "base/config.h"
#include "base/language_texts.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/material.h"
#include "gfx/engine/mesh.h"
#include "gfx/engine/transforms.h"
#include "gfx/engine/vertex_buffer.h"
#include "gfx/mesh_piece.h"
#include "platform/clock.h"
#include "world/model_object_record.h"
#include "world/surface_object_record.h"
#include "world/world.h"
#include "world/world_object_mesh.h"

namespace {

// The text naming each level while it is combined.
const char* const* const LEVEL_TEXTS[MESH_MAX_LODS] = {&TXT_3a_gener_hi, &TXT_3a_gener_me, &TXT_3a_gener_lo,
                                                       &TXT_3a_gener_lt};

// The signed difference keeps the test right when the tick counter wraps: with sliceEnd 0xFFFFFFF0
// and a clock of 0x10 it is 32, so the slice is over.
bool SliceOver(uint32_t sliceEnd) { return static_cast<int32_t>(GetTickCount() - sliceEnd) >= 0; }

void CombinedMeshName(int index, char* out, size_t size) { std::snprintf(out, size, "World%d", index); }

bool HasSolidEdge(const SurfaceObject* s) {
  for (int e = 0; e < s->edgeCount; ++e)
    if (s->edges[e].solid) return true;
  return false;
}

// Drops the object's piece and builds the level; true when the new piece
// may join the batch.
bool BuildForBatch(MeshWorldObject* object, int level) {
  object->ReleasePiece();
  object->BuildLod(level, 0);
  // A refused piece stays on the object, already built at this level.
  return IsCombinablePiece(object->piece);
}

// Makes one "World%d" mesh of the members' pieces: one part per material,
// one group per member. Nothing when the pieces hold no material group.
void CombineMembers(World* w, const std::vector<MeshWorldObject*>& members, int level) {
  if (members.empty() || w->combinedCount >= WORLD_MAX_COMBINED_MESHES) return;
  std::vector<Material*> materials;
  for (MeshWorldObject* m : members) {
    auto* piece = static_cast<MeshPiece*>(m->piece);
    for (int g = 0; g < piece->groupCount; ++g) {
      // Materials are compared after this mapping, so groups whose materials map to the same one
      // share a part.
      Material* part = CombinedPartMaterial(piece->groups[g].material);
      bool known = false;
      for (Material* seen : materials) known = known || seen == part;
      if (!known) materials.push_back(part);
    }
  }
  if (materials.empty()) return;
  char name[MESH_NAME_SIZE];
  CombinedMeshName(w->combinedCount, name, sizeof name);
  // A mesh left under the name by an earlier track is not reused.
  if (Mesh* stale = FindMesh(name)) DeleteMesh(stale);
  Mesh* mesh = GetMesh(name);
  mesh->AllocateParts(static_cast<int>(materials.size()));
  const int types[MESH_SLOTS] = {VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL, VT_FROM_MATERIAL};
  for (size_t i = 0; i < materials.size(); ++i) mesh->SetPartMaterial(static_cast<int>(i), materials[i], types);
  for (MeshWorldObject* m : members) {
    // The piece is released only after its object has been added, since the mesh takes its
    // geometry from it.
    m->AddToCombinedMesh(mesh, level);
    m->ReleasePiece();
  }
  mesh->Finish();
  w->combinedMeshes[w->combinedCount++] = mesh;
}

}  // namespace

bool IsCombinablePiece(DrawPiece* piece) {
  // The kind test has to come before the cast to MeshPiece.
  if (!piece || piece->GetKind() != 2) return false;
  const auto* p = static_cast<const MeshPiece*>(piece);
  for (int g = 0; g < p->groupCount; ++g)
    if (p->groups[g].groupFlags & 1) return false;
  return true;
}

Material* CombinedPartMaterial(Material* m) {
  if (!m) return DefaultMaterial;
  if (!EngineDevice) return m;
  // A pre-lit material with none of these extra passes is used as it is; others are replaced by
  // one that keeps only the texture and doubleModulate.
  if (m->preLit && !m->trackLit && !m->reflectionMapped && !m->environment) return m;
  return CreateMaterial(m->texture, m->doubleModulate, 0, 1, 0, nullptr);
}

void CombineBatch(World* w, uint32_t sliceEnd) {
  const int level = w->rebuildLevel;
  // The layout objects counted here are left out of the walk: with 500 objects, 20 of them layout
  // objects, it stops at index 480.
  const int end = w->objectCount - w->layoutObjectCount;
  std::vector<MeshWorldObject*> members;
  members.reserve(COMBINED_BATCH_OBJECTS);
  while (w->combineCursor < end && static_cast<int>(members.size()) < COMBINED_BATCH_OBJECTS) {
    // The cursor moves on whether or not the object joins, so the next call never sees it again in
    // this pass.
    WorldObject* o = w->objects[w->combineCursor++];
    if (!o->HasMesh() || o->radius == 0) continue;
    auto* m = static_cast<MeshWorldObject*>(o);
    // An object with 2 levels has levels 0 and 1, so it drops out from level 2 on.
    if (m->lodCount <= level) continue;
    if (!w->cursorRunning) {
      if (o->GetType() != OBJ_MODEL || (static_cast<ModelObject*>(o)->flags & MF_START_LAMP)) continue;
      if (BuildForBatch(m, level)) members.push_back(m);
    } else {
      if (o->GetType() != OBJ_SURFACE) continue;
      if (CfgSimpleTrack && !HasSolidEdge(static_cast<SurfaceObject*>(o))) continue;
      if (BuildForBatch(m, level)) members.push_back(m);
    }
    // Reached only after a build, so a call that finds a candidate builds at least one even when
    // the slice is already over.
    if (SliceOver(sliceEnd)) break;
  }
  // The pass changes only between batches, so models and surfaces do not share a mesh; the members
  // gathered so far are still combined below.
  if (w->combineCursor >= end) {
    if (!w->cursorRunning) {
      w->combineCursor = 0;
      w->cursorRunning = 1;
      w->SetProgressText(*LEVEL_TEXTS[level & 3]);
    } else {
      w->levelDone = 1;
    }
  }
  CombineMembers(w, members, level);
}

void FreeCombinedMeshes(World* w) {
  for (int i = 0; i < w->combinedCount; ++i) {
    char name[MESH_NAME_SIZE];
    CombinedMeshName(i, name, sizeof name);
    // The graphics layer may have freed its meshes already.
    Mesh* mesh = static_cast<Mesh*>(w->combinedMeshes[i]);
    // The saved pointer is only compared with the mesh found by name, so it is not followed if
    // that mesh is gone.
    if (mesh && FindMesh(name) == mesh) DeleteMesh(mesh);
    w->combinedMeshes[i] = nullptr;
  }
  w->combinedCount = 0;
  for (int i = 0; i < w->objectCount; ++i) {
    if (!w->objects[i] || !w->objects[i]->HasMesh()) continue;
    auto* m = static_cast<MeshWorldObject*>(w->objects[i]);
    for (LodEntry& lod : m->lods) {
      // The old indices would otherwise refer to meshes that have just been deleted.
      lod.meshIndex = -1;
      lod.group = 0;
    }
  }
}

void DrawCombinedMeshes(World* w, int shadowCount) {
  Matrix4 identity;
  SetIdentityMatrix(&identity);
  for (int i = 0; i < w->combinedCount; ++i) {
    auto* mesh = static_cast<Mesh*>(w->combinedMeshes[i]);
    if (!mesh) continue;
    mesh->Render(&identity, nullptr, 0);
    if (CfgShadowMode > 0) mesh->RenderWithShadows(shadowCount, &identity, nullptr);
  }
}
