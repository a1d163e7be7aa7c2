// The cars' links to the world and the race: unplugged they answer "none",
// so the physics runs by itself on the ground plane under standard gravity;
// plugged in they answer from the current world and race.
#include <gtest/gtest.h>

#include "base/config.h"
#include "race/race.h"
#include "race/race_world_reader.h"
#include "vehicle/active_set.h"
#include "vehicle/physics_test_bodies.h"
#include "vehicle/race_link.h"
#include "vehicle/world_link.h"
#include "world/layout_checkpoints.h"
#include "world/path/path_follower.h"
#include "world/path/path_records.h"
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
  // The links are shared by the whole test program. The PluggedLinks tests have no fixture of
  // their own and count on finding both links plugged, so they would fail if a test here left them
  // empty.
  void TearDown() override {
    PlugWorldIntoCars();
    PlugRaceIntoCars();
  }
};

// The visitor has no state of its own: the caller passes the address of an int as context and
// reads the number of visits from it.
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
  // With no world the answer is the named constant, which lets a caller tell it from a number of
  // objects found.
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
  // The pointer is put back before the local world is destroyed at the end of the scope, so no
  // later test sees a dangling world.
  CurrentWorld = saved;
}

TEST_F(UnpluggedLinks, ABodyStillFallsOntoTheGroundPlane) {
  auto body = MakeBody(BoxHull(0.5f, 0.5f, 0.5f), 100.0f, 0.0f, 0.0f, 2.0f);
  ActiveSet set{};
  set.Add(body.get());
  set.MakeCurrent();
  for (int step = 0; step < 300; ++step) set.Step(1);
  // The set is a local, so it must stop being the current one before it goes out of scope.
  ActiveSet::ClearCurrent();
  // Positions are fixed point with 65536 to the metre. A body that sank through the plane would
  // fail the lower bound, and one still high in the air the upper bound.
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
  // The link stays plugged here, yet a null world must give the same defaults as an unplugged
  // link.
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
  // Valid slots run from 0 to RACE_MAX_PLAYERS - 1, so this is the first index past the end and
  // must give null, although playerCount claims 40.
  EXPECT_EQ(RaceSlotCar(RACE_MAX_PLAYERS), nullptr);
  int32_t clock = 0;
  EXPECT_TRUE(RaceClockOfCars(&clock));
  EXPECT_EQ(clock, 1234);
  CurrentRace = savedRace;
}

TEST_F(UnpluggedLinks, ThePathWithoutAWorldFailsTheFollowerAndLaysTheSlotsFlat) {
  auto follower = std::make_unique<Follower>();
  // Any value other than -1 would do: it shows that the failed search overwrites the node.
  follower->node = 3;
  const FixedVec point{0, 0, 0};
  WorldFindPathPosition(follower.get(), &point);
  EXPECT_EQ(follower->node, -1);
  EXPECT_EQ(follower->failed, 1);
  // The finder is handed over as a function. The follower has already failed and this finder can
  // only fail again, which is reported as 1.
  EXPECT_EQ(follower->EnsurePosition(&point, WorldFindPathPosition), 1);

  PathNode node;
  // The centre is at x = 10 m and the path runs along y, so the slots spread across it in x: slot
  // 0 at 9 m and slot 2 at 11 m, both at the height of 5 m.
  node.centre = {10 * 65536, 0, 5 * 65536};
  node.direction[1] = 1.0f;
  node.ResetSlots();
  // Slot 0 alone gets rubber, so it must be the one with a shade while slot 1 stays at 0.
  node.slots[0].rubber = 0.5f;
  node.surfaceKind = 7;
  const float savedDark = CfgRubberDark;
  // The darkness is a global setting. It is fixed at 1 so that the shade does not depend on the
  // configuration, and restored right after the call.
  CfgRubberDark = 1.0f;
  int onRoad = 0;
  EXPECT_EQ(WorldProbePathNode(&node, &onRoad), 0);
  CfgRubberDark = savedDark;
  EXPECT_EQ(onRoad, 1);
  EXPECT_EQ(node.slots[0].position.x, 9 * 65536) << "one metre left of the centre";
  EXPECT_EQ(node.slots[2].position.x, 11 * 65536);
  EXPECT_EQ(node.slots[1].position.z, 5 * 65536) << "at the node's height";
  EXPECT_NE(node.slots[0].shade, 0u);
  EXPECT_EQ(node.slots[1].shade, 0u);
  EXPECT_EQ(node.surfaceKind, 7) << "nothing probed";
  EXPECT_EQ(WorldLayoutCheckpoints().checkpointCount, 0);
  EXPECT_FALSE(WorldIsCurrent());
  EXPECT_EQ(WorldLightScheme(), -1);
}

// A car shown alone stands in no world: while the world is set aside the
// link answers as with none loaded, and the layout's own answers stand.
TEST(PluggedLinks, ASetAsideWorldAnswersNoneUntilItIsBack) {
  auto world = MakeEmptyWorld();
  world->gravity = -3.5f;
  world->scheme = 2;
  World* savedWorld = CurrentWorld;
  CurrentWorld = world.get();
  // The layout is a global held by value, so a copy is enough to restore it at the end of the
  // test.
  const LayoutCheckpointInfo savedLayout = LayoutCheckpoints;
  LayoutCheckpoints.autocrossStart = 1;
  LayoutCheckpoints.checkpointCount = 2;
  EXPECT_TRUE(WorldIsCurrent());
  EXPECT_EQ(WorldLightScheme(), 2);
  {
    const WorldSetAside alone;
    {
      // The inner object ends first. Its destructor must leave the world aside, because the outer
      // object is still alive.
      const WorldSetAside nested;
    }
    EXPECT_FALSE(WorldIsCurrent()) << "still aside after a nested one ends";
    EXPECT_EQ(WorldGravity(), NO_WORLD_GRAVITY);
    EXPECT_EQ(WorldLightScheme(), -1);
    EXPECT_EQ(WorldLightMapAtlas(), nullptr);
    auto follower = std::make_unique<Follower>();
    const FixedVec point{0, 0, 0};
    WorldFindPathPosition(follower.get(), &point);
    EXPECT_EQ(follower->failed, 1);
    // These two answers come from the global layout and not from the world, so setting the world
    // aside does not change them.
    EXPECT_TRUE(WorldAutocrossStart());
    EXPECT_EQ(WorldLayoutCheckpoints().checkpointCount, 2);
  }
  // The outer object was destroyed at the brace above, and that alone brings the world back.
  EXPECT_TRUE(WorldIsCurrent());
  EXPECT_EQ(WorldGravity(), -3.5f);
  EXPECT_EQ(WorldLightScheme(), 2);
  LayoutCheckpoints = savedLayout;
  CurrentWorld = savedWorld;
}
