// The world's answers to the bodies and cars: its gravity and wind, the
// start lights, the objects of the map squares near a body, the resting
// bodies lying there, the settling of knocked objects and the ground.
#include "world/world_car_link.h"

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "vehicle/active_set.h"
#include "vehicle/car_step_hooks.h"
#include "vehicle/physics_body.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/world_link.h"
#include "world/follower.h"
#include "world/ground_queries.h"
#include "world/layout_checkpoints.h"
#include "world/light_map_texture.h"
#include "world/model_object_record.h"
#include "world/track_path.h"
#include "world/world.h"
#include "world/world_object.h"
#include "world/world_object_mesh.h"

namespace {

constexpr int32_t LIGHTS_GREEN = 4;               // start-light state of a race under way
// Counted in calls of SettleObjects, so the time this stands for depends on how often that is
// called.
constexpr int32_t SETTLE_PASSES_TO_RETIRE = 8;
constexpr float RESTORE_DISTANCE = 100.0f;         // m in x or y
constexpr int REFUSED_MAX = 64;

bool Gravity(float* gravity) {
  if (!CurrentWorld) return false;
  *gravity = CurrentWorld->gravity;
  return true;
}

bool Wind(float wind[3]) {
  if (!CurrentWorld) return false;
  for (int i = 0; i < 3; ++i) wind[i] = CurrentWorld->wind[i];
  return true;
}

bool StartHeld() {
  const World* world = CurrentWorld;
  return world && !world->IsLoading() && world->lightState != LIGHTS_GREEN;
}

bool AutocrossStart() { return LayoutCheckpoints.autocrossStart != 0; }

// Collects into near the objects whose boxes overlap the square of half-width r around the body's
// predicted position. The map squares searched are chosen around its current position instead.
// Returns the number collected, which may be 0, or one of the two WORLD_ codes when there was
// nothing to search.
int ObjectsNear(const PhysicsBody* body, Fixed r, ContactObject** near, int max) {
  World* world = CurrentWorld;
  if (!world) return WORLD_NOT_LOADED;
  int32_t x0, x1, y0, y1;
  if (!world->GetMapSquareRange(&x0, &x1, &y0, &y1, body->position.x, body->position.y, r))
    return WORLD_OUTSIDE_SQUARES;

  // One message per object left out, however many squares hold it.
  int nearCount = 0;
  WorldObject* refused[REFUSED_MAX];
  int refusedCount = 0;
  // Held in 64 bits so that adding or taking away r cannot wrap at the edge of the coordinate
  // range.
  int64_t px = body->predictedPosition.x;
  int64_t py = body->predictedPosition.y;
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      const GridCell& cell = world->cells[y][x];
      for (int32_t k = 0; k < cell.objectCount; ++k) {
        WorldObject* object = world->squareObjects[cell.firstEntry + k];
        // The comparisons are strict, so a box that only touches is left out: with px 1200 and r
        // 200, a maxX of 1000 fails the test 1000 > 1000.
        if (!(object->minX < px + r && object->maxX > px - r && object->minY < py + r && object->maxY > py - r))
          continue;
        bool taken = false;
        for (int i = 0; i < nearCount && !taken; ++i) taken = near[i] == object;
        for (int i = 0; i < refusedCount && !taken; ++i) taken = refused[i] == object;
        if (taken) continue;
        if (nearCount == max) {
          AddSystemMessage(TXT_3p_toomnysg);
          if (refusedCount < REFUSED_MAX) refused[refusedCount++] = object;
          continue;
        }
        near[nearCount++] = object;
      }
    }
  }
  return nearCount;
}

// Works by whole map squares with no distance test, so visit may get bodies farther off than r.
// The next link is read after visit returns, so visit must not unlink or free the node it was
// called for.
void SleepingBodiesNear(const FixedVec& at, Fixed r, void (*visit)(PhysicsBody* body, void* context), void* context) {
  World* world = CurrentWorld;
  if (!world) return;
  int32_t x0, x1, y0, y1;
  if (!world->GetMapSquareRange(&x0, &x1, &y0, &y1, at.x, at.y, r)) return;
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      for (const BodyNode* node = world->bodyHeads[y][x]; node; node = node->next) {
        PhysicsBody* candidate = node->body->body;
        if (candidate) visit(candidate, context);
      }
    }
  }
}

