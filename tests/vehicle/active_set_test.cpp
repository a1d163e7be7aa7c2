// The active set: its bookkeeping, the broad phase with its crowding
// warning, the settle pass, leaving the set, the slipstream and car resets.
#include "vehicle/active_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "race/race.h"
#include "tests/race/race_lent_cars.h"
#include "vehicle/car.h"
#include "vehicle/physics_test_bodies.h"
#include "world/layout_checkpoints.h"
#include "world/model_object_record.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

// Kept in a base class so that the hull is built before the object that points to it and destroyed
// after it.
struct HullOwner {
  PhysicsHull hull = BoxHull(0.2f, 0.2f, 0.3f);
};

// A resting world object whose body counts how often its step begins.
struct CountingBody : PhysicsBody {
  int begins = 0;
  void BeginStep(float dt) override {
    // Counting does not replace the step: the base class still begins it as usual.
    ++begins;
    PhysicsBody::BeginStep(dt);
  }
  ~CountingBody() override { FreeHull(); }
};

struct RestingObject : HullOwner {
  ModelObject object;
  CountingBody* body = new CountingBody();
  RestingObject(World* world, float x, float y, float z) {
    object.hull = &hull;
    object.placedPosition = FixedVec{Metres(x), Metres(y), Metres(z)};
    SetUpBody(body, hull, 40.0f, x, y, z, 0, &object);
    object.body = body;
    // Comes last, so that the world receives the object with its hull, place and body already set.
    AddWorldBody(world, &object);
  }
};

struct TestCar : Car {
  PhysicsHull hull = BoxHull(0.8f, 2.0f, 0.6f);
  TestCar(float x, float y, float z) { SetUpBody(this, hull, 40.0f, x, y, z); }
  ~TestCar() override { FreeHull(); }
};

// Free awake bodies that take no part in collision, in a row along x.
std::vector<std::unique_ptr<PhysicsBody>> Ghosts(int n, float x0) {
  std::vector<std::unique_ptr<PhysicsBody>> v;
  for (int i = 0; i < n; ++i) {
    // At 3 m apart the boxes do not reach their neighbours.
    v.push_back(MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, x0 + 3.0f * i, 0.0f, 10.0f));
    // This takes them out of collision, but the broad phase still searches from them, which the
    // tests with resting objects depend on.
    v.back()->collides = 0;
  }
  return v;
}

}  // namespace

TEST(ActiveSet, AddRefusesAFullSetAndABodyAlreadyIn) {
  // One body more than the set can hold, to be refused.
  auto bodies = Ghosts(ACTIVE_SET_MAX + 1, 0.0f);
  ActiveSet set{};
  for (int i = 0; i < ACTIVE_SET_MAX; ++i) ASSERT_EQ(set.Add(bodies[i].get()), 1);
  EXPECT_EQ(set.Add(bodies[ACTIVE_SET_MAX].get()), 0);
  EXPECT_EQ(set.count, ACTIVE_SET_MAX);
  ActiveSet small{};
  EXPECT_EQ(small.Add(bodies[0].get()), 1);
  EXPECT_EQ(small.Add(bodies[0].get()), 0);
  EXPECT_EQ(small.count, 1);
}

TEST(ActiveSet, RemoveKeepsTheOrderOfTheRest) {
  auto bodies = Ghosts(4, 0.0f);
  ActiveSet set{};
  for (auto& b : bodies) set.Add(b.get());
  // The bodies behind the removed one move up by one place; the last body is not swapped into the
  // gap. Removing a body that is not in the set returns 0 and changes nothing.
  EXPECT_EQ(set.Remove(bodies[1].get()), 1);
  ASSERT_EQ(set.count, 3);
  EXPECT_EQ(set.bodies[0], bodies[0].get());
  EXPECT_EQ(set.bodies[1], bodies[2].get());
  EXPECT_EQ(set.bodies[2], bodies[3].get());
  EXPECT_EQ(set.Remove(bodies[1].get()), 0);
  EXPECT_EQ(set.count, 3);
}

