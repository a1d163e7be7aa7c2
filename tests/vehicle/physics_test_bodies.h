// Bodies, hulls and track surfaces for the physics tests.
#pragma once
#include <memory>

#include "base/fixed_math.h"
#include "vehicle/physics_body.h"
#include "world/track_surface.h"
#include "world/world.h"
#include "world/world_object.h"

// A box hull centred on the origin, 8 corners and 12 outward triangles.
PhysicsHull BoxHull(float halfX, float halfY, float halfZ);

// The identity orientation.
FloatMatrix Identity();

// Metres to 1/65536 m.
Fixed Metres(float m);

// Sets up a body over the hull: Init(movable, awake, owner), hull, mass
// from the density, contact values, ResetMotion, identity orientation at
// the position (metres). The body must have been made by the caller.
void SetUpBody(PhysicsBody* body, const PhysicsHull& hull, float density, float x, float y, float z,
               int awake = 1, WorldObject* owner = nullptr);

// A free body (no owner, never sleeps) made by SetUpBody.
std::unique_ptr<PhysicsBody> MakeBody(const PhysicsHull& hull, float density, float x, float y, float z);

// The body's linear and rotational kinetic energy, J.
float KineticEnergy(const PhysicsBody& body);

// A horizontal track surface at a height over a rectangle, or a vertical
// wall facing +x at an x; either offers its surface to rays that cross it.
class PlaneSurface : public WorldObject {
 public:
  // Floor: normal (0, 0, 1) at height z over [x0, x1] x [y0, y1] (metres).
  static std::unique_ptr<PlaneSurface> Floor(float z, float x0, float x1, float y0, float y1, int32_t kind);
  // Wall: normal (1, 0, 0) at x, over y0..y1 (metres).
  static std::unique_ptr<PlaneSurface> Wall(float x, float y0, float y1, int32_t kind);

  void ContactQuery(const FixedVec* point, const FixedVec* offset, ContactRay* ray, int32_t*, int32_t*,
                    int32_t*) override;
  bool IsNear(Fixed, Fixed, Fixed) override { return true; }
  bool IsGround() override { return true; }
  void Load(WorldReader*, int) override {}
  void GetPosition(FixedVec* position, uint32_t* heading) override {
    *position = FixedVec{x, y, 0};
    *heading = 0;
  }
  void SetPosition(const FixedVec* position, uint32_t) override { x = position->x, y = position->y; }
  int GetType() override { return OBJ_SURFACE; }
  void ComputeBounds() override {}

  TrackSurfaceEntry entry{};
  int wall = 0;
  Fixed level = 0;   // height of a floor or x of a wall, 1/65536 m
};

// A fresh world with no track objects: ground plane z = 0, default gravity,
// the 16 x 16 grid of 64 m squares starting at (-512 m, -512 m).
std::unique_ptr<World> MakeEmptyWorld();

// Enters a solid object the test owns into the world's map squares: the
// objects entered so far are handed to BuildMapSquares, which the world
// then forgets again (the test keeps them).
void AddSolidObject(World* world, WorldObject* object);
// Lists a model object with a body the test owns as one of the world's
// bodies; the body lists are made again for all listed so far.
void AddWorldBody(World* world, ModelObject* object);
// How many cells' body lists of the world hold the object.
int BodyListEntries(const World& world, const ModelObject* object);

// Makes the world current for the scope, and clears the race and the
// current set before and after.
class PhysicsScene {
 public:
  explicit PhysicsScene(World* world);
  ~PhysicsScene();
};

// Empties the message store.
void ClearMessageStore();

// How many visible message lines read exactly the text.
int CountMessages(const char* text);
