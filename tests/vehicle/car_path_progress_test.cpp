// A car's progress along the track: laps timed at the path's checkpoint
// nodes and at layout lines on the sample track, the distance and lateral
// place, the wrong-way counter and its warnings, the return of a car far
// off the track, the rubber it lays, and the view smoothing with the float
// matrix it solves with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/config.h"
#include "base/language.h"
#include "ui/message_list.h"
#include "base/sim_math.h"
#include "gfx/scene_choices.h"
#include "net/multiplayer_state.h"
#include "net/net_connection.h"
#include "physics_test_bodies.h"
#include "race/game_state.h"
#include "race/race.h"
#include "support/driving_harness.h"
#include "support/temp_folder.h"
#include "vehicle/physics_float_ops.h"
#include "world/layout_checkpoints.h"
#include "world/track_path.h"
#include "world/world.h"
#include "world/world_fixtures.h"

namespace {

FixedVec Mix(const FixedVec& a, const FixedVec& b, float t) {
  return FixedVec{a.x + SimRound((b.x - a.x) * t), a.y + SimRound((b.y - a.y) * t), a.z + SimRound((b.z - a.z) * t)};
}

FloatVec Direction(const PathNode& n) { return FloatVec{n.direction[0], n.direction[1], 0.0f}; }

// Turns the car about z so that its forward axis points along (x, y).
void Face(Car* car, float x, float y) {
  const float h = SimAtan2(-x, y);
  car->orientation.SetRotationZ(h);
}

// The lateral offset of a point from the path between nodes i and i + 1 at
// their halfway node, m (positive to the right).
float OffsetAtHalfway(const TrackPath* path, int i, const FixedVec& p) {
  PathNode half;
  PathNode::Interpolate(path->nodes[i], path->nodes[(i + 1) % path->nodeCount], 0.5f, &half);
  const FloatVec d = FixedDifference(p, half.centre);
  return d.x * half.direction[1] - d.y * half.direction[0];
}

int CountLinesWith(const char* text) {
  int n = 0;
  for (int i = 0; i < MESSAGE_LINES; ++i) n += std::strstr(Messages.visible[i].text, text) != nullptr;
  return n;
}

// The sample track of the data generator, loaded once for the suite.
class SampleTrackProgress : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = new TempFolder;
    const std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    world = new World;
    ASSERT_EQ(world_fixtures::LoadToEnd(world, nullptr, 1), 1);
  }
  static void TearDownTestSuite() {
    CurrentWorld = nullptr;
    delete world;
    world = nullptr;
    delete folder;
    folder = nullptr;
  }

  void SetUp() override {
    BindLanguageSlots();
    ClearMessageStore();
    CurrentWorld = world;
    LayoutCheckpoints = LayoutCheckpointInfo{};
    path = world->drivingPath;
    ASSERT_NE(path, nullptr);
    ASSERT_GT(path->nodeCount, 10);
    ASSERT_GE(path->finishNode, 0);
    race.laps = 3;
    race.playerCount = 1;
    race.slots[0].car = &car;
    race.slots[0].info.id = 3;
    std::strcpy(race.slots[0].info.name, "Guest");
    CurrentRace = &race;
    RacePhase = RP_RACE;
    AutoKickArmed = 0;
    car.ResetRaceState();
    race.raceClock = 600;
    car.StartTiming();
  }
  void TearDown() override {
    race.slots[0].car = nullptr;
    CurrentRace = nullptr;
    CurrentWorld = nullptr;
    LayoutCheckpoints = LayoutCheckpointInfo{};
    AutoKickArmed = 0;
    ConnectionCount = 1;
    std::memset(ClientInfo, 0, sizeof ClientInfo);
    ClearConnection(&NetConnections[0]);
    NetConnectionCount = 0;
  }

  int Wrap(int i) const { return ((i % path->nodeCount) + path->nodeCount) % path->nodeCount; }
  // The point between node i and the next at fraction t.
  FixedVec Between(int i, float t = 0.5f) const {
    return Mix(path->nodes[Wrap(i)].centre, path->nodes[Wrap(i + 1)].centre, t);
  }
  // One step of a car at that point moving along the path (sign 1) or
  // against it (sign -1) at 10 m/s, facing the way given.
  void StepAt(Car* c, int i, float sign, float facing, float t = 0.5f) {
    c->stepCounter += 10;
    c->position = Between(i, t);
    const FloatVec d = Direction(path->nodes[Wrap(i)]);
    c->velocity = d * (10.0f * sign);
    Face(c, d.x * facing, d.y * facing);
    c->UpdatePathProgress(0.01f);
  }

  static TempFolder* folder;
  static World* world;
  TrackPath* path = nullptr;
  Race race;
  Car car;
};

