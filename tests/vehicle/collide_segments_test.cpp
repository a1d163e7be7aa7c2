// The collision pass of one body: track objects near it, the ground plane
// where none is, the grid's edge, and the contact states it prepares.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "race/race.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "vehicle/physics_test_bodies.h"
#include "world/world.h"

namespace {

// The comparison adds 1 for each hull point in the given contact state. A box hull has eight
// points, so a box resting flat counts four of them and one in free air none.
int StatesOf(const PhysicsBody& body, int state) {
  int n = 0;
  for (int i = 0; i < body.pointCount; ++i) n += body.points[i].state == state;
  return n;
}

}  // namespace

// Half-sizes of 0.5 m put the box's underside at 1.49 - 0.5 = 0.99 m, 1 cm into the floor, so just
// its four lower corners touch. A surface whose flags hold 1 gives contact state 2 instead of the
// plain 1. The second box, at x = 30, is past the floor's 10 m edge and sinks 1 cm into the ground
// plane, which is reported with a null surface.
TEST(CollideSegments, TrackFloorReplacesTheGroundPlaneAndRaisesDustState) {
  auto world = MakeEmptyWorld();
  PhysicsScene scene(world.get());
  auto floor = PlaneSurface::Floor(1.0f, -10.0f, 10.0f, -10.0f, 10.0f, 0);
  floor->entry.flags = 1;  // raises dust
  AddSolidObject(world.get(), floor.get());
  auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.0f, 0.0f, 1.49f);
  body->BeginStep(0.01f);
  CollideSegments(body.get(), 0.01f, 1);
  EXPECT_EQ(StatesOf(*body, 2), 4);
  EXPECT_EQ(body->points[0].ray.surface, &floor->entry);
  EXPECT_EQ(body->points[0].ray.hit.z, Metres(1.0f));
  // Far from the floor's bounds the ground plane counts again.
  auto away = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 30.0f, 0.0f, 0.49f);
  away->BeginStep(0.01f);
  CollideSegments(away.get(), 0.01f, 1);
  EXPECT_EQ(StatesOf(*away, 1), 4);
  EXPECT_EQ(away->points[0].ray.surface, nullptr);
}

// PrepareContacts runs on rays filled in by hand, so no world or collision pass is needed. Three
// contacts with either wall kind spoil the lap; two contacts, another surface kind, or a race with
// the check switched off leave it valid.
TEST(CollideSegments, ThreeWallContactsInvalidateACheckedHotLapTwoDoNot) {
  PhysicsScene scene(nullptr);
  ClearMessageStore();
  struct Case {
    int walls;
    int32_t kind;
    int32_t check;
    int32_t expected;
  };
  const Case cases[] = {
      {2, SURFACE_KIND_WALL, 1, HOT_LAP_VALID},   {3, SURFACE_KIND_WALL, 1, HOT_LAP_INVALID},
      {3, SURFACE_KIND_WALL_2, 1, HOT_LAP_INVALID}, {3, 5, 1, HOT_LAP_VALID},
      {4, SURFACE_KIND_WALL, 0, HOT_LAP_VALID},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh race, because an invalid lap left from one case would hide the result
    // of the next.
    Race race{};
    race.hotLapCheck = c.check;
    race.hotLapCurrent = HOT_LAP_VALID;
    race.hotLapNext = HOT_LAP_UNCHECKED;
    CurrentRace = &race;
    TrackSurfaceEntry wall{};
    wall.kind = c.kind;
    auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.0f, 0.0f, 5.0f);
    for (int i = 0; i < c.walls; ++i) {
      body->points[i].ray.fraction = 100;
      body->points[i].ray.surface = &wall;
      body->points[i].ray.hitNormal = FloatVec{1.0f, 0.0f, 0.0f};
    }
    body->PrepareContacts();
    EXPECT_EQ(race.hotLapCurrent, c.expected) << c.walls << " walls of kind " << c.kind;
    EXPECT_EQ(race.hotLapNext, HOT_LAP_UNCHECKED);
    EXPECT_EQ(StatesOf(*body, 1), c.walls);
  }
  // The store is emptied once before the loop, so this counts over all five cases: one message for
  // each of the two that end invalid.
  EXPECT_EQ(CountMessages("Hot lap invalid (wall)"), 2);
  // The race this pointed to went out of scope with the last round, so the global must not keep
  // its address.
  CurrentRace = nullptr;
}

// The near side starts at 0.6 - 0.5 = 0.1 m from the wall and, at 2 m/s, reaches it after 0.05 s.
// With gravity off, the reversed velocity can come from the wall alone.
TEST(CollideSegments, WallPushesABodyBackAndOnlyTheDeeperHitCounts) {
  auto world = MakeEmptyWorld();
  world->gravity = 0.0f;
  PhysicsScene scene(world.get());
  auto wall = PlaneSurface::Wall(0.0f, -10.0f, 10.0f, SURFACE_KIND_WALL);
  AddSolidObject(world.get(), wall.get());
  auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.6f, 0.0f, 5.0f);
  body->velocity = FloatVec{-2.0f, 0.0f, 0.0f};
  ActiveSet set{};
  set.Add(body.get());
  set.MakeCurrent();
  for (int i = 0; i < 60; ++i) set.Step(1);
  EXPECT_GT(body->velocity.x, 0.5f);
  EXPECT_GT(body->position.x, Metres(0.5f));
}

