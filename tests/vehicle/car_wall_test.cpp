// Every built-in car driven straight into a wall of the track's surfaces
// and into a barrier fixed in the world: whatever its speed, it ends on the
// near side, and it comes back off the obstacle slower than it hit.
#include <gtest/gtest.h>

#include <cmath>

#include "support/driving_harness.h"
#include "vehicle/car_models.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/physics_test_bodies.h"
#include "world/model_object_record.h"
#include "world/track_surface.h"

namespace {

struct WallCase {
  float kmh;
  float reboundShare;  // most of the impact speed the car may come back with
};

// A gentle knock, a hard hit and the fastest any car goes.
const WallCase kWallCases[] = {{50.0f, 0.5f}, {150.0f, 0.5f}, {300.0f, 0.5f}};

struct WallRun {
  float nearestX;   // m: the smallest x the car's centre reached
  float endX;       // m: the car's centre at the end
  float rebound;    // m/s: the fastest the car moved away from the wall
  float deepest;    // m: the deepest any hull point went past the wall
};

// What the car hits: a wall of the track's surfaces, or a barrier that is
// a placed model fixed in the world (a block 1 m thick and 2 m high).
enum class Obstacle { WALL, FIXED_BARRIER };

// How the car meets it: nose first with its wheels rolling, or sliding
// sideways, where the car reaches less far from its centre than it moves
// in one step at the highest speeds.
enum class Approach { NOSE_FIRST, SIDE_ON };

// The car launched along -x at the speed at the obstacle's face at x = 0
// (facing +x), on a floor at z = 0.
WallRun HitTheWall(int model, float kmh, Obstacle obstacle = Obstacle::WALL,
                   Approach approach = Approach::NOSE_FIRST, float start = 12.0f) {
  auto world = MakeEmptyWorld();
  PhysicsScene scene(world.get());
  auto floor = PlaneSurface::Floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f, 0);
  auto wall = PlaneSurface::Wall(0.0f, -100.0f, 100.0f, SURFACE_KIND_WALL);
  AddSolidObject(world.get(), floor.get());
  const PhysicsHull blockHull = BoxHull(0.5f, 20.0f, 1.0f);
  ModelObject block;
  if (obstacle == Obstacle::WALL) {
    AddSolidObject(world.get(), wall.get());
  } else {
    block.hull = &blockHull;
    block.movableModel = 0;
    block.placedPosition = FixedVec{Metres(-0.5f), 0, Metres(1.0f)};
    block.CreateBody();
    AddWorldBody(world.get(), &block);
  }
  DrivingHarness rig;
  const bool side = approach == Approach::SIDE_ON;
  Car* car = rig.AddCar(model, start, 0.0f, side ? 0.0f : 1.5707963f);
  WallRun run{1e9f, 0.0f, 0.0f, 0.0f};
  if (!car) return run;
  rig.Run(100);
  const float v = kmh / 3.6f;
  car->velocity = FloatVec{-v, 0.0f, 0.0f};
  for (int32_t i = 0; i < car->wheelCount && !side; ++i) {
    const float r = car->axles[car->wheels[i].axleIndex ? 1 : 0].tyreRadius;
    car->wheels[i].angularVelocity = v / r;
  }
  bool hit = false;
  for (int s = 0; s < 300; ++s) {
    rig.Run(1);
    const FloatVec at = DrivingHarness::PositionMetres(*car);
    if (at.x < run.nearestX) run.nearestX = at.x;
    for (int32_t p = 0; p < car->pointCount; ++p) {
      const float x = at.x + MulVec(car->orientation, car->points[p].localPosition).x;
      if (-x > run.deepest) run.deepest = -x;
    }
    if (car->velocity.x > -0.5f * v) hit = true;
    if (hit && car->velocity.x > run.rebound) run.rebound = car->velocity.x;
  }
  run.endX = DrivingHarness::PositionMetres(*car).x;
  return run;
}

class CarIntoWall : public ::testing::TestWithParam<int> {};

// Where the car starts, m from the face: nose first well before it; sideways
// close to it, at three places a third of a 300 km/h step apart, so that one
// of them brings the centre of a narrow car past the face in the same step
// as its side. Sideways only into the wall: a car that slides into the 2 m
// barrier may trip over its wheels and fly over it.
struct Launch {
  Approach approach;
  float start;
};
const Launch kLaunches[] = {
    {Approach::NOSE_FIRST, 12.0f}, {Approach::SIDE_ON, 2.5f}, {Approach::SIDE_ON, 2.78f}, {Approach::SIDE_ON, 3.06f}};

TEST_P(CarIntoWall, EndsOnTheNearSideAndReboundsAtMostHalfItsSpeed) {
  const int model = GetParam();
  for (const Launch& launch : kLaunches) {
    for (Obstacle obstacle : {Obstacle::WALL, Obstacle::FIXED_BARRIER}) {
      if (launch.approach == Approach::SIDE_ON && obstacle == Obstacle::FIXED_BARRIER) continue;
      for (const WallCase& c : kWallCases) {
        const WallRun run = HitTheWall(model, c.kmh, obstacle, launch.approach, launch.start);
        SCOPED_TRACE(::testing::Message() << (launch.approach == Approach::SIDE_ON ? "sideways" : "nose first")
                                          << " from " << launch.start << " m into the "
                                          << (obstacle == Obstacle::WALL ? "wall" : "fixed barrier") << " at "
                                          << c.kmh << " km/h");
        EXPECT_GT(run.nearestX, 0.0f);
        EXPECT_GT(run.endX, 0.0f);
        EXPECT_LT(run.deepest, 0.5f);
        EXPECT_LE(run.rebound, c.reboundShare * c.kmh / 3.6f);
      }
    }
  }
}

std::string ModelName(const ::testing::TestParamInfo<int>& info) { return CarModelNames[info.param]; }

INSTANTIATE_TEST_SUITE_P(EveryBuiltinCar, CarIntoWall, ::testing::Range(0, CAR_MODEL_COUNT), ModelName);

}  // namespace
