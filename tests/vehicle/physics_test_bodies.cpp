/*
 * Provides the bodies, plane surfaces, worlds and global state that the physics tests build their
 * scenes from. Lengths are given in metres and turned into 1/65536 m by Metres. A body is made
 * from a hull by SetUpBody, and a PlaneSurface answers contact rays by itself. Objects entered
 * into a world are remembered per world outside it, because each new entry makes the world's
 * squares or body lists again from all of them.
 */
#include "vehicle/physics_test_bodies.h"

#include <map>
#include <vector>

#include "base/sim_math.h"
#include "race/race.h"
#include "vehicle/active_set.h"
#include "world/layout_checkpoints.h"

// Bits 0, 1 and 2 of a corner's index choose the positive side in x, y and z: corner 5 (binary
// 101) is (+hx, -hy, +hz). The face table relies on this numbering.
PhysicsHull BoxHull(float hx, float hy, float hz) {
  PhysicsHull hull{};
  hull.pointCount = 8;
  for (int i = 0; i < 8; ++i)
    hull.points[i] = FloatVec{(i & 1) ? hx : -hx, (i & 2) ? hy : -hy, (i & 4) ? hz : -hz};
  // Two triangles per face, counter-clockwise seen from outside.
  const int32_t faces[12][3] = {
      {0, 2, 3}, {0, 3, 1},  // z-
      {4, 5, 7}, {4, 7, 6},  // z+
      {0, 1, 5}, {0, 5, 4},  // y-
      {2, 6, 7}, {2, 7, 3},  // y+
      {0, 4, 6}, {0, 6, 2},  // x-
      {1, 3, 7}, {1, 7, 5},  // x+
  };
  hull.triangleCount = 12;
  for (int t = 0; t < 12; ++t)
    for (int c = 0; c < 3; ++c) hull.triangles[t][c] = faces[t][c];
  return hull;
}

FloatMatrix Identity() { return FloatMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1}}; }

Fixed Metres(float m) { return SimRound(m * 65536.0f); }

// The order counts: the mass is computed from the hull, so the hull is set first, and the rays are
// placed once orientation and position are known. Callers that want a moving body set its velocity
// after this call, because ResetMotion is part of it.
void SetUpBody(PhysicsBody* body, const PhysicsHull& hull, float density, float x, float y, float z, int awake,
               WorldObject* owner) {
  body->ClearHull();
  body->Init(1, awake, owner);
  body->SetHull(&hull);
  body->ComputeMassFromHull(density);
  body->stiffness = 50000.0f;
  body->friction = 0.5f;
  body->damping = 500.0f;
  body->ResetMotion();
  body->orientation = Identity();
  body->position = FixedVec{Metres(x), Metres(y), Metres(z)};
  body->PlaceRays();
}

namespace {

struct HullBody : PhysicsBody {
  ~HullBody() override { FreeHull(); }
};

}  // namespace

std::unique_ptr<PhysicsBody> MakeBody(const PhysicsHull& hull, float density, float x, float y, float z) {
  auto body = std::make_unique<HullBody>();
  SetUpBody(body.get(), hull, density, x, y, z);
  return body;
}

// The rotational part is half the dot product of angular velocity and angular momentum, so no
// inertia tensor is needed here. Both vectors must be in the same frame.
float KineticEnergy(const PhysicsBody& b) {
  float linear = 0.5f * b.mass * (b.velocity.x * b.velocity.x + b.velocity.y * b.velocity.y + b.velocity.z * b.velocity.z);
  FloatVec w = b.AngularVelocity(&b.orientation);
  float rotational = 0.5f * (w.x * b.angularMomentum.x + w.y * b.angularMomentum.y + w.z * b.angularMomentum.z);
  return linear + rotational;
}

std::unique_ptr<PlaneSurface> PlaneSurface::Floor(float z, float x0, float x1, float y0, float y1, int32_t kind) {
  auto s = std::make_unique<PlaneSurface>();
  s->level = Metres(z);
  s->minX = Metres(x0);
  s->maxX = Metres(x1);
  s->minY = Metres(y0);
  s->maxY = Metres(y1);
  s->entry.kind = kind;
  return s;
}

std::unique_ptr<PlaneSurface> PlaneSurface::Wall(float x, float y0, float y1, int32_t kind) {
  auto s = std::make_unique<PlaneSurface>();
  s->wall = 1;
  s->level = Metres(x);
  // The bounds reach 1 m behind the face: a wall at x = -8 spans -9 to -8.
  s->minX = Metres(x - 1.0f);
  s->maxX = Metres(x);
  s->minY = Metres(y0);
  s->maxY = Metres(y1);
  s->entry.kind = kind;
  return s;
}