TEST(ActiveSet, ClearAndAddRaceCarsAndTheCurrentSet) {
  PhysicsScene scene(nullptr);
  TestCar a(0, 0, 1), b(10, 0, 1), c(20, 0, 1);
  Race race{};
  RaceLentCars lent(race);
  // The six slots have gaps at 1, 3 and 4. Empty slots are skipped, and the cars enter the set in
  // slot order.
  race.playerCount = 6;
  race.slots[0].car = &a;
  race.slots[2].car = &b;
  race.slots[5].car = &c;
  CurrentRace = &race;
  ActiveSet set{};
  set.warningArmed = 0;
  set.AddRaceCars();
  // Adding the race cars also arms the crowding warning, and Clear disarms it again.
  EXPECT_EQ(set.warningArmed, 1);
  ASSERT_EQ(set.count, 3);
  EXPECT_EQ(set.bodies[0], &a);
  EXPECT_EQ(set.bodies[1], &b);
  EXPECT_EQ(set.bodies[2], &c);
  set.MakeCurrent();
  EXPECT_EQ(CurrentActiveSet, &set);
  ActiveSet::ClearCurrent();
  EXPECT_EQ(CurrentActiveSet, nullptr);
  set.Clear();
  EXPECT_EQ(set.count, 0);
  EXPECT_EQ(set.warningArmed, 0);
}

TEST(ActiveSet, BroadPhaseTakesAnOverlappedRestingBodyOnceAndDoesNotScanFromIt) {
  auto world = MakeEmptyWorld();
  // Without gravity the bodies stay at the distances chosen for the test.
  world->gravity = 0.0f;
  PhysicsScene scene(world.get());
  // Two active bodies both overlapping B; C overlaps only B.
  auto active = Ghosts(2, 0.0f);
  active[0]->position = FixedVec{Metres(0.0f), 0, Metres(10.0f)};
  active[1]->position = FixedVec{Metres(1.0f), Metres(0.5f), Metres(10.0f)};
  RestingObject b(world.get(), 0.5f, 1.0f, 10.0f);
  // C is 0.7 m from B but 1.3 m from the nearer active body, so it is within reach of B alone.
  RestingObject c(world.get(), 0.5f, 1.7f, 10.0f);
  ActiveSet set{};
  set.Add(active[0].get());
  set.Add(active[1].get());
  set.MakeCurrent();
  set.Step(1);
  EXPECT_EQ(b.body->begins, 1);  // taken once, its step begun at once
  EXPECT_EQ(c.body->begins, 0);  // found only from B, which is not scanned
  EXPECT_EQ(set.count, 2);       // B, still asleep, left again
}

TEST(ActiveSet, CrowdingWarningIsShownOncePerEpisode) {
  auto world = MakeEmptyWorld();
  world->gravity = 0.0f;
  PhysicsScene scene(world.get());
  ClearMessageStore();
  auto ghosts = Ghosts(ACTIVE_SET_MAX, 0.0f);
  RestingObject extra(world.get(), 0.3f, 0.0f, 10.0f);  // overlaps ghost 0
  ActiveSet set{};
  set.AddRaceCars();  // arms the warning, no race: empty
  for (auto& g : ghosts) set.Add(g.get());
  set.MakeCurrent();
  const char* text = "Too many physics objects";
  set.Step(1);
  EXPECT_EQ(CountMessages(text), 1);
  // The set is full, so the resting object is found but not taken, and its step never begins.
  EXPECT_EQ(extra.body->begins, 0);
  EXPECT_EQ(set.count, ACTIVE_SET_MAX);
  // The first warning disarmed itself, so this equally crowded step adds no message.
  set.Step(1);
  EXPECT_EQ(CountMessages(text), 1);
  // Down to 16 with the resting body taken: still 17, not armed again.
  while (set.count > 16) set.Remove(set.bodies[set.count - 1]);
  set.Step(1);
  EXPECT_EQ(extra.body->begins, 1);
  EXPECT_EQ(set.warningArmed, 0);
  // Down to 15: 16 with it, armed again; crowded again, shown again.
  set.Remove(set.bodies[set.count - 1]);
  set.Step(1);
  EXPECT_EQ(set.warningArmed, 1);
  // Ghosts 0 to 14 are still in the set, so adding from 15 onwards fills it without duplicates.
  for (int i = 15; i < ACTIVE_SET_MAX; ++i) set.Add(ghosts[i].get());
  ASSERT_EQ(set.count, ACTIVE_SET_MAX);
  set.Step(1);
  EXPECT_EQ(CountMessages(text), 2);
}

