// The build of a surface between its cross-sections: reference edge,
// across vectors, curve cubics, levels of detail and bounds.
#include <gtest/gtest.h>

#include "ui/message_list.h"
#include "support/temp_folder.h"
#include "surface_fixtures.h"
#include "world_fixtures.h"

using namespace surface_fixtures;

TEST(SurfaceBuild, StraightSurfaceBetweenEqualSectionsIsFlatAndLinear) {
  StraightRoad road;
  SurfaceObject* s = road.surface;
  EXPECT_EQ(s->x, 0);
  EXPECT_EQ(s->y, 5 * M);
  EXPECT_EQ(s->length, 10 * M);
  // Both outer edges are 10 m long; on a tie the max edge is the reference.
  EXPECT_EQ(s->startPoint.x, 5 * M);
  EXPECT_EQ(s->startPoint.y, 0);
  EXPECT_EQ(s->endPoint.y, 10 * M);
  EXPECT_EQ(s->startAcross.x, 10 * M);
  EXPECT_EQ(s->endAcross.x, 10 * M);
  // Curves on marked points become edge curves; all run straight.
  const uint16_t kinds[3] = {2, 1, 2};
  const Fixed across[3] = {-M, -M / 2, 0};
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(s->curves[c].kind, kinds[c]);
    EXPECT_EQ(s->curves[c].pinched, 0);
    EXPECT_EQ(s->curves[c].across[0], 0);
    EXPECT_EQ(s->curves[c].across[1], 0);
    EXPECT_EQ(s->curves[c].across[2], 0);
    EXPECT_EQ(s->curves[c].across[3], across[c]);
    for (Fixed h : s->curves[c].height) EXPECT_EQ(h, 0);
  }
  // Two rings of 5 m: levels 0 and the last; bounds over the rings.
  EXPECT_EQ(s->lodCount, 2);
  EXPECT_EQ(s->lods[0].rings, 2);
  EXPECT_EQ(s->lods[0].distance, 100 * M);
  EXPECT_EQ(s->lods[1].rings, 1);
  EXPECT_EQ(s->lods[1].distance, 4096 * M);
  EXPECT_NEAR(s->minX, -5 * M, 8);
  EXPECT_NEAR(s->maxX, 5 * M, 8);
  EXPECT_EQ(s->minY, 0);
  EXPECT_EQ(s->maxY, 10 * M);
  EXPECT_EQ(s->centre.y, 5 * M);
  EXPECT_NEAR(s->radius, 7.0710678 * M, 2);  // the corners, sqrt(50) m from the centre
}

TEST(SurfaceBuild, WithoutEdgeCurvesOnItsEdgesASurfaceReachesAMetreFurther) {
  StraightRoad road;
  SurfaceObject* s = road.surface;
  s->curves[0].kind = s->curves[2].kind = 0;
  s->curves[1].kind = 1;
  road.surface->ComputeBounds();
  EXPECT_EQ(s->startAcross.x, 12 * M);
  EXPECT_EQ(s->startPoint.x, 6 * M);
  // The build made the curves on marked points edge curves: the next build
  // finds them on the edges again.
  road.surface->ComputeBounds();
  EXPECT_EQ(s->startAcross.x, 10 * M);
}

TEST(SurfaceBuild, LongSurfaceGetsAMiddleLevelOfHalfTheRings) {
  StraightRoad road;
  road.surface->segmentLength = 2.0f;
  road.surface->lodDistance = 60.0f;
  road.surface->ComputeBounds();
  ASSERT_EQ(road.surface->lodCount, 3);
  EXPECT_EQ(road.surface->lods[0].rings, 5);
  EXPECT_EQ(road.surface->lods[1].rings, 2);
  EXPECT_EQ(road.surface->lods[1].distance, 120 * M);
  EXPECT_EQ(road.surface->lods[1].marks[0], 0);
  EXPECT_EQ(road.surface->lods[0].marks[0], 1);
}