// Whether any body of the set is within 100 m of the point in both x and y.
bool AnyBodyNear(const ActiveSet* set, const FixedVec& place) {
  for (int32_t i = 0; i < set->count; ++i) {
    FloatVec d = FixedDifference(set->bodies[i]->position, place);
    // Each axis is tested alone: a body 90 m off in both x and y counts as near, though it is some
    // 127 m away.
    if (d.x < RESTORE_DISTANCE && d.x > -RESTORE_DISTANCE && d.y < RESTORE_DISTANCE && d.y > -RESTORE_DISTANCE)
      return true;
  }
  return false;
}

// Takes a knocked object through two stages. Passes are counted until the object is retired and
// its body leaves the active set; in a later pass, once no active body is near its placedPosition,
// its body is destroyed and created anew.
void SettleObjects(ActiveSet* set) {
  World* world = CurrentWorld;
  if (!world) return;
  for (int32_t k = 0; k < world->bodyCount; ++k) {
    ModelObject* object = world->bodies[k];
    if (!object->moved) continue;
    if (object->retired) {
      if (AnyBodyNear(set, object->placedPosition)) continue;
      // The new body is linked into the map squares so that SleepingBodiesNear can find it, and
      // clearing both flags lets the next knock start the whole course again.
      object->DestroyBody();
      object->CreateBody();
      world->AddBodyToMapSquares(object);
      object->moved = 0;
      object->retired = 0;
      continue;
    }
    PhysicsBody* body = object->body;
    if (!body) continue;
    // The step from 7 to 8 retires the object; from then on the retired branch above handles it
    // and the counter stands still.
    if (++body->settleCounter != SETTLE_PASSES_TO_RETIRE) continue;
    object->retired = 1;
    for (int32_t i = 0; i < set->count; ++i) {
      if (set->bodies[i] != body) continue;
      // RemoveAt changes the list being walked, so the loop ends at once.
      set->RemoveAt(i);
      break;
    }
    // A resting body is still linked in the map squares, while BodyWoke has already unlinked a
    // waking one.
    if (!body->awake) world->RemoveBodyFromMapSquares(object);
  }
}

// A world body's owner is always one of the world's model objects.
void BodyFellAsleep(ContactObject* owner) {
  if (CurrentWorld) CurrentWorld->AddBodyToMapSquares(static_cast<ModelObject*>(owner));
}

void BodyWoke(ContactObject* owner) {
  ModelObject* object = static_cast<ModelObject*>(owner);
  // Without this mark SettleObjects would pass the object over, and it would never be retired or
  // restored.
  object->moved = 1;
  if (CurrentWorld) CurrentWorld->RemoveBodyFromMapSquares(object);
}

bool ProbeObjects(const FixedVec* point, const FixedVec* vector, WorldProbeHit* hit) {
  ContactHit found{};
  if (!IntersectWorldObjects(point, vector, &found)) return false;
  for (int i = 0; i < 3; ++i) hit->normal[i] = found.normal[i];
  hit->depth = found.depth;
  return true;
}

bool Current() { return CurrentWorld != nullptr; }

bool SelectedLightScheme(int32_t* scheme) {
  if (!CurrentWorld) return false;
  *scheme = CurrentWorld->scheme;
  return true;
}

LightMapAtlas* CarLightMapAtlas() { return LightMapTexture; }

bool Loading() { return CurrentWorld && CurrentWorld->IsLoading(); }

bool DrivingPath() { return CurrentWorld && CurrentWorld->drivingPath; }

const LayoutCheckpointInfo* LayoutLines() { return &LayoutCheckpoints; }

}  // namespace

// The functions above look up CurrentWorld at each call instead of keeping a pointer, so their
// answers follow a change of world without plugging in again.
void PlugWorldIntoCars() {
  NearbyObjectTakesShadow = ObjectTakesCarShadow;
  WorldLink link;
  link.gravity = Gravity;
  link.wind = Wind;
  link.startHeld = StartHeld;
  link.autocrossStart = AutocrossStart;
  link.objectsNear = ObjectsNear;
  link.sleepingBodiesNear = SleepingBodiesNear;
  link.settleObjects = SettleObjects;
  link.bodyFellAsleep = BodyFellAsleep;
  link.bodyWoke = BodyWoke;
  link.groundHeight = GetGroundHeight;
  link.probeObjects = ProbeObjects;
  link.current = Current;
  link.lightScheme = SelectedLightScheme;
  link.lightMapAtlas = CarLightMapAtlas;
  link.loading = Loading;
  link.drivingPath = DrivingPath;
  link.layoutCheckpoints = LayoutLines;
  link.findPathPosition = FollowerFindPosition;
  link.probePathNode = ProbePathNodeGround;
  PlugWorldLink(link);
}
