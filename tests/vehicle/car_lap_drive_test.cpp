// A car driven round the sample track by a scripted driver times one lap
// through its own step: the path progress after the motion finds the
// checkpoint nodes, takes the splits and finishes the one-lap race.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "base/language.h"
#include "base/sim_math.h"
#include "race/game_state.h"
#include "race/race.h"
#include "tests/race/race_lent_cars.h"
#include "support/driving_harness.h"
#include "support/driving_scripts.h"
#include "support/temp_folder.h"
#include "vehicle/physics_float_ops.h"
#include "world/track_path.h"
#include "world/world.h"
#include "world/world_fixtures.h"

namespace {

// Steers at the path node four ahead of the car's node and holds about
// 15 m/s, shifting with the engine speed.
void FollowPath(Car* car, const TrackPath* path) {
  ShiftingDriver shifting;
  shifting.upRpm = 5500.0f;
  shifting.throttle = car->speed < 14.0f ? 0.7f : 0.0f;
  shifting.brake = car->speed > 18.0f ? 0.3f : 0.0f;
  int node = car->follower.node;
  if (node < 0) node = 0;
  const PathNode& target = path->nodes[(node + 4) % path->nodeCount];
  const FloatVec d = FixedDifference(target.centre, car->position);
  const float fx = car->orientation.m[1], fy = car->orientation.m[4];
  const float angle = SimAtan2(fx * d.y - fy * d.x, fx * d.x + fy * d.y);  // positive: to the left
  float share = car->maxLock > 0.0f ? 1.5f * angle / car->maxLock : 0.0f;
  share = std::fmax(-1.0f, std::fmin(1.0f, share));
  shifting.steer = static_cast<uint16_t>(32768.0f - share * 32767.0f);
  shifting.Drive(car);
}

}  // namespace

TEST(CarLapDrive, AScriptedCarDrivesOneLapOfTheSampleTrackAndFinishes) {
  TempFolder folder;
  const std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  World world;
  ASSERT_EQ(world_fixtures::LoadToEnd(&world, nullptr, 1), 1);
  const TrackPath* path = world.drivingPath;
  ASSERT_NE(path, nullptr);
  const int F = path->finishNode;
  ASSERT_GE(F, 0);
  const float lapLength = path->nodes[F].distance;

  DrivingHarness rig;
  const int n = path->nodeCount;
  const PathNode& start = path->nodes[(F + n - 6) % n];
  const FloatVec at = ToMetres(start.centre);
  Car* car = rig.AddCar(0, at.x, at.y, SimAtan2(-start.direction[0], start.direction[1]));
  ASSERT_NE(car, nullptr);
  Race race;
  RaceLentCars lent(race);  // the rig owns the car
  race.laps = 1;
  race.playerCount = 1;
  race.slots[0].car = car;
  race.raceClock = 600;
  CurrentRace = &race;
  RacePhase = RP_RACE;
  world.lightState = 4;  // the race is on: green lights release the car
  car->ResetRaceState();
  car->StartTiming();
  rig.Run(100);
  rig.StartEngine(car);
  car->drivingOptions |= DRIVE_AUTO_CLUTCH;
  car->controls.item[CC_GEAR] = 2;
  rig.Run(1);
  car->controls.item[CC_GEAR] = 255;

  int guard = 0;
  while (!car->finished && guard++ < 12000) rig.Run(1, [&](int, Car* c) { FollowPath(c, path); });
  EXPECT_EQ(car->finished, 1) << "node " << car->follower.node << " of " << n;
  EXPECT_EQ(car->lapsDone, 1);
  EXPECT_EQ(car->wrongWay, 0);
  EXPECT_GT(car->splits[0], 0);
  EXPECT_GT(car->splits[1], car->splits[0]);
  EXPECT_EQ(car->splits[2], car->lastTime);
  // The lap from step 600, the six nodes before the line included, at
  // 5 to 20 m/s.
  EXPECT_GT(car->lastTime, lapLength / 20.0f * 100.0f);
  EXPECT_LT(car->lastTime, lapLength / 5.0f * 100.0f);
  // The distance driven in the lap is about the lap's length.
  EXPECT_NEAR(car->lastLapDistance, lapLength, 0.15f * lapLength);
  CurrentRace = nullptr;
  RacePhase = RP_NONE;
  CurrentWorld = nullptr;
}