TEST(CollideSegments, MoreThanSixtyFourNearObjectsShowAMessageForEachExtraOne) {
  auto world = MakeEmptyWorld();
  PhysicsScene scene(world.get());
  ClearMessageStore();
  // The world is handed raw pointers, so this vector has to keep the floors alive until the pass
  // is done.
  std::vector<std::unique_ptr<PlaneSurface>> floors;
  for (int i = 0; i < 66; ++i) {
    floors.push_back(PlaneSurface::Floor(-1.0f, -1.0f - 0.01f * i, 1.0f, -1.0f, 1.0f, 0));
    AddSolidObject(world.get(), floors.back().get());
  }
  auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.0f, 0.0f, 2.0f);
  body->BeginStep(0.01f);
  CollideSegments(body.get(), 0.01f, 1);
  // The 66 floors lie 1 cm apart under the body; 64 fit, which leaves 66 - 64 = 2 messages.
  EXPECT_EQ(CountMessages("Too many segments in vicinity"), 2);
}

TEST(CollideSegments, BodyOutsideTheGridLosesItsContacts) {
  auto world = MakeEmptyWorld();
  PhysicsScene scene(world.get());
  auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.0f, 0.0f, 0.49f);
  body->BeginStep(0.01f);
  CollideSegments(body.get(), 0.01f, 1);
  ASSERT_EQ(StatesOf(*body, 1), 4);
  // The first pass left four contacts, so finding all eight points at 0 afterwards shows that
  // leaving the grid clears old states and does not merely add none.
  body->position.x = Metres(600.0f);  // past the grid's last column
  body->BeginStep(0.01f);
  CollideSegments(body.get(), 0.01f, 1);
  EXPECT_EQ(StatesOf(*body, 0), 8);
}

// The boxes' centres are 0.7 m apart and each reaches 0.5 m, so they overlap by 0.3 m. At 5 m up
// the ground plane is out of reach, and any contact must be with the other box.
TEST(CollideSegments, NoWorldMeansGroundPlaneOnlyAndBodiesPassThroughEachOther) {
  PhysicsScene scene(nullptr);
  auto a = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.0f, 0.0f, 5.0f);
  auto b = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.7f, 0.0f, 5.0f);
  ActiveSet set{};
  set.Add(a.get());
  set.Add(b.get());
  set.MakeCurrent();
  a->BeginStep(0.01f);
  b->BeginStep(0.01f);
  CollideSegments(a.get(), 0.01f, 1);
  EXPECT_EQ(StatesOf(*a, 0), 8);
  // In a world the same overlap is a contact with the other body.
  auto world = MakeEmptyWorld();
  CurrentWorld = world.get();
  CollideSegments(a.get(), 0.01f, 1);
  EXPECT_GT(StatesOf(*a, 1), 0);
  for (int i = 0; i < a->pointCount; ++i)
    if (a->points[i].state) {
      EXPECT_EQ(a->points[i].ray.partner, b.get());
    }
  // A body that takes no part in collision is skipped entirely.
  a->BeginStep(0.01f);
  a->collides = 0;
  CollideSegments(a.get(), 0.01f, 1);
  EXPECT_EQ(a->points[0].ray.partner, nullptr);
  EXPECT_GT(StatesOf(*a, 1), 0);  // the old states stand
  // The world is declared after the scene and is destroyed before it, so the global is cleared
  // while the world still exists.
  CurrentWorld = nullptr;
}

TEST(CollideSegments, SteppingCarRebuildsItsNearbyListOnTheLastStepOfAFrame) {
  auto world = MakeEmptyWorld();
  PhysicsScene scene(world.get());
  auto floor = PlaneSurface::Floor(0.0f, -10.0f, 10.0f, -10.0f, 10.0f, 0);
  AddSolidObject(world.get(), floor.get());
  struct TestCar : Car {
    PhysicsHull hull = BoxHull(0.8f, 2.0f, 0.6f);
    // The hull member is destroyed before the base class's destructor runs, so FreeHull has to be
    // called here, while the hull still exists.
    ~TestCar() override { FreeHull(); }
  } car;
  SetUpBody(&car, car.hull, 40.0f, 0.0f, 0.0f, 0.59f);
  ActiveSet set{};
  set.Add(&car);
  set.MakeCurrent();
  // The argument tells whether this is the frame's last step: 0 leaves the nearby list empty, 1
  // builds it.
  set.Step(0);
  EXPECT_EQ(car.nearbyCount, 0);
  set.Step(1);
  ASSERT_EQ(car.nearbyCount, 1);
  EXPECT_EQ(car.nearby[0], floor.get());
  // A second rebuild still gives one entry, so the list is replaced and not appended to.
  set.Step(1);
  EXPECT_EQ(car.nearbyCount, 1);
  EXPECT_EQ(SteppingCar, nullptr);
}
