// The cars' links to the world and the race: unplugged they answer "none",
// so the physics runs by itself on the ground plane under standard gravity;
// plugged in they answer from the current world and race.
#include <gtest/gtest.h>

#include "race/race.h"
#include "race/race_world_reader.h"
#include "vehicle/active_set.h"
#include "vehicle/physics_test_bodies.h"
#include "vehicle/race_link.h"
#include "vehicle/world_link.h"
#include "world/world.h"
#include "world/world_car_link.h"

namespace {

// Unplugs both links for one test and plugs the floors' answers back after.
class UnpluggedLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    PlugWorldLink(WorldLink{});
    PlugRaceLink(RaceLink{});
  }
  void TearDown() override {
    PlugWorldIntoCars();
    PlugRaceIntoCars();
  }
};

void CountVisit(PhysicsBody*, void* context) { ++*static_cast<int*>(context); }

}  // namespace

TEST_F(UnpluggedLinks, AnswerNoWorldAndNoRace) {
  auto world = MakeEmptyWorld();
  world->gravity = -1.0f;
  world->wind[0] = 5.0f;
  World* saved = CurrentWorld;
  CurrentWorld = world.get();  // ignored: nothing asks it
  EXPECT_EQ(WorldGravity(), NO_WORLD_GRAVITY);
  const FloatVec wind = WorldWind();
  EXPECT_EQ(wind.x, 0.0f);
  EXPECT_FALSE(WorldHoldsStart());
  EXPECT_FALSE(WorldAutocrossStart());
  auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 100.0f, 0.0f, 0.0f, 1.0f);
  ContactObject* near[4];
  EXPECT_EQ(WorldObjectsNear(body.get(), 65536, near, 4), WORLD_NOT_LOADED);
  int visits = 0;
  VisitSleepingBodiesNear(body->position, 65536, CountVisit, &visits);
  EXPECT_EQ(visits, 0);
  WorldProbeHit hit;
  const FixedVec point{0, 0, 0}, down{0, 0, -65536};
  EXPECT_FALSE(ProbeWorldObjects(&point, &down, &hit));
  EXPECT_EQ(WorldGroundHeight(0, 0, 0, 1), 0);
  EXPECT_EQ(RaceSlotCount(), 0);
  EXPECT_EQ(RaceSlotCar(0), nullptr);
  int32_t clock = 7;
  EXPECT_FALSE(RaceClockOfCars(&clock));
  EXPECT_EQ(RaceViewedCar(), nullptr);
  EXPECT_FALSE(RaceWatchesWrongWay());
  CurrentWorld = saved;
}

TEST_F(UnpluggedLinks, ABodyStillFallsOntoTheGroundPlane) {
  auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 100.0f, 0.0f, 0.0f, 2.0f);
  ActiveSet set{};
  set.Add(body.get());
  set.MakeCurrent();
  for (int step = 0; step < 300; ++step) set.Step(1);
  ActiveSet::ClearCurrent();
  const float z = body->position.z / 65536.0f;
  EXPECT_GT(z, 0.3f);
  EXPECT_LT(z, 0.7f);
}

TEST(PluggedLinks, AnswerFromTheCurrentWorldAndRace) {
  auto world = MakeEmptyWorld();
  world->gravity = -3.5f;
  world->wind[1] = 2.0f;
  World* savedWorld = CurrentWorld;
  CurrentWorld = world.get();
  EXPECT_EQ(WorldGravity(), -3.5f);
  EXPECT_EQ(WorldWind().y, 2.0f);
  CurrentWorld = nullptr;
  EXPECT_EQ(WorldGravity(), NO_WORLD_GRAVITY);
  EXPECT_EQ(WorldWind().y, 0.0f);
  CurrentWorld = savedWorld;

  Race* savedRace = CurrentRace;
  auto race = std::make_unique<Race>();
  race->playerCount = 40;  // more than the race's slots: only those are read
  race->raceClock = 1234;
  CurrentRace = race.get();
  EXPECT_EQ(RaceSlotCount(), RACE_MAX_PLAYERS);
  EXPECT_EQ(RaceSlotCar(RACE_MAX_PLAYERS), nullptr);
  int32_t clock = 0;
  EXPECT_TRUE(RaceClockOfCars(&clock));
  EXPECT_EQ(clock, 1234);
  CurrentRace = savedRace;
}
