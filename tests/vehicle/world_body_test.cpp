// World bodies: made asleep at their place, woken by contact with an awake
// body (and charged to the car in an autocross), asleep again when they
// stop, entering and leaving the map squares' resting lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ui/message_list.h"
#include "race/race.h"
#include "tests/race/race_lent_cars.h"
#include "vehicle/active_set.h"
#include "vehicle/car.h"
#include "vehicle/physics_test_bodies.h"
#include "world/layout_checkpoints.h"
#include "world/model_object_record.h"
#include "world/world.h"

namespace {

// How many body lists of the world hold the object.
int RestingEntries(const World& world, const ModelObject* object) { return BodyListEntries(world, object); }

struct Cone {
  PhysicsHull hull = BoxHull(0.2f, 0.2f, 0.3f);
  ModelObject object;

  Cone(World* world, float x, float y, float z) {
    object.hull = &hull;
    object.placedPosition = FixedVec{Metres(x), Metres(y), Metres(z)};
    EXPECT_EQ(object.CreateBody(), 1);
    AddWorldBody(world, &object);
  }
};

// A least car with a box hull, awake, never asleep.
struct TestCar : Car {
  PhysicsHull hull = BoxHull(0.8f, 2.0f, 0.6f);
  TestCar(float x, float y, float z) { SetUpBody(this, hull, 40.0f, x, y, z); }
  ~TestCar() override { FreeHull(); }
};

}  // namespace

TEST(WorldBody, IsMadeAsleepAtItsPlaceAndFoundInTheSquaresOfItsCircle) {
  auto world = MakeEmptyWorld();
  PhysicsScene scene(world.get());
  Cone cone(world.get(), 63.9f, 10.0f, 0.3f);  // near the edge of a square
  PhysicsBody* body = cone.object.body;
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetKind(), 0);
  EXPECT_EQ(body->awake, 0);
  EXPECT_EQ(body->owner, &cone.object);
  EXPECT_EQ(body->position.x, Metres(63.9f));
  EXPECT_EQ(body->stiffness, 50000.0f);
  EXPECT_EQ(body->damping, 500.0f);
  EXPECT_NEAR(body->mass, 40.0f * (4 * 0.4f * 0.6f + 2 * 0.4f * 0.4f), 1e-3f);
  // Its circle of about 0.41 m crosses from square column 8 into 9.
  EXPECT_EQ(RestingEntries(*world, &cone.object), 2);
  // Its rays already stand where it is, for others to collide with.
  EXPECT_EQ(body->points[7].ray.point.z, Metres(0.6f));
  cone.object.DestroyBody();
  EXPECT_EQ(cone.object.body, nullptr);
}

TEST(WorldBody, ZeroMassOrRefusedHullGivesNoBody) {
  PhysicsHull hull = BoxHull(0.2f, 0.2f, 0.3f);
  ModelObject weightless;
  weightless.hull = &hull;
  weightless.density = 0.0f;
  EXPECT_EQ(weightless.CreateBody(), 0);
  EXPECT_EQ(weightless.body, nullptr);
  PhysicsHull empty = hull;
  empty.triangleCount = 0;
  ModelObject faceless;
  faceless.hull = &empty;
  EXPECT_EQ(faceless.CreateBody(), 0);
  EXPECT_EQ(faceless.body, nullptr);
  ModelObject noHull;  // neither a hull nor a 3D object that gives one
  EXPECT_EQ(noHull.CreateBody(), 0);
}

TEST(WorldBody, StoppingKeepsThePositionOfTheStartOfItsLastStepAndRestsAgain) {
  auto world = MakeEmptyWorld();
  world->gravity = 0.0f;
  PhysicsScene scene(world.get());
  Cone cone(world.get(), 5.0f, 5.0f, 10.0f);
  PhysicsBody* body = cone.object.body;
  world->RemoveBodyFromMapSquares(&cone.object);
  body->awake = 1;
  body->velocity = FloatVec{0.015f, 0.0f, 0.0f};  // below 0.02 m/s
  const FixedVec start = body->position;
  ActiveSet set{};
  set.Add(body);
  set.MakeCurrent();
  set.Step(1);
  EXPECT_EQ(body->awake, 0);
  EXPECT_EQ(body->position.x, start.x);
  EXPECT_EQ(body->position.z, start.z);
  EXPECT_EQ(body->velocity.x, 0.0f);
  EXPECT_GE(RestingEntries(*world, &cone.object), 1);
  EXPECT_EQ(set.count, 0);
  EXPECT_EQ(cone.object.moved, 0);
}

