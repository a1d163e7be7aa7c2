/*
 * Passes questions about the world on to a table of function pointers and supplies a fixed
 * fallback wherever an entry is null. PlugWorldLink copies the whole table into Link, and most
 * questions then read it through Answers(), which swaps in an empty table while a WorldSetAside
 * lives. The two layout questions read Link directly, so setting the world aside does not change
 * them. Callers therefore need no check of their own for a plugged-in world.
 */
#include "vehicle/world_link.h"

#include "world/path/checkpoint_lines.h"
#include "world/path/path_follower.h"
#include "world/path/path_records.h"

namespace {

WorldLink Link;
// A count rather than a flag, so that guards nest: with two alive, destroying one leaves 1 and the
// world stays set aside.
int SetAsideCount = 0;

// The world's link, or none while a car is shown alone.
const WorldLink& Answers() {
  // Every pointer in a default WorldLink is null, so each caller drops into its own fallback
  // without a separate test.
  static const WorldLink none;
  return SetAsideCount > 0 ? none : Link;
}

}  // namespace

void PlugWorldLink(const WorldLink& link) { Link = link; }

WorldSetAside::WorldSetAside() { ++SetAsideCount; }

WorldSetAside::~WorldSetAside() { --SetAsideCount; }

float WorldGravity() {
  float gravity = NO_WORLD_GRAVITY;
  // When the callback returns false, anything it wrote to the local is ignored and the constant is
  // returned.
  return Answers().gravity && Answers().gravity(&gravity) ? gravity : NO_WORLD_GRAVITY;
}

FloatVec WorldWind() {
  float wind[3] = {0.0f, 0.0f, 0.0f};
  if (!Answers().wind || !Answers().wind(wind)) return FloatVec{0.0f, 0.0f, 0.0f};
  return FloatVec{wind[0], wind[1], wind[2]};
}

bool WorldHoldsStart() { return Answers().startHeld && Answers().startHeld(); }

bool WorldAutocrossStart() { return Link.autocrossStart && Link.autocrossStart(); }

int WorldObjectsNear(const PhysicsBody* body, Fixed r, ContactObject** near, int max) {
  return Answers().objectsNear ? Answers().objectsNear(body, r, near, max) : WORLD_NOT_LOADED;
}

void VisitSleepingBodiesNear(const FixedVec& at, Fixed r, void (*visit)(PhysicsBody* body, void* context),
                             void* context) {
  if (Answers().sleepingBodiesNear) Answers().sleepingBodiesNear(at, r, visit, context);
}

void SettleWorldObjects(ActiveSet* set) {
  if (Answers().settleObjects) Answers().settleObjects(set);
}

void WorldBodyFellAsleep(ContactObject* owner) {
  if (Answers().bodyFellAsleep) Answers().bodyFellAsleep(owner);
}

void WorldBodyWoke(ContactObject* owner) {
  if (Answers().bodyWoke) Answers().bodyWoke(owner);
}

Fixed WorldGroundHeight(Fixed x, Fixed y, Fixed z, int near) {
  return Answers().groundHeight ? Answers().groundHeight(x, y, z, near) : 0;
}

bool ProbeWorldObjects(const FixedVec* point, const FixedVec* vector, WorldProbeHit* hit) {
  *hit = WorldProbeHit{};
  return Answers().probeObjects && Answers().probeObjects(point, vector, hit);
}

bool WorldIsCurrent() { return Answers().current && Answers().current(); }

int32_t WorldLightScheme() {
  int32_t scheme = -1;
  return Answers().lightScheme && Answers().lightScheme(&scheme) ? scheme : -1;
}

LightMapAtlas* WorldLightMapAtlas() { return Answers().lightMapAtlas ? Answers().lightMapAtlas() : nullptr; }

bool WorldIsLoading() { return Answers().loading && Answers().loading(); }

bool WorldHasDrivingPath() { return Answers().drivingPath && Answers().drivingPath(); }

const LayoutCheckpointInfo& WorldLayoutCheckpoints() {
  static const LayoutCheckpointInfo none{};
  // A null entry and a null result both end at the static empty record, which outlives the call
  // and so can be returned by reference.
  const LayoutCheckpointInfo* lines = Link.layoutCheckpoints ? Link.layoutCheckpoints() : nullptr;
  return lines ? *lines : none;
}

void WorldFindPathPosition(Follower* follower, const FixedVec* point) {
  if (Answers().findPathPosition) {
    Answers().findPathPosition(follower, point);
    return;
  }
  // The reset comes first so that the follower keeps no earlier place on a path, and the failed
  // flag is set after it so that it stands.
  follower->Reset();
  follower->failed = 1;
}

int WorldProbePathNode(PathNode* node, int* onRoad) {
  if (Answers().probePathNode) return Answers().probePathNode(node, onRoad);
  *onRoad = 1;
  node->PlaceSlots();
  return 0;
}
