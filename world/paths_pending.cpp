/*
 * Gives the path code a ground query over the current world's objects, the saving of the path
 * rubber and the render states of transparent strips.
 */
#include "world/paths_pending.h"

#include "gfx/engine/render_state_cache.h"
#include "world/world.h"
#include "world/world_object.h"

// Only the point's x and y are held against each object's box, so a slanting vector misses objects
// beside it. Depth is cleared first because a non-zero depth is the sign of a hit.
int IntersectWorldObjects(const FixedVec* point, const FixedVec* vector, ContactHit* hit) {
  hit->depth = 0;
  World* w = CurrentWorld;
  if (!w) return 0;
  for (int i = 0; i < w->objectCount; ++i) {
    WorldObject* o = w->objects[i];
    if (point->x > o->minX && point->x < o->maxX && point->y > o->minY && point->y < o->maxY)
      o->FindContact(point, vector, hit, nullptr, nullptr, nullptr);
  }
  return hit->depth != 0;
}

void SaveAiKnowledge() {
  if (CurrentWorld) CurrentWorld->SavePathRubber();
}

void PrepareTreeSway() {}

Material* GetRubberMaterial() { return nullptr; }

void SetTransparentStripState() {
  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, 1);
  SetRenderStateCached(D3DRS_ZWRITEENABLE, 0);
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_NONE);
}

void RestoreNormalState() {
  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, 0);
  SetRenderStateCached(D3DRS_ZWRITEENABLE, 1);
  SetRenderStateCached(D3DRS_CULLMODE, D3DCULL_CCW);
}