TEST(ActiveSet, SettlePassRunsOnWholeRaceSecondsRetiresAndRestores) {
  auto world = MakeEmptyWorld();
  PhysicsScene scene(world.get());
  RestingObject cone(world.get(), 0.0f, 0.0f, 0.3f);
  // Puts the cone by hand into the state of a knocked one: out of the map squares, marked as
  // moved, and awake.
  world->RemoveBodyFromMapSquares(&cone.object);
  cone.object.moved = 1;  // knocked
  cone.body->awake = 1;
  TestCar car(5.0f, 0.0f, 30.0f);  // near, in the air
  car.collides = 0;
  Race race{};
  RaceLentCars lent(race);
  race.playerCount = 1;
  race.slots[0].car = &car;
  CurrentRace = &race;
  ActiveSet set{};
  set.AddRaceCars();
  set.Add(cone.body);
  set.MakeCurrent();
  struct Tick {
    int32_t clock;
    int32_t counter;
  };
  // The settle pass runs when the race clock is a multiple of 100. The counter rises at 0, 100 and
  // 200, and the values in between leave it as it is.
  const Tick ticks[] = {{0, 1}, {50, 1}, {100, 2}, {150, 2}, {199, 2}, {200, 3}};
  for (const Tick& t : ticks) {
    race.raceClock = t.clock;
    set.Step(0);
    EXPECT_EQ(cone.body->settleCounter, t.counter) << "clock " << t.clock;
  }
  for (int32_t clock = 300; clock <= 700; clock += 100) {
    race.raceClock = clock;
    set.Step(0);
  }
  // Five more passes, at 300 to 700, take the counter from 3 to 8. At that count the cone is
  // retired and leaves the set.
  EXPECT_EQ(cone.body->settleCounter, 8);
  EXPECT_EQ(cone.object.retired, 1);
  EXPECT_EQ(set.Contains(cone.body), 0);
  // Not restored while the car is within 100 m in both x and y.
  car.position.x = Metres(99.0f);
  race.raceClock = 800;
  set.Step(0);
  EXPECT_EQ(cone.object.retired, 1);
  // One axis is enough: x is within 100 m, but y is 100.5 m away, so the pass at 900 restores the
  // cone.
  car.position = FixedVec{Metres(20.0f), Metres(-100.5f), Metres(30.0f)};
  race.raceClock = 900;
  set.Step(0);
  EXPECT_EQ(cone.object.retired, 0);
  EXPECT_EQ(cone.object.moved, 0);
  ASSERT_NE(cone.object.body, nullptr);
  EXPECT_EQ(cone.object.body->position.z, Metres(0.3f));
  EXPECT_EQ(cone.object.body->awake, 0);
  // Back in the body lists of the four cells whose corner it stands on.
  EXPECT_EQ(BodyListEntries(*world, &cone.object), 4);
}

