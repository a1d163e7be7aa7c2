// Cross-sections: their points seen from either side, the pull of the
// marked end points, linked sections and world positions.
#include <gtest/gtest.h>

#include "surface_fixtures.h"

using namespace surface_fixtures;

namespace {

struct ChainWorld : ::testing::Test {
  World world;
  void SetUp() override {
    BuildTrigTables();
    CurrentWorld = &world;
  }
  void TearDown() override { CurrentWorld = nullptr; }
};

}  // namespace

TEST_F(ChainWorld, FromTheBackThePointsRunReversedWithOffsetsAndSlopesNegated) {
  ChainObject* c = AddSection(&world, 0, 0, 0.5f, {{-4, 1, 1}, {1, 2, 0}, {3, 3, 7}});
  c->points[0].slope = 0.25f;
  c->points[0].angle = 0.1f;
  EXPECT_EQ(c->GetPointAcross(1, 0), -4 * M);
  EXPECT_EQ(c->GetPointAcross(0, 0), -3 * M);
  EXPECT_EQ(c->GetPointAcross(0, 2), 4 * M);
  EXPECT_EQ(c->GetPointHeight(0, 2), 1 * M);
  EXPECT_EQ(c->GetPointId(0, 0), 7);
  EXPECT_FLOAT_EQ(c->GetPointSlope(0, 2), -0.25f);
  EXPECT_FLOAT_EQ(c->GetPointAngle(0, 2), 0.1f);
  EXPECT_FLOAT_EQ(c->GetSideHeading(1), 0.5f);
  EXPECT_FLOAT_EQ(c->GetSideHeading(0), 0.5f + 3.14159265f);
  // An index outside the points answers 0 rather than reading past them.
  EXPECT_EQ(c->GetPointAcross(1, 3), 0);
  EXPECT_EQ(c->GetPointAcross(0, -1), 0);
}

TEST_F(ChainWorld, MarkedPointsArePulledToTheSectionsExtremes) {
  ChainObject* c = AddSection(&world, 0, 0, 0.0f, {{-6, 0, 0}, {-2, 0, 1}, {2, 0, 2}, {6, 0, 0}, {7, 0, 0}});
  c->ComputeBounds();
  EXPECT_EQ(c->points[1].across, -6 * M);
  EXPECT_EQ(c->points[2].across, 7 * M);
  EXPECT_EQ(c->points[0].across, -6 * M);
  EXPECT_EQ(c->radius, 0);
  EXPECT_EQ(c->minX, c->x);
}

TEST_F(ChainWorld, WorldPositionTurnsTheStoredOffsetByTheHeading) {
  // Heading pi/2: the lateral axis points along +y.
  ChainObject* c = AddSection(&world, 10, 20, 3.14159265f / 2, {{-3, 1, 0}, {4, 2, 0}});
  FixedVec p;
  // The heading turns in 1/65536 of a turn, truncated: 0.4 mm off at 4 m.
  ASSERT_EQ(c->GetPointWorldPosition(1, 1, &p), 1);
  EXPECT_NEAR(p.x, 10 * M, 32);
  EXPECT_NEAR(p.y, 24 * M, 32);
  EXPECT_EQ(p.z, 2 * M);
  // From the back point 1 is stored point 0, at its stored offset.
  ASSERT_EQ(c->GetPointWorldPosition(0, 1, &p), 1);
  EXPECT_NEAR(p.y, 17 * M, 32);
  EXPECT_EQ(c->GetPointWorldPosition(1, 2, &p), 0);
}

TEST_F(ChainWorld, LinkedSectionTakesTheLinkPointsOfBothSections) {
  // Two link sections side by side, each with two points of its link id.
  AddSection(&world, 0, 0, 0.0f, {{-1, 0.5f, 5}, {0, 0, 0}, {1, 0.7f, 5}});
  AddSection(&world, 0, 20, 0.0f, {{-1, 1.5f, 6}, {1, 1.7f, 6}});
  FixedVec mid = {0, 0, 0};
  ChainObject* link = new ChainObject(&mid);
  link->flags = CF_LINKED;
  link->linkObject[0] = 0, link->linkId[0] = 5;
  link->linkObject[1] = 1, link->linkId[1] = 6;
  link->pointCount = 4;
  link->points = new SectionPoint[4];
  link->worldPoints = new FixedVec[4]();
  world.objects[world.objectCount++] = link;
  link->ComputeBounds();
  // Ends: (1, 0) and (1, 20); midpoint (1, 10); half the distance 10 m.
  EXPECT_EQ(link->x, 1 * M);
  EXPECT_EQ(link->y, 10 * M);
  EXPECT_NEAR(link->heading, 3.14159265f / 2, 1e-6f);
  const Fixed across[4] = {-10 * M, -10 * M, 10 * M, 10 * M};
  const Fixed height[4] = {static_cast<Fixed>(0.5f * M), static_cast<Fixed>(0.7f * M),
                           static_cast<Fixed>(1.5f * M), static_cast<Fixed>(1.7f * M)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(link->points[i].across, across[i]) << i;
    EXPECT_EQ(link->points[i].height, height[i]) << i;
  }
  // Its world points are the link points themselves, in order.
  FixedVec p;
  ASSERT_EQ(link->GetPointWorldPosition(1, 2, &p), 1);
  EXPECT_EQ(p.x, -1 * M);
  EXPECT_EQ(p.y, 20 * M);
  EXPECT_EQ(p.z, height[2]);
  // Seen from the back, point 0 is the last link point.
  ASSERT_EQ(link->GetPointWorldPosition(0, 0, &p), 1);
  EXPECT_EQ(p.x, 1 * M);
  EXPECT_EQ(p.y, 20 * M);
}

TEST_F(ChainWorld, LinkedSectionWithMoreMatchesThanPointsStaysInsideItsPoints) {
  AddSection(&world, 0, 0, 0.0f, {{-1, 0, 5}, {1, 0, 5}, {2, 0, 5}});
  AddSection(&world, 0, 20, 0.0f, {{-1, 0, 6}, {1, 0, 6}});
  FixedVec mid = {0, 0, 0};
  ChainObject* link = new ChainObject(&mid);
  link->flags = CF_LINKED;
  link->linkObject[0] = 0, link->linkId[0] = 5;
  link->linkObject[1] = 1, link->linkId[1] = 6;
  link->pointCount = 2;
  link->points = new SectionPoint[2];
  link->worldPoints = new FixedVec[2]();
  world.objects[world.objectCount++] = link;
  link->ComputeBounds();
  EXPECT_EQ(link->points[0].across, link->points[1].across);
  // A point past the matches is not written.
  FixedVec p = {123, 456, 789};
  EXPECT_EQ(link->GetPointWorldPosition(1, 5, &p), 0);
  EXPECT_EQ(p.x, 123);
}

TEST_F(ChainWorld, TrianglesGiveTheSphereOfTheirPoints) {
  ChainObject* c = AddSection(&world, 10, 0, 0.0f, {{-3, 0, 0}, {3, 0, 0}, {3, 8, 0}, {40, 0, 0}});
  c->triangleCount = 1;
  c->triangles = new SectionTriangle[1];
  c->triangles[0].points[0] = 0, c->triangles[0].points[1] = 1, c->triangles[0].points[2] = 2;
  c->ComputeBounds();
  EXPECT_EQ(c->radius, 5 * M);  // half of (6, 8)
  EXPECT_NEAR(c->centre.x, 10 * M, 2);
  EXPECT_NEAR(c->centre.z, 4 * M, 2);
}
