#include "vehicle/world_link.h"

namespace {

WorldLink Link;

}  // namespace

void PlugWorldLink(const WorldLink& link) { Link = link; }

float WorldGravity() {
  float gravity = NO_WORLD_GRAVITY;
  return Link.gravity && Link.gravity(&gravity) ? gravity : NO_WORLD_GRAVITY;
}

FloatVec WorldWind() {
  float wind[3] = {0.0f, 0.0f, 0.0f};
  if (!Link.wind || !Link.wind(wind)) return FloatVec{0.0f, 0.0f, 0.0f};
  return FloatVec{wind[0], wind[1], wind[2]};
}

bool WorldHoldsStart() { return Link.startHeld && Link.startHeld(); }

bool WorldAutocrossStart() { return Link.autocrossStart && Link.autocrossStart(); }

int WorldObjectsNear(const PhysicsBody* body, Fixed r, ContactObject** near, int max) {
  return Link.objectsNear ? Link.objectsNear(body, r, near, max) : WORLD_NOT_LOADED;
}

void VisitSleepingBodiesNear(const FixedVec& at, Fixed r, void (*visit)(PhysicsBody* body, void* context),
                             void* context) {
  if (Link.sleepingBodiesNear) Link.sleepingBodiesNear(at, r, visit, context);
}

void SettleWorldObjects(ActiveSet* set) {
  if (Link.settleObjects) Link.settleObjects(set);
}

void WorldBodyFellAsleep(ContactObject* owner) {
  if (Link.bodyFellAsleep) Link.bodyFellAsleep(owner);
}

void WorldBodyWoke(ContactObject* owner) {
  if (Link.bodyWoke) Link.bodyWoke(owner);
}

Fixed WorldGroundHeight(Fixed x, Fixed y, Fixed z, int near) {
  return Link.groundHeight ? Link.groundHeight(x, y, z, near) : 0;
}

bool ProbeWorldObjects(const FixedVec* point, const FixedVec* vector, WorldProbeHit* hit) {
  *hit = WorldProbeHit{};
  return Link.probeObjects && Link.probeObjects(point, vector, hit);
}
