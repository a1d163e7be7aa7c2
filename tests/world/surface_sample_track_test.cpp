// The sample track's surfaces, grid and start places after a full load:
// the ground under the whole lap, the checkpoints, the sixteen places, and
// a box that settles on the road at a start place and stays there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/message_list.h"
#include "world/ground_queries.h"
#include "support/temp_folder.h"
#include "vehicle/active_set.h"
#include "vehicle/physics_body.h"
#include "world/start_grid_object_record.h"
#include "world_fixtures.h"

using namespace world_fixtures;

namespace {

class SampleTrackGround : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    std::string command = std::string(DROVENTA_MKDATA) + " . > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    ClearMessages();
    ASSERT_EQ(LoadToEnd(&world, nullptr, 0), 1);
  }
  void TearDown() override { CurrentWorld = nullptr; }
  TempFolder folder;
  World world;
};

PhysicsHull Box(float hx, float hy, float hz) {
  PhysicsHull hull{};
  hull.pointCount = 8;
  for (int i = 0; i < 8; ++i)
    hull.points[i] = FloatVec{(i & 1) ? hx : -hx, (i & 2) ? hy : -hy, (i & 4) ? hz : -hz};
  const int32_t faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  hull.triangleCount = 12;
  for (int t = 0; t < 12; ++t)
    for (int c = 0; c < 3; ++c) hull.triangles[t][c] = faces[t][c];
  return hull;
}

}  // namespace

TEST_F(SampleTrackGround, CountsThreeCheckpointsAndSixteenPlaces) {
  EXPECT_EQ(Messages.count, 0) << LastMessageLine();
  EXPECT_EQ(world.GetCheckpointCount(), 3);
  EXPECT_EQ(world.startCount, 16);
  EXPECT_NE(world.startGrid, nullptr);
  EXPECT_EQ(world.GetStartPositionCount(), 16);
  EXPECT_EQ(world.pitCount, 4);
  EXPECT_EQ(world.lampObjectCount, 1) << "the start-light gantry";
  for (const LampColour& lamp : world.lamps) EXPECT_NE(lamp.target, nullptr) << "each lamp drives a colour of the gantry";
  // The grid lies over the track, in cells of at least 10 m.
  EXPECT_GE(world.cellWidth, 10 * M);
  EXPECT_GE(world.cellHeight, 10 * M);
  int listed = 0;
  for (const auto& row : world.cells)
    for (const GridCell& c : row) listed += c.objectCount;
  EXPECT_GT(listed, 0);
}

TEST_F(SampleTrackGround, TheGroundUnderEveryPathNodeIsAtTheNodesHeight) {
  const TrackPath& p = world.configs[0].path;
  ASSERT_GT(p.nodeCount, 0);
  for (int n = 0; n < p.nodeCount; ++n) {
    const PathNode& node = p.nodes[n];
    SCOPED_TRACE(n);
    // From 2 m above, and from 50 m down to 0 (the node is below 50 m).
    EXPECT_NEAR(GetGroundHeight(node.centre.x, node.centre.y, node.centre.z, 1), node.centre.z, M / 20);
    EXPECT_NEAR(GetGroundHeight(node.centre.x, node.centre.y, 0, 0), node.centre.z, M / 20);
    FixedVec point = {node.centre.x, node.centre.y, node.centre.z - M};
    FixedVec down = {0, 0, -3 * M};
    ContactHit hit{};
    ASSERT_EQ(IntersectWorldObjects(&point, &down, &hit), 1);
    EXPECT_GT(hit.normal[2], 0.95f);
    EXPECT_STREQ(hit.texture->name, "road");
  }
  // Far outside the track nothing answers.
  EXPECT_EQ(GetGroundHeight(5000 * M, 5000 * M, 0, 0), 0);
}