TEST(SurfaceBuild, SlopedSectionsGiveAHermiteHeightThroughTheEnds) {
  // Section 1 is 2 m higher; the middle curve (kind 1) follows the slopes
  // of its points, the edge curves run straight.
  StraightRoad road(2.0f);
  SurfaceObject* s = road.surface;
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(s->HeightAt(c, 0), 0) << c;
    EXPECT_EQ(s->HeightAt(c, M), 2 * M) << c;
  }
  EXPECT_EQ(s->HeightAt(0, M / 2), M);
  // Zero slopes at both ends: the middle curve is the smooth step, 1 m at
  // half way and flatter than the line near the start.
  EXPECT_NEAR(s->HeightAt(1, M / 2), M, 2);
  EXPECT_LT(s->HeightAt(1, M / 4), M / 2);
  EXPECT_EQ(s->maxZ, 2 * M);
}

TEST(SurfaceBuild, CopiedSectionTakesTheFirstSectionsShapeWithinItsOwnPoints) {
  World world;
  BuildTrigTables();
  CurrentWorld = &world;
  AddSection(&world, 0, 0, 0.2f, {{-4, 1, 1}, {0, 1, 0}, {4, 1, 2}});
  ChainObject* second = AddSection(&world, 0, 10, 0.0f, {{-1, 0, 0}, {1, 0, 0}});
  SurfaceObject* s = AddSurface(&world, 0, 1, 2, {{0, 1, 0, 1}});
  s->flags |= SF_COPY_SECTION;
  world.ComputeObjectBounds(1);
  EXPECT_FLOAT_EQ(second->heading, 0.2f);
  EXPECT_EQ(second->points[0].across, -4 * M);
  EXPECT_EQ(second->points[1].across, 0);
  EXPECT_EQ(second->points[1].height, M);
  CurrentWorld = nullptr;
}

TEST(SurfaceBuild, SurfaceWithoutCurvesHasThePositionAsItsBounds) {
  World world;
  BuildTrigTables();
  CurrentWorld = &world;
  AddSection(&world, 0, 0, 0.0f, {{-1, 0, 0}});
  AddSection(&world, 0, 10, 0.0f, {{-1, 0, 0}});
  SurfaceObject* s = AddSurface(&world, 0, 1, 0, {});
  world.ComputeObjectBounds(1);
  EXPECT_EQ(s->minY, 5 * M);
  EXPECT_EQ(s->maxY, 5 * M);
  EXPECT_EQ(s->radius, 0);
  EXPECT_EQ(s->maxZ, 0);
  CurrentWorld = nullptr;
}

TEST(SurfaceBuild, PinchedCurveMeetsAtOnePointOfBothSections) {
  World world;
  BuildTrigTables();
  CurrentWorld = &world;
  // Both sections share the point at (0, 0): a triangle of road.
  AddSection(&world, 0, 0, 0.0f, {{0, 0, 1}, {6, 0, 2}});
  AddSection(&world, 0, 0, 3.14159265f / 2, {{-6, 0, 1}, {0, 0, 2}});
  SurfaceObject* s = AddSurface(&world, 0, 1, 2, {{0, 1, 0, 1}});
  s->curves[0].to = 0;  // seen from section 1's back: its stored point 1, (0, 0)
  s->curves[1].to = 1;  // its stored point 0, (0, -6)
  world.ComputeObjectBounds(1);
  EXPECT_EQ(s->curves[0].pinched, 1);
  EXPECT_EQ(s->curves[1].pinched, 0);
  CurrentWorld = nullptr;
}

TEST(SurfaceBuild, AWorldFileWithASurfaceOfMoreThanSixtyFourCurvesIsRefused) {
  using namespace world_fixtures;
  TempFolder t;
  {
    World w;
    BuildSmallWorld(&w);
    SurfaceObject* s = static_cast<SurfaceObject*>(w.objects[2]);
    delete[] s->curves;
    s->curveCount = 65;
    s->curves = new SurfaceCurve[65];
    ASSERT_TRUE(WriteWorld(&w, true));
  }
  ClearMessages();
  World* w = new World;
  EXPECT_NE(LoadToEnd(w), 1);
  EXPECT_EQ(w->loadFailed, 1);
  ASSERT_GE(Messages.count, 2);
  EXPECT_STREQ(Messages.visible[Messages.count - 2].text, "NumCurves > MAX_V - physics may crash");
  EXPECT_EQ(LastMessageLine().rfind("Damaged track file", 0), 0u) << LastMessageLine();
  delete w;
}