TempFolder* SampleTrackProgress::folder = nullptr;
World* SampleTrackProgress::world = nullptr;

}  // namespace

TEST_F(SampleTrackProgress, ACarPlacedNodeByNodeTimesItsLapsAtTheCheckpointNodes) {
  const int n = path->nodeCount;
  const int F = path->finishNode;
  ASSERT_EQ(world->GetCheckpointCount(), 3);
  ASSERT_GE(path->splitNodes[0], 0);
  ASSERT_GE(path->splitNodes[1], 0);
  const float lapLength = path->nodes[F].distance;
  car.stepCounter = 590;
  StepAt(&car, F, 1.0f, 1.0f);  // at step 600 it finds its node: the finish
  ASSERT_EQ(car.follower.node, F);
  EXPECT_EQ(car.lapsDone, 0);
  float previous = car.pathDistance;
  int wraps = 0;
  for (int j = 1; j <= 3 * n; ++j) {
    StepAt(&car, F + j, 1.0f, 1.0f);
    ASSERT_EQ(car.follower.node, Wrap(F + j)) << j;
    EXPECT_NEAR(car.pathOffset, 0.0f, 0.01f) << j;
    EXPECT_GE(car.pathDistance, 0.0f);
    EXPECT_LE(car.pathDistance, lapLength);
    if (car.pathDistance < previous) ++wraps;
    previous = car.pathDistance;
    if (j == n) {
      // The first lap: both splits and the lap time, 10 steps a node.
      EXPECT_EQ(car.lapsDone, 1);
      EXPECT_EQ(car.splits[0], 10 * Wrap(path->splitNodes[0] - F));
      EXPECT_EQ(car.splits[1], 10 * Wrap(path->splitNodes[1] - F));
      EXPECT_EQ(car.splits[2], 10 * n);
      EXPECT_EQ(car.bestLap, 10 * n);
      EXPECT_EQ(car.firstCrossing, 0);
    }
  }
  EXPECT_EQ(wraps, 3);  // the distance starts again at each lap line
  EXPECT_EQ(car.lapsDone, 3);
  EXPECT_EQ(car.finished, 1);
  EXPECT_EQ(car.finishStep, 600 + 30 * n);
  // The centre line is in the middle lanes.
  EXPECT_GE(car.lane, 3);
  EXPECT_LE(car.lane, 4);
}

TEST_F(SampleTrackProgress, LayoutLinesReplaceThePathNodesAsCheckpoints) {
  // A finish line at node F + 10 and checkpoint 1 at node F + 20, 5 m wide
  // each side, across the path.
  const int F = path->finishNode;
  const int nodesAt[2] = {Wrap(F + 10), Wrap(F + 20)};
  LayoutCheckpoints.checkpointCount = 2;
  for (int k = 0; k < 2; ++k) {
    const PathNode& node = path->nodes[nodesAt[k]];
    LayoutCheckpoint& line = LayoutCheckpoints.checkpoints[k];
    line.position = node.centre;
    line.normal[0] = SimRound(node.direction[0] * 65536.0f);
    line.normal[1] = SimRound(node.direction[1] * 65536.0f);
    line.tangent[0] = SimRound(node.direction[1] * 65536.0f);
    line.tangent[1] = SimRound(-node.direction[0] * 65536.0f);
    line.halfWidth = 5 << 16;
  }
  ASSERT_EQ(world->GetCheckpointCount(), 2);
  car.ResetRaceState();
  car.StartTiming();
  // Past the finish node: the path node counts for nothing now.
  for (int j = 0; j <= 15; ++j) StepAt(&car, F + j, 1.0f, 1.0f);
  EXPECT_EQ(car.nextCheckpoint, 2);
  // Across checkpoint 1, then on round to the finish line.
  for (int j = 16; j <= 22; ++j) StepAt(&car, F + j, 1.0f, 1.0f);
  EXPECT_EQ(car.nextCheckpoint, 3);
  EXPECT_EQ(car.lastTime, 10 * 21);  // taken just past the line, 10 steps a node from step 600
  // The path's finish node is passed without a lap; the layout's line ends it.
  const int n = path->nodeCount;
  for (int j = 23; j <= n + 9; ++j) StepAt(&car, F + j, 1.0f, 1.0f);
  EXPECT_EQ(car.lapsDone, 0);
  StepAt(&car, F + n + 10, 1.0f, 1.0f);
  EXPECT_EQ(car.lapsDone, 1);
  EXPECT_EQ(car.nextCheckpoint, 2);
  // Checkpoint 1 passed 6 m to the side of its 5 m half width is not taken.
  for (int j = n + 11; j <= n + 22; ++j) {
    car.stepCounter += 10;
    const PathNode& node = path->nodes[Wrap(F + j)];
    car.position = Between(F + j);
    car.position.x += SimRound(node.direction[1] * 6.0f * 65536.0f);
    car.position.y -= SimRound(node.direction[0] * 6.0f * 65536.0f);
    car.velocity = Direction(node) * 10.0f;
    car.UpdatePathProgress(0.01f);
  }
  EXPECT_EQ(car.nextCheckpoint, 2);
}