TEST(WorldBody, AwakeCarWakesARestingConeWhichTakesTheReactionAndChargesTheCar) {
  auto world = MakeEmptyWorld();
  world->gravity = 0.0f;
  PhysicsScene scene(world.get());
  ClearMessageStore();
  Cone cone(world.get(), 0.0f, 3.0f, 1.0f);
  TestCar car(0.0f, 0.0f, 1.0f);
  car.velocity = FloatVec{0.0f, 4.0f, 0.0f};
  Race race{};
  RaceLentCars lent(race);
  race.raceClock = 1;  // no settle pass in this test
  race.playerCount = 1;
  race.slots[0].car = &car;
  race.slots[0].info.kind = PK_LOCAL;
  race.hotLapCheck = 1;
  race.hotLapCurrent = HOT_LAP_VALID;
  CurrentRace = &race;
  LayoutCheckpoints.autocrossStart = 1;
  ActiveSet set{};
  set.AddRaceCars();
  set.MakeCurrent();
  PhysicsBody* body = cone.object.body;

  int step = 0;
  while (!body->woken && !body->awake && step < 100) {
    set.Step(1);
    ++step;
  }
  // The touch woke the cone and took it into the set; the cone's corners
  // press into the car's front face, and their reaction waits in the
  // car's impulse for its next step.
  ASSERT_LT(step, 100);
  EXPECT_EQ(set.Contains(body), 1);
  EXPECT_LT(car.impulse.y, 0.0f);
  float waiting = car.impulse.y;
  float before = car.velocity.y;
  set.Step(1);
  EXPECT_LE(car.velocity.y, before + 0.5f * waiting / car.mass);
  for (int i = 0; i < 10 && !body->awake; ++i) set.Step(1);
  ASSERT_EQ(body->awake, 1);
  EXPECT_EQ(cone.object.moved, 1);
  EXPECT_EQ(RestingEntries(*world, &cone.object), 0);
  EXPECT_EQ(car.timePenalty, 200);
  EXPECT_EQ(race.hotLapCurrent, HOT_LAP_INVALID);
  EXPECT_EQ(CountMessages("Hot lap invalid (object)"), 1);
}

TEST(WorldBody, TwoAsleepBodiesTouchingStayAsleep) {
  auto world = MakeEmptyWorld();
  PhysicsScene scene(world.get());
  Cone a(world.get(), 0.0f, 0.0f, 0.3f);
  Cone b(world.get(), 0.3f, 0.0f, 0.3f);  // overlapping by 0.1 m
  ActiveSet set{};
  set.Add(a.object.body);
  set.Add(b.object.body);
  set.MakeCurrent();
  set.Step(1);
  EXPECT_EQ(a.object.body->awake + a.object.body->woken, 0);
  EXPECT_EQ(b.object.body->awake + b.object.body->woken, 0);
  EXPECT_EQ(a.object.moved + b.object.moved, 0);
  EXPECT_EQ(set.count, 0);
}

TEST(WorldBody, ARestingBodyWokenForTheFirstTimeDoesNotJump) {
  // Its ground contacts begin at the points themselves, not at the centre
  // of mass that a freshly made body's cleared anchors hold.
  auto world = MakeEmptyWorld();
  PhysicsScene scene(world.get());
  Cone cone(world.get(), 0.0f, 0.0f, 0.298f);  // 2 mm into the ground
  PhysicsBody* body = cone.object.body;
  world->RemoveBodyFromMapSquares(&cone.object);
  body->awake = 1;
  ActiveSet set{};
  set.Add(body);
  set.MakeCurrent();
  float highest = 0.0f;
  for (int i = 0; i < 30 && set.count; ++i) {
    set.Step(1);
    highest = std::max(highest, static_cast<float>(body->position.z) / 65536.0f);
  }
  EXPECT_LT(highest, 0.31f);
}
