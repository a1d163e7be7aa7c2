// Player cars: start places on the racing line and their fallback to the
// grid, the object-hit penalty, and the checkpoint hook.
#include <gtest/gtest.h>

#include <cstring>

#include "base/language.h"
#include "net/frame_bundle.h"
#include "net/multiplayer_state.h"
#include "race/game_session.h"
#include "race/player_cars.h"
#include "race/object_hit_penalty.h"
#include "race/race.h"
#include "vehicle/car.h"
#include "world/layout_checkpoints.h"
#include "world/world.h"

namespace {

constexpr int32_t M = 65536;

// A world whose driving path has 200 nodes along x, one metre apart, with
// outer limits -4 .. 8 m.
class PathPlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    path.nodeCount = 200;
    path.nodes = new PathNode[200];
    for (int i = 0; i < 200; ++i) {
      path.nodes[i].centre = {i * M, 0, 0};
      path.nodes[i].direction[0] = 1.0f;
      path.nodes[i].outerLow = -4.0f;
      path.nodes[i].outerHigh = 8.0f;
    }
    world.drivingPath = &path;
    CurrentWorld = &world;
  }
  void TearDown() override {
    world.drivingPath = nullptr;
    CurrentWorld = nullptr;
  }
  TrackPath path;
  World world;
};

TEST_F(PathPlaces, PlacesLieTenNodesApartBehindTheLastCheckpoint) {
  struct Case {
    int checkpoints, finish, split, place, node;
  } cases[] = {
      {1, 5, -1, 1, 195},   // wraps into the path
      {1, 50, -1, 0, 50},
      {2, 50, 120, 2, 100},  // checkpoint 2: the first split node
  };
  for (const Case& c : cases) {
    world.checkpointCount = c.checkpoints;
    path.finishNode = c.finish;
    path.splitNodes[0] = c.split;
    FixedVec p = {};
    float heading = 1.0f;
    ASSERT_EQ(GetPathStartPlace(&p, &heading, c.place), 1) << c.node;
    EXPECT_EQ(p.x, c.node * M);
    EXPECT_EQ(p.y, -1 * M);  // (outerLow + outerHigh) / 4 along (dir y, -dir x)
    EXPECT_FLOAT_EQ(heading, -1.5707964f);
  }
}

TEST_F(PathPlaces, AnUnknownCheckpointNodeOrTooManyCheckpointsKeepTheGrid) {
  struct Case {
    int checkpoints, finish;
  } cases[] = {{1, -1}, {5, 10}, {0, 10}, {1, 200}};
  for (const Case& c : cases) {
    world.checkpointCount = c.checkpoints;
    path.finishNode = c.finish;
    FixedVec p = {7, 8, 9};
    float heading = 0.5f;
    EXPECT_EQ(GetPathStartPlace(&p, &heading, 0), 0) << c.checkpoints << " " << c.finish;
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(heading, 0.5f);
  }
  // A qualifying start on such a path stays on the grid place.
  Race race;
  CurrentRace = &race;
  GameSession session{};
  session.qualifyStart = 1;
  world.checkpointCount = 1;
  path.finishNode = -1;
  world.startCount = 1;
  FixedVec p = {};
  float heading = 0.0f;
  GetGridPlace(&session, &p, &heading, 0, nullptr);
  EXPECT_EQ(p.x, 0);  // the grid's place (here the origin: no place object)
  EXPECT_EQ(race.startPositions[0].x, 0);
  CurrentRace = nullptr;
}

class Penalty : public ::testing::Test {
 protected:
  void SetUp() override {
    BindLanguageSlots();
    CurrentRace = &race;
    InMultiplayer = 0;
    for (int i = 0; i < 2; ++i) {
      PlayerInfo info{};
      std::strcpy(info.name, i ? "Bea" : "Ann");
      info.kind = PK_LOCAL;
      info.id = static_cast<uint8_t>(i + 1);
      PlayerSlot* slot = race.AddPlayer(info);
      slot->car = &cars[i];
      cars[i].radius = 2.0f;
    }
  }
  void TearDown() override {
    for (int i = 0; i < 2; ++i) race.slots[i].car = nullptr;
    CurrentRace = nullptr;
  }
  Race race;
  Car cars[2];
};

TEST_F(Penalty, TheFirstOfTwoEquallyNearCarsIsPenalised) {
  cars[0].position = {-2 * M, 0, 0};
  cars[1].position = {2 * M, 0, 0};
  const FixedVec cone = {0, 0, 0};
  PenaliseObjectHit(&cone, 0.5f);
  EXPECT_EQ(cars[0].timePenalty, 200);
  EXPECT_EQ(cars[1].timePenalty, 0);
  // Out of reach: radius + bounding radius below the distance.
  cars[0].position = {3 * M, 0, 0};
  cars[1].position = {-3 * M, 0, 0};
  PenaliseObjectHit(&cone, 0.5f);
  EXPECT_EQ(cars[0].timePenalty, 200);
  EXPECT_EQ(cars[1].timePenalty, 0);
}

TEST_F(Penalty, AComputerDriverNearestIsNotPenalisedAndANetworkGameSendsThePenalty) {
  cars[0].position = {M, 0, 0};
  cars[1].position = {3 * M / 2, 0, 0};
  race.slots[0].info.kind = PK_AI_LOCAL;
  const FixedVec cone = {0, 0, 0};
  PenaliseObjectHit(&cone, 0.5f);
  EXPECT_EQ(cars[0].timePenalty + cars[1].timePenalty, 0);
  race.slots[0].info.kind = PK_LOCAL;
  InMultiplayer = 1;
  OutBundle[0] = OUT_BUNDLE_EMPTY;
  PenaliseObjectHit(&cone, 0.5f);
  InMultiplayer = 0;
  EXPECT_EQ(cars[0].timePenalty, 0);  // every machine adds it when the packet is processed
  ASSERT_EQ(OutBundle[0], OUT_BUNDLE_EMPTY + 5);
  const uint8_t expected[5] = {4, 51, 2, 1, 0};
  EXPECT_EQ(std::memcmp(OutBundle + OUT_BUNDLE_EMPTY, expected, 5), 0);
  OutBundle[0] = OUT_BUNDLE_EMPTY;
}

TEST_F(Penalty, ARemoteCarCrossingIsNotTimedAndAPenaltySurfaceFlagsTheSteppingCar) {
  cars[0].remote = 1;
  cars[0].nextCheckpoint = 2;
  CheckCarCrossing(2, &cars[0]);
  EXPECT_EQ(cars[0].nextCheckpoint, 2);
  SteppingCar = &cars[1];
  cars[1].stopGoTimer = 1.5f;
  FlagContactCarPenalty();
  SteppingCar = nullptr;
  EXPECT_EQ(cars[1].stopGoFlag, 1);
  EXPECT_EQ(cars[1].stopGoTimer, 0.0f);
  FlagContactCarPenalty();  // no car collecting contacts: nothing
}

}  // namespace