// Offers the plane to a ray and changes the ray only for a deeper hit within the surface's extent.
// With level 0, a point at -32768 and an offset of -98304, the centre is at 65536 and the fraction
// is 32768 * 65536 / 98304 = 21845. The three unnamed outputs are left untouched.
void PlaneSurface::ContactQuery(const FixedVec* point, const FixedVec* offset, ContactRay* ray, int32_t*, int32_t*,
                                int32_t*) {
  // The plane coordinate of the point and of the centre (point - offset).
  int64_t p = wall ? point->x : point->z;
  int64_t o = wall ? offset->x : offset->z;
  int64_t c = p - o;
  // The centre must be strictly in front of the plane and the point strictly behind it. The offset
  // is then negative, so the division below never meets a zero.
  if (!(p < level && c > level && o < 0)) return;
  int32_t fraction = static_cast<int32_t>((p - level) * 65536 / o);
  // An equal fraction keeps the earlier hit, so between equally deep surfaces the first one asked
  // wins.
  if (fraction <= ray->fraction) return;
  if (wall) {
    // A wall reaches as far behind its face as a ray goes: only where the
    // ray crosses the face must lie along the wall.
    const int64_t y = point->y - static_cast<int64_t>(offset->y) * fraction / 65536;
    if (y < minY || y > maxY) return;
  } else if (point->x < minX || point->x > maxX || point->y < minY || point->y > maxY) {
    return;
  }
  // The hit is the point moved straight onto the plane along its normal, not the place where the
  // ray crosses it.
  ray->hit = *point;
  if (wall) {
    ray->hit.x = level;
    ray->hitNormal = FloatVec{1.0f, 0.0f, 0.0f};
  } else {
    ray->hit.z = level;
    ray->hitNormal = FloatVec{0.0f, 0.0f, 1.0f};
  }
  // The ray keeps a pointer into this object, so the surface must live as long as the ray's result
  // is used.
  ray->surface = &entry;
  ray->partner = nullptr;
  ray->fraction = fraction;
}

namespace {

// What the tests have entered into each world.
std::map<const World*, std::vector<WorldObject*>>& EnteredObjects() {
  static std::map<const World*, std::vector<WorldObject*>> entered;
  return entered;
}
std::map<const World*, std::vector<ModelObject*>>& EnteredBodies() {
  static std::map<const World*, std::vector<ModelObject*>> entered;
  return entered;
}

}  // namespace

std::unique_ptr<World> MakeEmptyWorld() {
  auto world = std::make_unique<World>();
  world->gridMinX = world->gridMinY = Metres(-512.0f);
  world->cellWidth = world->cellHeight = Metres(64.0f);
  world->gridMaxX = world->gridMaxY = Metres(512.0f);
  // A new world can get the address of one already destroyed, and the lists are keyed by address;
  // without the erase it would inherit that world's objects.
  EnteredObjects().erase(world.get());
  EnteredBodies().erase(world.get());
  return world;
}

void AddSolidObject(World* world, WorldObject* object) {
  std::vector<WorldObject*>& list = EnteredObjects()[world];
  list.push_back(object);
  // Earlier calls emptied the world's table again, so the whole list goes back in before the
  // squares are built: the second call enters two objects, not one.
  for (size_t i = 0; i < list.size(); ++i) world->objects[i] = list[i];
  world->objectCount = static_cast<int32_t>(list.size());
  world->BuildMapSquares();
  for (size_t i = 0; i < list.size(); ++i) world->objects[i] = nullptr;
  world->objectCount = 0;
}

void AddWorldBody(World* world, ModelObject* object) {
  std::vector<ModelObject*>& list = EnteredBodies()[world];
  list.push_back(object);
  world->ListBodies(list.data(), static_cast<int32_t>(list.size()));
}

// Counts nodes, not objects, so a body listed in four cells gives 4.
int BodyListEntries(const World& world, const ModelObject* object) {
  int n = 0;
  for (const auto& row : world.bodyHeads)
    for (const BodyNode* head : row)
      for (const BodyNode* node = head; node; node = node->next) n += node->body == object;
  return n;
}

namespace {

// Runs both before and after a scene, so a test neither sees nor leaves behind a race, active set
// or stepping car. The slipstream values get fixed numbers here, which undoes a change made by a
// test.
void ClearSceneGlobals() {
  CurrentRace = nullptr;
  CurrentActiveSet = nullptr;
  SteppingCar = nullptr;
  LayoutCheckpoints = LayoutCheckpointInfo{};
  SlipstreamConstants[0] = 0.02f;
  SlipstreamConstants[1] = 0.1f;
  SlipstreamConstants[2] = 0.4f;
}

}  // namespace

PhysicsScene::PhysicsScene(World* world) {
  ClearSceneGlobals();
  CurrentWorld = world;
}

// The world is not owned here; only the global pointer to it is dropped.
PhysicsScene::~PhysicsScene() {
  ClearSceneGlobals();
  CurrentWorld = nullptr;
}

#include <cstring>

#include "ui/message_list.h"
#include "gfx/palette.h"

void ClearMessageStore() {
  SetupPalette();
  std::memset(&Messages, 0, sizeof Messages);
}

int CountMessages(const char* text) {
  int n = 0;
  // Only an exact match counts; a longer line that contains the text does not.
  for (int i = 0; i < MESSAGE_LINES; ++i) n += std::strcmp(Messages.visible[i].text, text) == 0;
  return n;
}