TEST_F(SampleTrackProgress, ReversingAGuestsCarWarnsKicksAndForwardsLowersTheCount) {
  AutoKickArmed = 1;
  ConnectionCount = 2;
  race.slots[0].info.connection = 1;
  std::strcpy(ClientInfo[1].nameAndPlate, "Guest");
  std::strcpy(ClientInfo[1].userName, "guest_user");
  NetConnections[0].clientIndex = 1;  // the host's connection to the guest
  NetConnectionCount = 1;
  car.gear = 0;  // reverse, full throttle, facing backwards
  car.controls.item[CC_THROTTLE] = 0xFFFF;
  const int k = path->finishNode + 40;
  StepAt(&car, k, -1.0f, -1.0f);
  ASSERT_EQ(car.follower.node, Wrap(k));
  // Three nodes at 6 each pass 15: level 1, one warning.
  for (int j = 1; j <= 3; ++j) StepAt(&car, k - j, -1.0f, -1.0f);
  EXPECT_EQ(car.follower.node, Wrap(k - 3));
  EXPECT_EQ(car.wrongWay, 18);
  EXPECT_EQ(CountLinesWith("^3Guest^7 - WRONG WAY"), 1);
  EXPECT_EQ(CountLinesWith("kick"), 0);
  // Past 45: level 2, the warning with the kick.
  for (int j = 4; j <= 8; ++j) StepAt(&car, k - j, -1.0f, -1.0f);
  EXPECT_EQ(car.wrongWay, 48);
  EXPECT_EQ(CountLinesWith("^3Guest^7 - WRONG WAY - kick"), 1);
  EXPECT_EQ(ClientInfo[1].kick, 0);
  // Past 60: level 3 sets the guest's kick flag and says nothing.
  for (int j = 9; j <= 11; ++j) StepAt(&car, k - j, -1.0f, -1.0f);
  EXPECT_EQ(car.wrongWay, 66);
  EXPECT_EQ(ClientInfo[1].kick, 1);
  EXPECT_EQ(CountLinesWith("WRONG WAY"), 2);
  EXPECT_EQ(car.wrongWayTime, 12);
  // Forwards past a node: one less, and the wrong-way time ends.
  StepAt(&car, k - 10, 1.0f, 1.0f);
  EXPECT_EQ(car.follower.node, Wrap(k - 10));
  EXPECT_EQ(car.wrongWay, 65);
  EXPECT_EQ(car.wrongWayTime, 0);
}

TEST_F(SampleTrackProgress, TheWrongWayCountGrowsOnlyWhileWatchedAndNeverWarnsAnAdmin) {
  struct Case {
    int watch;
    uint8_t admin;
    int32_t gear;
    uint16_t throttle;
    int32_t count;  // after five nodes backwards
    int lines;
  };
  const Case cases[] = {
      {0, 0, 0, 0xFFFF, 0, 0},   // no watch: nothing counts
      {1, 1, 0, 0xFFFF, 30, 0},  // an admin is counted but never warned
      {1, 0, 1, 0xFFFF, 5, 0},   // neutral: 1 a node
      {1, 0, 0, 0x1000, 15, 0},  // part throttle: 3 a node, not past 15
      {1, 0, 0, 0x0800, 5, 0},   // little throttle: 1 a node
  };
  for (const Case& c : cases) {
    ClearMessageStore();
    AutoKickArmed = c.watch;
    ConnectionCount = 2;
    race.slots[0].info.connection = 1;
    ClientInfo[1].admin = c.admin;
    car.ResetRaceState();
    car.follower.Reset();
    car.gear = c.gear;
    car.controls.item[CC_THROTTLE] = c.throttle;
    const int k = path->finishNode + 60;
    StepAt(&car, k, -1.0f, -1.0f);
    for (int j = 1; j <= 5; ++j) StepAt(&car, k - j, -1.0f, -1.0f);
    EXPECT_EQ(car.wrongWay, c.count) << c.watch << " " << int(c.admin) << " " << c.gear << " " << c.throttle;
    EXPECT_EQ(CountLinesWith("WRONG WAY"), c.lines);
  }
}

