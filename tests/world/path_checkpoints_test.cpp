// The checkpoint set-up: finish and split nodes from the surfaces under
// the nodes, the messages for missing or unusable checkpoints, the on-road
// share, the distances along the lap and the square around the path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "path_fixtures.h"

using namespace path_fixtures;

namespace {

bool HasMessage(const char* text) {
  for (int i = 0; i < Messages.count; ++i)
    if (std::strcmp(Messages.visible[i].text, text) == 0) return true;
  return false;
}

// A straight driving path of 20 nodes 1 m apart (x = 0..19) with ground
// everywhere and checkpoint surfaces under the given x ranges.
struct CheckpointCase {
  const char* what;
  int count;      // the world's checkpoints per lap
  int reversed;   // the world is driven reversed
  struct Patch {
    float x0, x1;
    int checkpoint;
  } patches[4];
  int finish, split1, split2, split3;
  int messages;   // lines added
};

}  // namespace

TEST(PathCheckpoints, FinishAndSplitNodesComeFromTheSurfacesUnderTheNodes) {
  const CheckpointCase cases[] = {
      {"forward: 2, 3, 4 give splits 1..3", 4, 0, {{1.5f, 3.5f, 1}, {5.5f, 6.5f, 2}, {8.5f, 9.5f, 3}, {11.5f, 12.5f, 4}},
       2, 6, 9, 12, 0},
      {"reversed: split count - k + 1", 3, 1, {{1.5f, 3.5f, 1}, {5.5f, 6.5f, 2}, {8.5f, 9.5f, 3}, {0, 0, 0}},
       2, 9, 6, -1, 0},
      {"missing checkpoints are named, then the lap timing error", 3, 0, {{5.5f, 6.5f, 2}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
       -1, 6, -1, -1, 3},
      {"an index above 4 is ignored with a message", 1, 0, {{1.5f, 2.5f, 1}, {5.5f, 6.5f, 7}, {0, 0, 0}, {0, 0, 0}},
       2, -1, -1, -1, 1},
      {"reversed with an index beyond the count has no split", 3, 1, {{1.5f, 2.5f, 1}, {5.5f, 6.5f, 4}, {8.5f, 9.5f, 2}, {0, 0, 0}},
       2, -1, 9, -1, 3},
  };
  for (const CheckpointCase& c : cases) {
    PathWorld w;
    TrackPath& p = w.StraightPath(20, PATH_DRIVING | PATH_CLOSED);
    w.world.checkpointCount = c.count;
    w.world.reversed = c.reversed;
    for (const auto& patch : c.patches)
      if (patch.checkpoint) w.AddGround(patch.x0, patch.x1, 0, patch.checkpoint, -3.0f, 3.0f);
    w.AddGround(-30.0f, 30.0f, 0, 0);  // the road everywhere else, probed after the patches
    SetupCheckpoints(&p);
    EXPECT_EQ(p.finishNode, c.finish) << c.what;
    EXPECT_EQ(p.splitNodes[0], c.split1) << c.what;
    EXPECT_EQ(p.splitNodes[1], c.split2) << c.what;
    EXPECT_EQ(p.splitNodes[2], c.split3) << c.what;
    EXPECT_EQ(Messages.count, c.messages) << c.what;
  }
}

TEST(PathCheckpoints, MissingCheckpointsNameEachOneAndTheLapTimingErrorOnce) {
  PathWorld w;
  TrackPath& p = w.StraightPath(10, PATH_DRIVING | PATH_CLOSED);
  w.world.checkpointCount = 3;
  w.AddGround(4.5f, 5.5f, 0, 2);
  SetupCheckpoints(&p);
  EXPECT_TRUE(HasMessage("Checkpoint 1 path node not found"));
  EXPECT_FALSE(HasMessage("Checkpoint 2 path node not found"));
  EXPECT_TRUE(HasMessage("Checkpoint 3 path node not found"));
  EXPECT_STREQ(Messages.visible[Messages.count - 1].text, "Lap timing error");
  EXPECT_EQ(p.splitNodes[0], 5);
}

TEST(PathCheckpoints, ACheckpointInSeveralRunsKeepsTheFirstNodeOfItsLastRun) {
  PathWorld w;
  TrackPath& p = w.StraightPath(20, PATH_DRIVING | PATH_CLOSED);
  w.world.checkpointCount = 2;
  w.AddGround(1.5f, 3.5f, 0, 2, -3.0f, 3.0f);    // nodes 2, 3
  w.AddGround(9.5f, 12.5f, 0, 2, -3.0f, 3.0f);   // nodes 10..12
  w.AddGround(14.5f, 15.5f, 0, 1, -3.0f, 3.0f);
  SetupCheckpoints(&p);
  EXPECT_EQ(p.splitNodes[0], 10);
  EXPECT_EQ(p.finishNode, 15);
  EXPECT_EQ(Messages.count, 0);
}

TEST(PathCheckpoints, OnRoadShareCountsNodesWhoseMiddleSlotIsOnRoad) {
  PathWorld w;
  TrackPath& p = w.StraightPath(10, PATH_DRIVING);
  w.AddGround(-1.0f, 2.5f, 3);  // nodes 0, 1, 2 over gravel
  w.AddGround(2.5f, 20.0f, 0);
  SetupCheckpoints(&p);
  EXPECT_NEAR(p.onRoadFraction, 0.7f, 1e-5f);
  EXPECT_FALSE(w.world.IsRallycross());
  // Without a driving path nothing is probed and the share is 1.
  TrackPath& q = w.StraightPath(10, 0);
  SetupCheckpoints(&q);
  EXPECT_EQ(q.onRoadFraction, 1.0f);
  EXPECT_EQ(q.nodes[0].slots[1].position.z, 0);
}

TEST(PathCheckpoints, DistancesRunFromTheFinishNodeOnAClosedCircuit) {
  PathWorld w;
  // A 4 x 3 m rectangle of four nodes: lap length 14 m.
  TrackPath& p = w.StraightPath(4, PATH_DRIVING | PATH_CLOSED);
  const Fixed corners[4][2] = {{0, 0}, {4 * M, 0}, {4 * M, 3 * M}, {0, 3 * M}};
  for (int i = 0; i < 4; ++i) p.nodes[i].centre = FixedVec{corners[i][0], corners[i][1], 0};
  w.world.checkpointCount = 1;
  w.AddGround(3.5f, 4.5f, 0, 1, -0.5f, 0.5f);  // under node 1 only
  EXPECT_EQ(SetupCheckpoints(&p), 2 * M);
  EXPECT_EQ(p.finishNode, 1);
  EXPECT_FLOAT_EQ(p.nodes[2].distance, 3.0f);
  EXPECT_FLOAT_EQ(p.nodes[3].distance, 7.0f);
  EXPECT_FLOAT_EQ(p.nodes[0].distance, 10.0f);
  EXPECT_FLOAT_EQ(p.nodes[1].distance, 14.0f) << "the finish node holds the lap length";

  // Without a finish node the lap is measured from node 0.
  w.world.checkpointCount = 0;
  w.world.objectCount = 0;
  delete w.world.objects[0];
  w.world.objects[0] = nullptr;
  w.RebuildGrid();  // the map squares must not keep the deleted ground
  SetupCheckpoints(&p);
  EXPECT_EQ(p.finishNode, -1);
  EXPECT_FLOAT_EQ(p.nodes[1].distance, 4.0f);
  EXPECT_FLOAT_EQ(p.nodes[0].distance, 14.0f);
}

TEST(PathCheckpoints, AnOpenPathMeasuresFromNodeZeroAndTheSquareHoldsTheOrigin) {
  PathWorld w;
  TrackPath& p = w.StraightPath(3, PATH_DRIVING);
  for (int i = 0; i < 3; ++i) p.nodes[i].centre = FixedVec{(10 + 3 * i) * M, (20 + 4 * i) * M, 0};
  EXPECT_EQ(SetupCheckpoints(&p), 14 * M);  // x 0..16, y 0..28
  EXPECT_EQ(p.nodes[0].distance, 0.0f);
  EXPECT_FLOAT_EQ(p.nodes[1].distance, 5.0f);
  EXPECT_FLOAT_EQ(p.nodes[2].distance, 10.0f);
  EXPECT_EQ(p.centre.x, 8 * M);
  EXPECT_EQ(p.centre.y, 14 * M);
  EXPECT_EQ(p.centre.z, 0);
}

TEST(PathCheckpoints, APathWithoutNodesHasRadiusZeroAndNoCheckpoints) {
  PathWorld w;
  TrackPath& p = w.StraightPath(0, PATH_DRIVING | PATH_CLOSED);
  w.world.checkpointCount = 3;
  p.centre = FixedVec{M, M, M};
  p.radius = 5;
  EXPECT_EQ(SetupCheckpoints(&p), 0);
  EXPECT_EQ(p.radius, 0);
  EXPECT_EQ(p.centre.x, 0);
  EXPECT_EQ(p.finishNode, -1);
  EXPECT_EQ(Messages.count, 0);
}
