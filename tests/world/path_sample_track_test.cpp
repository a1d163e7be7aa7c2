// The sample track's path as the program sees it after loading: its lap
// length, its square, its slots and cameras, a follower on the start line,
// the reverse direction and its rubber file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/temp_folder.h"
#include "world/follower.h"
#include "world/path_rubber.h"
#include "world_fixtures.h"

namespace {

constexpr double PI = 3.14159265358979323846;
// The generator's lap: two 160 m and two 80 m straights and four 30 m bends.
const double LAP_LENGTH = 2.0 * 160.0 + 2.0 * 80.0 + 2.0 * PI * 30.0;

class SampleTrackPath : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(world_fixtures::LoadGeneratedSampleTrack(&world), 1);
    ASSERT_NE(world.currentPath, nullptr);
  }
  TempFolder folder;
  World world;
};

}  // namespace

TEST_F(SampleTrackPath, TheLapLengthAndTheSquareMatchTheGenerator) {
  const TrackPath& p = *world.currentPath;
  int start = p.finishNode < 1 ? 0 : p.finishNode;
  EXPECT_NEAR(p.nodes[start].distance, LAP_LENGTH, 1.0) << "the start node holds the lap";
  // Distances grow by about 2.5 m a node from the start.
  EXPECT_NEAR(p.nodes[(start + 10) % p.nodeCount].distance, 25.0, 0.5);
  // x spans -110..110 m and y -70..70 m.
  EXPECT_NEAR(p.radius / 65536.0, 110.0, 0.1);
  EXPECT_NEAR(p.centre.x / 65536.0, 0.0, 0.1);
  EXPECT_NEAR(p.centre.y / 65536.0, 0.0, 0.1);
  for (int i = 0; i < p.nodeCount; ++i) {
    const PathNode& n = p.nodes[i];
    EXPECT_EQ(n.slots[0].lateral, -1.0f);
    EXPECT_EQ(n.slots[2].lateral, 1.0f);
    EXPECT_TRUE(n.camera >= 0 && n.camera < 4) << i;
    EXPECT_TRUE(n.roadLow < n.roadHigh && n.outerLow <= n.roadLow && n.outerHigh >= n.roadHigh) << i;
  }
}

TEST_F(SampleTrackPath, AFollowerOnTheStartLineFindsTheFirstStretch) {
  auto f = std::make_unique<Follower>();
  FixedVec onLine = world.currentPath->nodes[0].centre;
  onLine.x += 65536;  // 1 m past the line
  EXPECT_EQ(f->EnsurePosition(&onLine, FollowerFindPosition), 0);
  EXPECT_EQ(f->node, 0);
  EXPECT_EQ(f->planes[0][world.objectCount - 1], 255) << "the first node shows the flag";
  FixedVec farAway = {500 * 65536, 500 * 65536, 0};
  f->Reset();
  EXPECT_EQ(f->EnsurePosition(&farAway, FollowerFindPosition), 1);
}

TEST_F(SampleTrackPath, TheReverseDirectionIsRestoredAndHasItsOwnRubberFile) {
  TrackPath& p = *world.currentPath;
  const Fixed firstX = p.nodes[0].centre.x;
  const Fixed lastX = p.nodes[p.nodeCount - 1].centre.x;
  p.nodes[3].slots[1].rubber = 0.75f;
  world.SavePathRubber();
  EXPECT_TRUE(FileExists("data\\knw\\HV_Crct.trs"));

  world.SelectConfig(1, 1);
  EXPECT_EQ(world.reversed, 1);
  EXPECT_EQ(p.nodes[0].centre.x, lastX);
  // Driven the other way the 10 m finish surface is entered from its far
  // end: its first node there (7.5 m from the forward line) starts the lap
  // and holds its length.
  const PathNode& finish = p.nodes[p.finishNode < 1 ? 0 : p.finishNode];
  EXPECT_NEAR(finish.distance, LAP_LENGTH, 1.0);
  EXPECT_NEAR(VecDistance(&finish.centre, &p.nodes[p.nodeCount - 1].centre), 7.5f, 0.5f)
      << "the reversed finish node lies at the end of the finish strip";
  world.SavePathRubber();
  EXPECT_TRUE(FileExists("data\\knw\\HV_Crct_REV.trs"));

  world.SelectConfig(1, 0);
  EXPECT_EQ(world.reversed, 0);
  EXPECT_EQ(p.nodes[0].centre.x, firstX);
  EXPECT_EQ(p.nodes[3].slots[1].rubber, 0.75f) << "read back from the forward file";
}

TEST_F(SampleTrackPath, EachVisibilityPlaneStartsWithTheWholeTrack) {
  // A plane without lists would be drawn whole, but a layout object joins
  // every plane's list, which would then show the layout alone.
  const TrackPath& p = *world.currentPath;
  for (int plane = 0; plane < 3; ++plane) {
    EXPECT_EQ(p.visibilityBase[plane].count, world.objectCount - 1) << "all but the flag, plane " << plane;
    EXPECT_EQ(p.nodes[0].visibilityChanges[plane].count, 1) << "the flag at the first node, plane " << plane;
  }
}