TEST_F(SampleTrackProgress, ACarMoreThanTwentyMetresOffTheRoadIsPutBackAtItsOuterLimit) {
  DrivingHarness rig;  // a loaded car on the track's ground
  CurrentRace = nullptr;
  // A stretch of straight road, so that the side of it is between the nodes.
  int i = path->finishNode + 5;
  while (std::fabs(path->nodes[Wrap(i)].direction[0] - path->nodes[Wrap(i + 1)].direction[0]) > 1e-5f ||
         std::fabs(path->nodes[Wrap(i)].direction[1] - path->nodes[Wrap(i + 1)].direction[1]) > 1e-5f)
    ++i;
  PathNode half;
  PathNode::Interpolate(path->nodes[Wrap(i)], path->nodes[Wrap(i + 1)], 0.5f, &half);
  const FloatVec at = ToMetres(half.centre);
  Car* c = rig.AddCar(0, at.x, at.y, SimAtan2(-half.direction[0], half.direction[1]));
  ASSERT_NE(c, nullptr);
  c->UpdatePathProgress(0.01f);
  ASSERT_EQ(c->follower.node, Wrap(i));
  const float h = c->halfWidth;
  ASSERT_GT(h, 0.5f);
  // 19 m beyond the right road edge: left where it is; 21 m: put back.
  for (float beyond : {19.0f, 21.0f}) {
    c->velocity = FloatVec{0.0f, 0.0f, 0.0f};
    c->position = half.AcrossPoint(half.roadHigh + beyond);
    const FixedVec placed = c->position;
    c->UpdatePathProgress(0.01f);
    if (beyond < 20.0f) {
      EXPECT_EQ(c->position.x, placed.x);
      EXPECT_EQ(c->position.y, placed.y);
      EXPECT_NEAR(c->pathOffset, half.roadHigh + beyond, 0.01f);
    } else {
      EXPECT_NEAR(OffsetAtHalfway(path, Wrap(i), c->position), half.outerHigh - h, 0.3f);
      EXPECT_EQ(c->engine.running, 1);
      // Turned from the path's direction towards the centre line (left).
      const float fx = c->orientation.m[1], fy = c->orientation.m[4];
      const float turn = SimAtan2(half.direction[0] * fy - half.direction[1] * fx,
                                  half.direction[0] * fx + half.direction[1] * fy);
      EXPECT_NEAR(turn, (half.outerHigh - h) / half.outerHigh * 0.78539816f, 0.02f);
    }
  }
  // A remote car is left to its packets.
  c->remote = 1;
  c->position = half.AcrossPoint(half.roadHigh + 30.0f);
  const FixedVec placed = c->position;
  c->UpdatePathProgress(0.01f);
  EXPECT_EQ(c->position.x, placed.x);
  EXPECT_EQ(c->position.y, placed.y);
}

