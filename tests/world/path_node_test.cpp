// The node operations: the clamped point across the road, mixing two
// nodes, and the ground probe that places the rubber slots.
#include <gtest/gtest.h>

#include <cmath>

#include "base/config.h"
#include "path_fixtures.h"

using namespace path_fixtures;

namespace {

// The outer limits lie 2 m outside the road edges. With this lateral axis a positive offset goes
// towards smaller y: offset 0.5 gives y = 20 - 0.5 = 19.5 m.
PathNode StraightNode(float roadLow, float roadHigh) {
  PathNode n;
  n.centre = FixedVec{10 * M, 20 * M, 3 * M};
  n.direction[0] = 1.0f;  // lateral axis (0, -1)
  n.roadLow = roadLow;
  n.roadHigh = roadHigh;
  n.outerLow = roadLow - 2.0f;
  n.outerHigh = roadHigh + 2.0f;
  return n;
}

}  // namespace

// The lower bound is applied first and its result is not checked against the upper one. With
// bounds 2.35 and -2.35, offset 1 is raised to 2.35 and stays there, while 3 passes the lower
// check and drops to -2.35.
TEST(PathNode, LateralPointKeepsTheOffsetInsideTheRoadLessTheMargin) {
  struct Case {
    float roadLow, roadHigh, margin, offset, expected;
  } cases[] = {
      {-5.0f, 5.0f, 1.0f, 0.5f, 0.5f},     // inside: kept
      {-5.0f, 5.0f, 1.0f, -4.0f, -3.15f},  // below roadLow + margin + 0.85
      {-5.0f, 5.0f, 1.0f, 4.0f, 3.15f},    // above roadHigh - (margin + 0.85)
      // Bounds that cross (lower 2.35, upper -2.35): the lower bound below
      // it, the upper bound for everything else.
      {-5.0f, 5.0f, 6.5f, 1.0f, 2.35f},
      {-5.0f, 5.0f, 6.5f, 3.0f, -2.35f},
      {-5.0f, 5.0f, 6.5f, -3.0f, 2.35f},
  };
  for (const Case& c : cases) {
    PathNode n = StraightNode(c.roadLow, c.roadHigh);
    FixedVec p = n.LateralPoint(c.margin, c.offset);
    // The call also stores the clamped offset in the node, besides returning the point.
    EXPECT_NEAR(n.IdealX, c.expected, 1e-5f) << c.margin << " " << c.offset;
    EXPECT_EQ(p.x, 10 * M);
    EXPECT_NEAR(p.y, 20 * M - c.expected * M, 1.0) << "moved along (direction y, -direction x)";
    EXPECT_EQ(p.z, 3 * M);
  }
}

TEST(PathNode, InterpolateMixesTheGeometryAndStartsAFreshNode) {
  PathNode a = StraightNode(-4.0f, 4.0f);
  PathNode b = StraightNode(-2.0f, 8.0f);
  b.centre = FixedVec{11 * M, 21 * M + 2, 5 * M};
  b.direction[0] = 0.0f;
  b.direction[1] = 1.0f;
  a.surfaceKind = 4;
  a.value = 7;
  a.IdealX = 1.0f;
  b.IdealX = 3.0f;
  a.camera = 2;
  a.distance = 100.0f;
  a.slots[1].rubber = 0.7f;
  a.visibilityChanges[0].entries = new ObjectIdEntry[1]{{3, 255, 0}};
  a.visibilityChanges[0].count = 1;
  PathNode out;
  // A leftover value, so that the zero expected below shows the output node was reset.
  out.distance = 55.0f;
  PathNode::Interpolate(a, b, 0.5f, &out);
  EXPECT_EQ(out.centre.x, 10 * M + M / 2);
  EXPECT_EQ(out.centre.y, 20 * M + M / 2 + 1);
  EXPECT_EQ(out.centre.z, 4 * M);
  // Halfway between (1, 0) and (0, 1) is (0.5, 0.5), only 0.707 long; the result is scaled back to
  // unit length.
  EXPECT_NEAR(out.direction[0], 0.70710678f, 1e-6f);
  EXPECT_NEAR(out.direction[1], 0.70710678f, 1e-6f);
  EXPECT_FLOAT_EQ(out.roadLow, -3.0f);
  EXPECT_FLOAT_EQ(out.roadHigh, 6.0f);
  EXPECT_FLOAT_EQ(out.outerLow, -5.0f);
  EXPECT_FLOAT_EQ(out.outerHigh, 8.0f);
  EXPECT_FLOAT_EQ(out.IdealX, 2.0f);
  EXPECT_EQ(out.surfaceKind, 4);
  EXPECT_EQ(out.value, 0);
  EXPECT_EQ(out.camera, -1);
  EXPECT_EQ(out.distance, 0.0f);
  // The entries belong to the first node; the new one starts with an empty list instead of sharing
  // them.
  EXPECT_EQ(out.visibilityChanges[0].count, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(out.slots[k].lateral, static_cast<float>(k - 1));
    EXPECT_EQ(out.slots[k].rubber, 0.0f);
  }
}