TEST(ActiveSet, WorldBodiesLeaveBelowMinusTwentyMetresButCarsStay) {
  PhysicsScene scene(nullptr);
  struct Case {
    float z;
    bool bodyStays;
  };
  // The range has an upper end too: a body at 79.9 m stays and one at 80.1 m leaves. The cars stay
  // at all four heights.
  const Case cases[] = {{-19.9f, true}, {-20.1f, false}, {79.9f, true}, {80.1f, false}};
  for (const Case& c : cases) {
    auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 40.0f, 0.0f, 0.0f, c.z);
    TestCar car(10.0f, 0.0f, c.z);
    ActiveSet set{};
    set.Add(body.get());
    set.Add(&car);
    set.MakeCurrent();
    set.Step(1);
    EXPECT_EQ(set.Contains(body.get()) == 1, c.bodyStays) << c.z;
    EXPECT_EQ(set.Contains(&car), 1) << c.z;
  }
}

TEST(ActiveSet, SlipstreamEllipseBehindACarAtThirtyMetresPerSecond) {
  auto world = MakeEmptyWorld();
  world->gravity = 0.0f;
  // A side wind of 1 m/s shows that the slipstream is added to the wind along y and leaves its x
  // part as it was.
  world->wind[0] = 1.0f;
  world->wind[1] = world->wind[2] = 0.0f;
  PhysicsScene scene(world.get());
  struct Case {
    float side;       // m to the leader's right
    float ahead;      // m along the leader's forward axis (y)
    float expectedGain;  // of the follower's air velocity along y, m/s
  };
  // The ellipse is centred 3 m behind the leader, with half-axes of 5 m along and 1.6 m across.
  // The gain is 12 times one minus the squared relative distance. At 1.99 m ahead that distance is
  // (1.99 + 3) / 5 = 0.998, and at 2.01 m the follower is outside.
  const Case cases[] = {
      {0.0f, -3.0f, 12.0f},   // full strength 3 m behind
      {0.0f, 1.99f, 12.0f * (1.0f - 0.998f * 0.998f)},
      {0.0f, 2.01f, 0.0f},
      {0.0f, -7.99f, 12.0f * (1.0f - 0.998f * 0.998f)},
      {0.0f, -8.01f, 0.0f},
      {1.59f, -3.0f, 12.0f * (1.0f - (1.59f / 1.6f) * (1.59f / 1.6f))},
      {-1.61f, -3.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // New cars for each case, so that no wake or air velocity carries over from the one before.
    TestCar leader(0.0f, 0.0f, 5.0f);
    TestCar follower(c.side, c.ahead, 5.0f);
    // Some cases put the follower inside the leader's hull, so collision is turned off to leave
    // the velocities alone.
    leader.collides = follower.collides = 0;
    leader.velocity = follower.velocity = FloatVec{0.0f, 30.0f, 0.0f};
    Race race{};
    RaceLentCars lent(race);
    // Not a multiple of 100, so the settle pass stays out of this step.
    race.raceClock = 1;
    race.playerCount = 2;
    race.slots[0].car = &leader;
    race.slots[1].car = &follower;
    CurrentRace = &race;
    ActiveSet set{};
    set.AddRaceCars();
    set.MakeCurrent();
    set.Step(1);
    EXPECT_NEAR(follower.airVelocity.y, c.expectedGain, 0.02f) << c.side << ", " << c.ahead;
    EXPECT_FLOAT_EQ(follower.airVelocity.x, 1.0f) << c.side << ", " << c.ahead;
  }
}

TEST(ActiveSet, CarAloneGetsNoSlipstream) {
  auto world = MakeEmptyWorld();
  world->gravity = 0.0f;
  PhysicsScene scene(world.get());
  TestCar car(0.0f, 0.0f, 5.0f);
  car.velocity = FloatVec{0.0f, 30.0f, 0.0f};
  Race race{};
  RaceLentCars lent(race);
  race.raceClock = 1;
  race.playerCount = 1;
  race.slots[0].car = &car;
  CurrentRace = &race;
  ActiveSet set{};
  set.AddRaceCars();
  set.MakeCurrent();
  set.Step(1);
  EXPECT_EQ(car.airVelocity.y, 0.0f);
  // The wake is worked out for a lone car as well, but the car does not get a gain from its own.
  EXPECT_FLOAT_EQ(car.wake.halfWidth, 1.6f);
  EXPECT_FLOAT_EQ(car.wake.halfLength, 5.0f);
  EXPECT_FLOAT_EQ(car.wake.offset, 3.0f);
  EXPECT_EQ(car.stepCounter, 1);
}

TEST(ActiveSet, ResetRequestPutsTheCarHalfwayToTheNextNodeOrWhereItStands) {
  auto world = MakeEmptyWorld();
  world->gravity = 0.0f;
  PhysicsScene scene(world.get());
  TrackPath path;
  path.nodeCount = 2;
  path.nodes = new PathNode[2];
  PathNode* nodes = path.nodes;
  nodes[0].centre = FixedVec{Metres(10.0f), Metres(0.0f), Metres(2.0f)};
  nodes[0].direction[0] = 1.0f;
  nodes[1].centre = FixedVec{Metres(20.0f), Metres(4.0f), Metres(2.0f)};
  nodes[1].direction[0] = 1.0f;
  for (int i = 0; i < 2; ++i) {
    nodes[i].roadLow = -4.0f;
    nodes[i].roadHigh = 4.0f;
    nodes[i].outerLow = -8.0f;
    nodes[i].outerHigh = 8.0f;
  }

  TestCar onPath(11.0f, 0.0f, 5.0f);
  onPath.pathOffset = 10.0f;  // off the road, beyond its outer limit on the right
  onPath.follower.path = &path;
  world->currentPath = &path;  // followers find their place on the world's path
  // This follower is given no path, so the reset has no node to go to and leaves the car's x and y
  // as they are.
  TestCar lost(-30.0f, 7.0f, 5.0f);
  for (TestCar* car : {&onPath, &lost}) {
    car->velocity = FloatVec{3.0f, 0.0f, 0.0f};
    // The request is made through the car's controls, and the step that carries it out sets it
    // back to 0.
    car->controls.item[CC_RESET] = 1;
    car->collides = 0;
  }
  ActiveSet set{};
  set.Add(&onPath);
  set.Add(&lost);
  set.MakeCurrent();
  set.Step(1);
  // Across the halfway node at its outer limit, 8 m right of (15, 2), and
  // turned 45 degrees from +x towards the centre line.
  EXPECT_EQ(onPath.position.x, Metres(15.0f));
  EXPECT_EQ(onPath.position.y, Metres(-6.0f));
  // Both parts are the sine and cosine of 45 degrees, so the car faces equally along x and y.
  EXPECT_NEAR(onPath.orientation.m[1], 0.70710678f, 1e-6f);  // forward axis
  EXPECT_NEAR(onPath.orientation.m[4], 0.70710678f, 1e-6f);
  EXPECT_EQ(lost.position.x, Metres(-30.0f));         // reset where it stands
  EXPECT_EQ(lost.orientation.m[4], 1.0f);             // heading 0
  for (TestCar* car : {&onPath, &lost}) {
    EXPECT_EQ(car->controls.item[CC_RESET], 0);
    EXPECT_EQ(car->velocity.x, 0.0f);
    EXPECT_EQ(car->engine.running, 1);
    EXPECT_GE(car->engine.speed, 104.7198f);
  }
}

TEST(ActiveSet, AutocrossStartBeginsTheLapAtTheCarsStartStep) {
  PhysicsScene scene(nullptr);
  TestCar car(0.0f, 0.0f, 5.0f);
  car.collides = 0;
  car.raceStartStep = 3;
  LayoutCheckpoints.autocrossStart = 1;
  ActiveSet set{};
  set.Add(&car);
  set.MakeCurrent();
  set.Step(1);
  set.Step(1);
  EXPECT_EQ(car.lineFlag, 0);
  // This third step is the car's start step. The lap begins in it although the car has not moved
  // across a line.
  set.Step(1);
  EXPECT_EQ(car.lineFlag, 1);
  EXPECT_EQ(car.lapStartStep, 3);
  EXPECT_EQ(car.nextCheckpoint, 2);
}