TEST_F(SampleTrackProgress, SlippingRightWheelsLayRubberRightOfTheCarsLine) {
  DrivingHarness rig;
  CurrentRace = nullptr;
  const int i = path->finishNode + 20;
  const PathNode& start = path->nodes[Wrap(i)];
  const FloatVec at = ToMetres(Between(i));
  Car* c = rig.AddCar(0, at.x, at.y, SimAtan2(-start.direction[0], start.direction[1]));
  ASSERT_NE(c, nullptr);
  c->UpdatePathProgress(0.01f);
  ASSERT_EQ(c->follower.node, Wrap(i));
  PathNode& node = path->nodes[Wrap(i)];
  node.ResetSlots();
  // The right wheels slide at their peak slip with a quarter of the weight
  // each; the left ones roll.
  for (int32_t w = 0; w < c->wheelCount; ++w) {
    Wheel& wheel = c->wheels[w];
    wheel.peakSlip = 0.1f;
    wheel.combinedSlip = wheel.position.x > 0.0f ? 0.5f : 0.0f;
    wheel.verticalLoad = c->mass * 9.81f / 4.0f;
  }
  c->pathOffset = 1.0f;
  CfgRubberLay = 0.6f;
  c->LayRubber();
  // s_r = 2 x 0.25 = 0.5, s_l = 0: D = 0.5 and w = 1.5 x half width.
  const float w = 1.5f * c->halfWidth;
  const auto target = [&](float x) { return std::fmax(node.roadLow, std::fmin(node.roadHigh, x)); };
  const float k = 0.05f * 0.6f;
  EXPECT_NEAR(node.slots[0].rubber, 0.0f, 1e-6f);
  EXPECT_NEAR(node.slots[1].rubber, 0.25f * k, 1e-5f);
  EXPECT_NEAR(node.slots[2].rubber, 0.25f * k, 1e-5f);
  EXPECT_NEAR(node.slots[1].lateral, target(1.0f + 0.5f * w) * k, 1e-5f);
  // The left band moves right slowly, the right band right quickly.
  EXPECT_NEAR(node.slots[0].lateral, -1.0f + (target(1.0f - w) + 1.0f) * (0.025f * 0.6f), 1e-5f);
  EXPECT_NEAR(node.slots[2].lateral, 1.0f + (target(1.0f + 1.5f * w) - 1.0f) * (0.1f * 0.6f), 1e-5f);
  EXPECT_EQ(c->laysRubber, 1);  // a closed circuit
  node.ResetSlots();
  int onRoad = 0;
  ProbePathNodeGround(&node, &onRoad);
}

TEST(CarPathProgress, AtTheEndOfAnOpenPathACarTwentyMetresOnIsStoppedAndTurnedAlongIt) {
  auto world = MakeEmptyWorld();
  PhysicsScene scene(world.get());
  TrackPath path;
  path.flags = PATH_DRIVING;  // open: no laps, no rubber
  path.nodeCount = 4;
  path.nodes = new PathNode[4];
  for (int i = 0; i < 4; ++i) {
    path.nodes[i].centre = FixedVec{(i * 10) << 16, 0, 0};
    path.nodes[i].direction[0] = 1.0f;
    path.nodes[i].roadLow = -5.0f;
    path.nodes[i].roadHigh = 5.0f;
    path.nodes[i].outerLow = -10.0f;
    path.nodes[i].outerHigh = 10.0f;
    path.nodes[i].distance = 10.0f * i;
  }
  world->currentPath = &path;
  DrivingHarness rig;
  Car* c = rig.AddCar(0, 25.0f, 0.0f, -1.5707964f);
  ASSERT_NE(c, nullptr);
  c->velocity = FloatVec{5.0f, 0.0f, 0.0f};
  c->UpdatePathProgress(0.01f);
  ASSERT_EQ(c->follower.node, 2);
  EXPECT_NEAR(c->pathDistance, 25.0f, 0.01f);
  // The rubber stops on an open path.
  c->LayRubber();
  EXPECT_EQ(c->laysRubber, 0);
  // 15 m past the last node the car goes on; 25 m past it is stopped.
  c->position.x = 45 << 16;
  c->UpdatePathProgress(0.01f);
  EXPECT_EQ(c->follower.node, 2);
  EXPECT_EQ(c->velocity.x, 5.0f);
  c->position.x = 55 << 16;
  Face(c, 0.0f, 1.0f);
  c->UpdatePathProgress(0.01f);
  EXPECT_EQ(c->follower.node, 2);
  EXPECT_EQ(c->velocity.x, 0.0f);
  EXPECT_NEAR(c->orientation.m[1], 1.0f, 1e-5f);  // facing along the path again
  EXPECT_EQ(c->engine.running, 1);
  // Behind node 0, more than 20 m back, the same.
  c->follower.Reset();
  c->position = FixedVec{5 << 16, 0, 0};
  c->velocity = FloatVec{-5.0f, 0.0f, 0.0f};
  c->UpdatePathProgress(0.01f);
  ASSERT_EQ(c->follower.node, 0);
  c->position.x = -15 << 16;
  c->UpdatePathProgress(0.01f);
  EXPECT_EQ(c->velocity.x, -5.0f);
  c->position.x = -25 << 16;
  c->UpdatePathProgress(0.01f);
  EXPECT_EQ(c->velocity.x, 0.0f);
  world->currentPath = nullptr;
}

