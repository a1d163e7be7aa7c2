// The racing line on the sample track: curves that stay on the road, a
// segment across the end of the node list, the optimiser that never makes
// the estimated lap slower, and speed profiles that stay numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ai_race_rig.h"
#include "world/curve_segment.h"
#include "world/path_knowledge.h"
#include "world/racing_line.h"
#include "world/track_path.h"

namespace {

// Clearance kept on each side of the line. Curve building, SetupData and the wall margins all take
// this one value, and the expected road limits below are computed from it.
constexpr float HALF_WIDTH = 0.9f;  // m

class RacingLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.LoadTrack());
    path = rig.world.drivingPath;
    k.Allocate(path);
    // The order matters: the curves have to exist before the line and its directions are copied,
    // and SetupData and the speeds work on that copied line.
    BuildCurves(path, &k, HALF_WIDTH, 0, 0, 4);
    k.CopyIdealX(path);
    k.CopyDirections(path);
    ASSERT_EQ(k.SetupData(path, HALF_WIDTH, 0, 0), 1);
    k.InitialSpeeds(path, 0.0f, 4, 9.0f, 150.0f);
    k.MarkWallMargins(path, HALF_WIDTH);
  }
  AiRaceRig rig;
  TrackPath* path = nullptr;
  PathInfo k;
};

TEST_F(RacingLine, TheSampleTracksBendsAndStraightsGiveCurvesThatStayOnTheRoad) {
  EXPECT_FALSE(rig.MessageSeen("Never started a curve"));
  ASSERT_GE(k.curveCount, 4) << "every bend begins and ends a curve";
  for (int c = 0; c < k.curveCount; ++c) {
    EXPECT_EQ(k.curves[c].FindExcess(path), -1) << c;
    EXPECT_EQ(k.curves[c].IsMonotone(path), 1) << c;
    // The modulo closes the lap: the last curve has to end where curve 0 starts.
    EXPECT_EQ(k.curves[c].end, k.curves[(c + 1) % k.curveCount].start) << "curves share their ends";
  }
  float widest = 0.0f;
  for (int i = 0; i < path->nodeCount; ++i) {
    const PathNode& n = path->nodes[i];
    EXPECT_GE(k.nodes[i].IdealX, n.roadLow + HALF_WIDTH + LINE_CHECK_MARGIN) << i;
    EXPECT_LE(k.nodes[i].IdealX, n.roadHigh - HALF_WIDTH - LINE_CHECK_MARGIN) << i;
    widest = std::max(widest, std::fabs(k.nodes[i].IdealX));
    // Written as comparisons inside EXPECT_TRUE so that a NaN fails too, since it compares false
    // with both limits.
    EXPECT_TRUE(k.nodes[i].leftGain >= AI_LOW_GAIN && k.nodes[i].leftGain <= AI_HIGH_GAIN) << i;
    EXPECT_TRUE(k.nodes[i].speed > 0.0f && k.nodes[i].speed <= AI_NO_SPEED_LIMIT) << i;
  }
  // A line lying flat on the centre could pass the road limits above, so some node has to move
  // away from it.
  EXPECT_GT(widest, 0.5f) << "the line leaves the centre line somewhere";
}

TEST_F(RacingLine, ASegmentAcrossTheEndOfTheNodeListWritesItsIntermediateNodes) {
  const int n = path->nodeCount;
  RacingCurve c;
  // Four steps: n-3 to n-2, n-1, 0 and 1, which leaves three nodes in between.
  c.Setup(path, nullptr, n - 3, 1, 0);
  EXPECT_EQ(c.StepCount(path), 4);
  for (int i : {n - 2, n - 1, 0}) path->nodes[i].IdealX = 99.0f;
  // Node 2 lies just past the segment's end at node 1, so its marker reveals a write that runs too
  // far.
  path->nodes[2].IdealX = 99.0f;
  c.SetIdealX(path);
  for (int i : {n - 2, n - 1, 0}) EXPECT_LT(std::fabs(path->nodes[i].IdealX), 6.0f) << i;
  EXPECT_EQ(path->nodes[2].IdealX, 99.0f) << "the end node is not intermediate";
  // An end point outside the clamping range is moved inside and written back.
  path->nodes[5].IdealX = 50.0f;
  c.Setup(path, nullptr, 5, 9, 1);
  EXPECT_FLOAT_EQ(path->nodes[5].IdealX, path->nodes[5].roadHigh - HALF_WIDTH - LINE_END_MARGIN);
}

TEST_F(RacingLine, TheOptimiserKeepsOnlyFasterLinesAndDrawsOneRandomMovePerCurve) {
  // The baseline uses the same speed arguments as every later pass; otherwise the lap estimates
  // could not be compared.
  k.ComputeSpeeds(path, 4, 150.0f, 9.0f, 0.0004f);
  float before = LapTimeEstimate(path, &k);
  for (int pass = 0; pass < 20; ++pass) {
    const int32_t seed = SimRandomSeed;
    AIOPT(path, &k, HALF_WIDTH, 0, 0, 4, 150.0f, 9.0f, 0.0004f);
    int32_t expected = seed;
    // One generator step per curve, whether or not its move is kept: a seed of 7 gives 36, then
    // 181.
    for (int c = 0; c < k.curveCount; ++c) expected = (expected * 5 + 1) & 0xFFFF;
    EXPECT_EQ(SimRandomSeed, expected);
    k.CopyIdealX(path);
    ASSERT_EQ(k.SetupData(path, HALF_WIDTH, 0, 0), 1);
    k.ComputeSpeeds(path, 4, 150.0f, 9.0f, 0.0004f);
    const float after = LapTimeEstimate(path, &k);
    // Each pass is measured against the one before, so the rounding allowance could add up to 0.02
    // over 20 passes.
    EXPECT_LE(after, before + 1e-3f) << pass;
    before = after;
  }
  EXPECT_FALSE(rig.MessageSeen("BUG")) << "no move left an invalid line";
}

TEST_F(RacingLine, CamberAgainstTheTurnBeyondTheGripLeavesNoNumberlessSpeed) {
  for (int i = 0; i < k.count; ++i) {
    // The camber takes the sign opposite to the curvature: -0.02 gives +5, while a straight counts
    // as positive and gives -5.
    k.nodes[i].camber = -std::copysign(5.0f, k.nodes[i].curvature == 0.0f ? 1.0f : k.nodes[i].curvature);
    k.nodes[i].grip = 1.0f;
  }
  k.ComputeSpeeds(path, 4, 150.0f, 9.0f, 0.0004f);
  k.MarkWallMargins(path, HALF_WIDTH);
  for (int i = 0; i < k.count; ++i) {
    // Zero is accepted here, unlike on the unmodified track, because a bend may have no grip left.
    EXPECT_TRUE(std::isfinite(k.nodes[i].speed) && k.nodes[i].speed >= 0.0f) << i;
    EXPECT_TRUE(std::isfinite(k.nodes[i].leftGain)) << i;
  }
}

}  // namespace
