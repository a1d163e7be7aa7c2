// The rebuild phase 17: applies the light scheme, combines the track's
// meshes level by level (world/combined_mesh.h), builds the finest level of
// what stayed apart, and preloads the textures the track uses.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/language_texts.h"
#include "platform/clock.h"
#include "ui/message_list.h"
#include "gfx/camera.h"
#include "gfx/object3d.h"
#include "world/tree_object_record.h"
#include "world/world.h"
#include "world/world_object.h"
#include "world/world_object_mesh.h"
#include "app/command_line.h"
#include "base/config.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"
#include "world/combined_mesh.h"

void World::StartRebuild(int flag) {
  rebuildLightMap = flag;
  rebuildStep = 1;
  combineCursor = 0;
  phase = WORLD_PHASE_REBUILD;
  SetProgressText(TXT_3a_prgrebld);
}

void World::StartTexturePreload() {
  if (phase != 0) return;
  rebuildStep = 5;
  phase = WORLD_PHASE_REBUILD;
  SetProgressText(TXT_3a_prgprelo);
}

namespace {

// True once the load slice that ends at sliceEnd (GetTickCount) is over.
bool RebuildSliceOver(uint32_t sliceEnd) { return static_cast<int32_t>(GetTickCount() - sliceEnd) >= 0; }

// Adds the name to the preload list unless it is there already (names
// compare without regard to case); false when the list is full.
bool AddPreloadName(World* w, const char* name) {
  if (!name[0]) return true;
  for (int i = 0; i < w->preloadCount; ++i)
    if (strncasecmp(w->preloadNames[i], name, 31) == 0) return true;
  if (w->preloadCount >= WORLD_MAX_PRELOAD) return false;
  std::snprintf(w->preloadNames[w->preloadCount++], 32, "%s", name);
  return true;
}

// A level's combining starts with the model objects: cursor 0, the
// cursor running at once when there are no models, the level's text.
void StartCombiningLevel(World* w) {
  static const char* const* const LEVEL_TEXTS[MESH_MAX_LODS] = {&TXT_3a_gener_hi, &TXT_3a_gener_me,
                                                                &TXT_3a_gener_lo, &TXT_3a_gener_lt};
  w->combineCursor = 0;
  w->levelDone = 0;
  w->cursorRunning = w->duplicatorCount == 0;
  w->SetProgressText(*LEVEL_TEXTS[w->rebuildLevel & 3]);
}

// Uploads the texture of a listed name by drawing two tiny triangles with
// its material, when the engine knows one (as a model's pre-lit material
// or a track texture's); nothing without a device.
void PreloadTexture(const char* name) {
  if (!EngineDevice || ProgramMode >= MODE_NOGFX) return;
  Texture* texture = FindTexture(name);
  if (!texture || texture == NullTexture) return;
  Material* m = LookupMaterial(texture, CfgUse2XTex, 0, 1, 0, nullptr);
  if (!m) m = LookupMaterial(texture, CfgUse2XTex, 1, 0, 0, nullptr);
  if (!m) return;
  BeginBatch3D(m);
  // A thousandth of a millimetre: the triangles cover no pixel.
  const float e = 1e-6f;
  const int a = AddVertex3D(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu);
  const int b = AddVertex3D(e, 0.0f, 0.0f, 1.0f, 0.0f, 0xFFFFFFFFu);
  const int c = AddVertex3D(0.0f, e, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu);
  const int d = AddVertex3D(e, e, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
  AddTriangle(a, b, c);
  AddTriangle(b, d, c);
  FlushBatch3D();
}

void AddObjectMaterialNames(World* w, const Object3D* o, bool* full) {
  for (int i = 0; i < o->textures.count; ++i) {
    char name[17];
    std::memcpy(name, o->textures.items[i].name, 16);
    name[16] = 0;
    if (strcasecmp(name, "s_sky") == 0) continue;
    if (!AddPreloadName(w, name)) *full = true;
  }
  for (int c = 0; c < o->childCount; ++c) AddObjectMaterialNames(w, &o->children[c], full);
}

}  // namespace

int World::RebuildStep(uint32_t sliceEnd) {
  switch (rebuildStep) {
    case 1:
      ApplyLightScheme(rebuildLightMap);
      rebuildStep = 2;
      return 0;
    case 2: {
      bool allLayout = objectCount == layoutObjectCount;
      if (CfgSimpleTrack == 2 || allLayout) {
        FreeCombinedMeshes(this);
        SetProgressText(TXT_3a_prgprelo);
        combineCursor = 0;
        rebuildStep = 4;
        return 0;
      }
      // The meshes combined before and the objects' own pieces go; the
      // pieces are built again level by level into the combined meshes.
      if (combineCursor == 0) FreeCombinedMeshes(this);
      while (combineCursor < objectCount - layoutObjectCount) {
        WorldObject* o = objects[combineCursor++];
        if (o->HasMesh() && o->radius != 0) static_cast<MeshWorldObject*>(o)->ReleasePiece();
        if (combineCursor < objectCount - layoutObjectCount && RebuildSliceOver(sliceEnd)) return 0;
      }
      rebuildLevel = 0;
      StartCombiningLevel(this);
      rebuildStep = 3;
      return 0;
    }
    case 3:
      // Pieces are lit for the current view and combined meshes live on
      // the device: without either, each level ends at once with nothing
      // combined. A finished level shows the next one's text for a frame.
      while (!levelDone) {
        if (CurrentView && EngineDevice && ProgramMode < MODE_NOGFX)
          CombineBatch(this, sliceEnd);
        else
          levelDone = 1;
        if (!levelDone && RebuildSliceOver(sliceEnd)) return 0;
      }
      if (rebuildLevel < MESH_MAX_LODS - 1) {
        ++rebuildLevel;
        StartCombiningLevel(this);
        return 0;
      }
      SetProgressText(TXT_3a_prgprelo);
      rebuildStep = 4;
      combineCursor = 0;
      return 0;
    case 4:
      // The finest level of every object that is in no combined mesh, so
      // that the first frame need not build them all (they are lit for the
      // current view; without one they wait for their first draw).
      while (CurrentView && combineCursor < objectCount - layoutObjectCount) {
        WorldObject* o = objects[combineCursor++];
        if (!o->HasMesh() || o->radius == 0) continue;
        MeshWorldObject* m = static_cast<MeshWorldObject*>(o);
        if (m->lods[0].meshIndex < 0 && !m->piece) m->BuildLod(0, 0);
        if (RebuildSliceOver(sliceEnd)) return 0;
      }
      combineCursor = 0;
      rebuildStep = 5;
      return 0;
    case 5: {
      combineCursor = 0;
      delete[] preloadNames;
      preloadNames = new char[WORLD_MAX_PRELOAD][32];
      preloadCount = 0;
      bool full = false;
      for (int i = 0; i < textures.count; ++i)
        if ((textures.records[i].flags & 4) && !AddPreloadName(this, textures.records[i].textureName)) full = true;
      for (int i = 0; i < duplicatorCount; ++i)
        if (duplicators[i].object) AddObjectMaterialNames(this, duplicators[i].object, &full);
      bool leafUsed[4] = {false, false, false, false};
      for (int i = 0; i < objectCount; ++i)
        if (objects[i]->GetType() == OBJ_TREE) leafUsed[static_cast<TreeObject*>(objects[i])->leafTexture & 3] = true;
      for (int k = 0; k < 4; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "LEAF%dATEST", k);
        if (leafUsed[k] && !AddPreloadName(this, name)) full = true;
      }
      if (full) AddErrorMessage(TXT_3a_toomntex);
      if (preloadCount == 0) break;
      rebuildStep = 6;
      return 0;
    }
    case 6:
      while (combineCursor < preloadCount) {
        PreloadTexture(preloadNames[combineCursor++]);
        if (combineCursor < preloadCount && RebuildSliceOver(sliceEnd)) return 0;
      }
      combineCursor = 0;
      break;
    default: break;
  }
  delete[] preloadNames;
  preloadNames = nullptr;
  preloadCount = 0;
  rebuildStep = 0;
  SetProgressText(TXT_3a_fnshload);
  phase = 0;
  return 1;
}