TEST_F(SampleTrackGround, AlongThePathTheGroundHandsBackTheCheckpointsInOrder) {
  const TrackPath& p = world.configs[0].path;
  std::vector<int> seen;
  for (int n = 0; n < p.nodeCount; ++n) {
    const PathNode& node = p.nodes[n];
    FixedVec point = {node.centre.x, node.centre.y, node.centre.z - M};
    FixedVec down = {0, 0, -3 * M};
    ContactHit hit{};
    hit.checkpoint = 0;
    ASSERT_EQ(IntersectWorldObjects(&point, &down, &hit), 1) << n;
    if (hit.checkpoint && (seen.empty() || seen.back() != hit.checkpoint)) seen.push_back(hit.checkpoint);
  }
  // The lap starts on the finish line's surface; the last nodes lead back to it.
  if (seen.size() > 3 && seen.back() == seen.front()) seen.pop_back();
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST_F(SampleTrackGround, StartPlacesLieOnTheRoadAndAMissingOneIsReported) {
  for (int k = 0; k < 16; ++k) {
    SCOPED_TRACE(k);
    FixedVec p;
    float heading;
    world.GetStartPosition(&p, &heading, k, 0, 0, nullptr);
    FixedVec point = {p.x, p.y, 0};
    FixedVec down = {0, 0, -60 * M};  // from 60 m down to 0
    ContactHit hit{};
    ASSERT_EQ(IntersectWorldObjects(&point, &down, &hit), 1);
    EXPECT_STREQ(hit.texture->name, "road");
    // The grid's place and the place marker of the same number agree.
    ASSERT_NE(world.startPlaces[k], nullptr);
    EXPECT_NEAR(p.x, world.startPlaces[k]->x, M / 10);
    EXPECT_NEAR(p.y, world.startPlaces[k]->y, M / 10);
  }
  EXPECT_EQ(Messages.count, 0);
  FixedVec p = {1, 2, 3};
  float heading = 1.0f;
  world.GetStartPosition(&p, &heading, 16, 0, 0, nullptr);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(heading, 0.0f);
  EXPECT_EQ(LastMessageLine(), "Error in start positions");
}

TEST_F(SampleTrackGround, ABoxOnAStartPlaceSettlesOnTheRoadAndStays) {
  FixedVec place;
  float heading;
  world.GetStartPosition(&place, &heading, 3, 0, 0, nullptr);
  const Fixed road = GetGroundHeight(place.x, place.y, 0, 0);
  ASSERT_GT(road, 0);
  PhysicsHull hull = Box(0.8f, 1.2f, 0.3f);
  BoxBody box;
  box.FreeHull();  // the eight points of the constructor go before the hull is set
  ASSERT_EQ(box.SetHull(&hull), 1);
  ASSERT_EQ(box.ComputeMassFromHull(40.0f), 1);
  box.stiffness = 50000.0f;
  box.damping = 500.0f;
  box.ResetMotion();
  box.orientation = FloatMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
  box.position = {place.x, place.y, road + M};  // dropped from 0.7 m above the road
  box.PlaceRays();
  ActiveSet set{};
  set.Add(&box);
  set.MakeCurrent();
  float settled = 0.0f;
  FixedVec rest = {};
  for (int step = 0; step < 5000; ++step) {
    set.Step(step % 4 == 3);
    if (step < 1000) continue;
    // The box's lowest face rests on the road, pressed in by its weight
    // (about 500 kg on four corners of 50 kN/m), and stays there.
    float bottom = (box.position.z - road) / 65536.0f - 0.3f;
    if (step == 1000) settled = bottom, rest = box.position;
    ASSERT_LT(bottom, 0.0f) << "step " << step;
    ASSERT_GT(bottom, -0.05f) << "step " << step;
    ASSERT_NEAR(bottom, settled, 0.002f) << "step " << step;
    ASSERT_LT(std::fabs(box.velocity.z), 0.05f) << "step " << step;
  }
  // It came to rest near the place where it landed, and did not creep.
  EXPECT_NEAR(box.position.x, place.x, M / 2);
  EXPECT_NEAR(box.position.y, place.y, M / 2);
  EXPECT_NEAR(box.position.x, rest.x, M / 100);
  EXPECT_NEAR(box.position.y, rest.y, M / 100);
  ActiveSet::ClearCurrent();
}