TEST(FloatMatrixInverse, RoundTripsAndRefusesASingularMatrix) {
  const FloatMatrix cases[] = {
      {{1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {{2, 0, 0, 0, 0.5f, 0, 0, 0, -4}},
      {{4, 7, 2, 3, 6, 1, 2, 5, 3}},
      {{0.125f, 0.0208333f, 0.0026042f, 0.5f, 0.125f, 0.0208333f, 1, 0.5f, 0.125f}},  // the smoothing system at 0.5 s
  };
  for (const FloatMatrix& m : cases) {
    FloatMatrix inverse;
    ASSERT_EQ(inverse.SetInverse(&m), 1);
    FloatMatrix product;
    m.Multiply(&inverse, &product);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(product.m[i], i % 4 == 0 ? 1.0f : 0.0f, 2e-4f) << i;
    FloatMatrix back = inverse;
    ASSERT_EQ(back.SetInverse(&back), 1);  // in place
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(back.m[i], m.m[i], 2e-3f * (1.0f + std::fabs(m.m[i]))) << i;
    // Transform undoes the inverse's transform.
    const FloatVec v{1.5f, -2.0f, 0.25f};
    FloatVec w, r;
    inverse.Transform(&v, &w);
    m.Transform(&w, &r);
    EXPECT_NEAR(r.x, v.x, 1e-3f);
    EXPECT_NEAR(r.y, v.y, 1e-3f);
    EXPECT_NEAR(r.z, v.z, 1e-3f);
  }
  const FloatMatrix singular{{1, 2, 3, 2, 4, 6, 0, 1, 1}};
  const FloatMatrix broken{{NAN, 0, 0, 0, 1, 0, 0, 0, 1}};
  FloatMatrix kept{{9, 9, 9, 9, 9, 9, 9, 9, 9}};
  EXPECT_EQ(kept.SetInverse(&singular), 0);
  EXPECT_EQ(kept.SetInverse(&broken), 0);
  for (float x : kept.m) EXPECT_EQ(x, 9.0f);
  FloatVec out;
  const FloatVec in{1, 2, 3};
  cases[2].Transform(&in, &out);
  EXPECT_EQ(out.x, 4 + 14 + 6);
  EXPECT_EQ(out.y, 3 + 12 + 3);
  EXPECT_EQ(out.z, 2 + 10 + 9);
}

TEST(CarViewSmoothing, TheViewFollowsAMovingCarAtItsSpeedAndTheLookAngleSettles) {
  CurrentWorld = nullptr;
  const float delay = CfgCameraDelay;
  const int mode = ViewMode;
  Car car;
  car.position = FixedVec{0, 0, 0};
  car.PlaceOnGround(0.0f, 0);
  CfgCameraDelay = 1.0f;
  ViewMode = 3;
  car.velocity = FloatVec{20.0f, -5.0f, 0.0f};
  car.controls.item[CC_LOOK] = 5;
  for (int s = 0; s < 1000; ++s) {
    car.position.x += SimRound(20.0f * 0.01f * 65536.0f);
    car.position.y += SimRound(-5.0f * 0.01f * 65536.0f);
    car.UpdatePathProgress(0.01f);
    if (s == 0) {
      EXPECT_GT(car.lookSmoothing.value, 0.0f);
      EXPECT_LT(car.lookSmoothing.value, 0.1f * 0.6f * 3.14159265f);  // a gentle start
    }
  }
  // Moving with the car at its speed, close behind it.
  const FloatVec p = ToMetres(car.position);
  EXPECT_NEAR(car.viewSmoothing[0].rate, 20.0f, 0.2f);
  EXPECT_NEAR(car.viewSmoothing[1].rate, -5.0f, 0.05f);
  EXPECT_NEAR(car.viewSmoothing[0].value, p.x, 0.5f);
  EXPECT_NEAR(car.viewSmoothing[1].value, p.y, 0.5f);
  EXPECT_NEAR(car.lookSmoothing.value, 0.6f * 3.14159265f, 0.01f);
  // Without a delay the view is on the car.
  CfgCameraDelay = 0.0f;
  car.UpdatePathProgress(0.01f);
  EXPECT_EQ(car.viewSmoothing[0].value, p.x);
  EXPECT_EQ(car.viewSmoothing[0].rate, 0.0f);
  CfgCameraDelay = delay;
  ViewMode = mode;
}
