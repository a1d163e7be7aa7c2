// The rebuild phase 17: applies the light scheme, combines the track's
// meshes level by level (the graphics layer's work), and preloads the
// textures the track uses.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/language_texts.h"
#include "platform/clock.h"
#include "app/message_list.h"
#include "gfx/camera.h"
#include "gfx/object3d.h"
#include "world/tree_object_record.h"
#include "world/world.h"
#include "world/world_object.h"
#include "world/world_object_mesh.h"
#include "app/command_line.h"
#include "app/config.h"
#include "app/frame_loop.h"
#include "gfx/engine/engine_device.h"

void World::StartRebuild(int flag) {
  rebuildLightMap = flag;
  rebuildStep = 1;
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
        SetProgressText(TXT_3a_prgprelo);
        combineCursor = 0;
        rebuildStep = 4;
        return 0;
      }
      // The objects' own meshes are released here and rebuilt level by
      // level into the combined meshes by the graphics layer's builders.
      rebuildLevel = 0;
      combineCursor = 0;
      levelDone = 0;
      cursorRunning = duplicatorCount == 0;
      SetProgressText(TXT_3a_gener_hi);
      rebuildStep = 3;
      return 0;
    }
    case 3: {
      // One level per call: without a mesh builder no batch holds any
      // geometry, so each level is done at once.
      static const char* const* const LEVEL_TEXTS[] = {&TXT_3a_gener_hi, &TXT_3a_gener_me, &TXT_3a_gener_lo,
                                                       &TXT_3a_gener_lt};
      levelDone = 1;
      if (rebuildLevel < 3) {
        ++rebuildLevel;
        combineCursor = 0;
        levelDone = 0;
        cursorRunning = duplicatorCount == 0;
        SetProgressText(*LEVEL_TEXTS[rebuildLevel]);
        return 0;
      }
      SetProgressText(TXT_3a_prgprelo);
      rebuildStep = 4;
      combineCursor = 0;
      return 0;
    }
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
      // Drawing with each listed material uploads its texture; that is the
      // graphics layer's part.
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