TEST(PathNode, ProbeGroundPlacesTheSlotsOnTheGroundAndShadesTheRubber) {
  PathWorld w;
  CfgRubberDark = 0.8f;
  TrackPath& p = w.StraightPath(1, PATH_DRIVING, 1.0f, 0.5f);
  // Road under y > -1 (the middle and left slot), grass of kind 2 beyond.
  w.AddGround(-10.0f, 10.0f, 0, 2, -1.0f, 20.0f);
  w.AddGround(-10.0f, 10.0f, 2, 0, -20.0f, -1.0f);
  PathNode& n = p.nodes[0];
  // All three slots get rubber, so a zero shade over grass comes from the ground and not from
  // missing rubber.
  for (PathSlot& s : n.slots) s.rubber = 0.5f;
  n.slots[0].lateral = -1.5f;  // y = +1.5, on the road
  n.slots[2].lateral = 1.5f;   // y = -1.5, on the grass
  // Neither 0 nor 1, so the check below shows that the probe wrote the flag.
  int onRoad = -1;
  // The result is the checkpoint index of the road patch under the middle slot; the grass patch
  // has index 0.
  EXPECT_EQ(ProbePathNodeGround(&n, &onRoad), 2);
  EXPECT_EQ(onRoad, 1);
  EXPECT_EQ(n.surfaceKind, 0);
  // The slots are 3 m apart: the rubber shows at 2 / 3 strength.
  uint32_t shade = static_cast<uint32_t>(std::lround(0.5 * 2.0 / 3.0 * 0.8 * 255.0)) << 24;
  // 0.5 x 2/3 x 0.8 x 255 = 68, which is 0x44 in the top byte.
  EXPECT_EQ(n.slots[0].shade, shade);
  EXPECT_EQ(n.slots[1].shade, shade);
  EXPECT_EQ(n.slots[2].shade, 0u) << "no rubber over grass";
  // 65536 / 32 = 2048 above ground at height 0; the node's own height of 0.5 m no longer counts.
  for (const PathSlot& s : n.slots) EXPECT_EQ(s.position.z, 2048) << "1/32 m above the ground";
  EXPECT_EQ(n.slots[0].position.y, M * 3 / 2);
  EXPECT_EQ(n.slots[2].position.y, -M * 3 / 2);
}

TEST(PathNode, ProbeGroundOverOffRoadKindsClearsTheShadeAndTheOnRoadFlag) {
  struct Case {
    int kind;
    bool offRoad;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, false}, {5, true}};
  for (const Case& c : cases) {
    // A new world for each case, since AddGround appends and earlier patches would still lie under
    // the node.
    PathWorld w;
    CfgRubberDark = 1.0f;
    TrackPath& p = w.StraightPath(1, PATH_DRIVING);
    w.AddGround(-10.0f, 10.0f, c.kind);
    PathNode& n = p.nodes[0];
    for (PathSlot& s : n.slots) s.rubber = 1.0f;
    int onRoad = -1;
    EXPECT_EQ(ProbePathNodeGround(&n, &onRoad), 0);
    EXPECT_EQ(onRoad, c.offRoad ? 0 : 1) << c.kind;
    EXPECT_EQ(n.surfaceKind, c.kind);
    // The slots keep their default places at -1 and 1, 2 m apart, so the rubber is not weakened
    // and full rubber gives 255.
    for (const PathSlot& s : n.slots) EXPECT_EQ(s.shade, c.offRoad ? 0u : 0xFF000000u) << c.kind;
  }
}

TEST(PathNode, ProbeGroundWithNothingBelowKeepsTheNodeHeight) {
  PathWorld w;
  TrackPath& p = w.StraightPath(1, PATH_DRIVING, 1.0f, 3.0f);
  PathNode& n = p.nodes[0];
  n.surfaceKind = 4;
  int onRoad = -1;
  EXPECT_EQ(ProbePathNodeGround(&n, &onRoad), 0);
  EXPECT_EQ(onRoad, 1);
  // With no hit the kind becomes 0, which counts as on the road, instead of keeping the 4 set
  // above.
  EXPECT_EQ(n.surfaceKind, 0);
  // Without a hit the slots get no 1/32 m lift either.
  for (const PathSlot& s : n.slots) EXPECT_EQ(s.position.z, 3 * M);
}
