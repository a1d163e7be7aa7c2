// The places of a start grid along its straight or curved line.
#include <gtest/gtest.h>
#include "base/sim_math.h"

#include <cmath>
#include <memory>

#include "world/start_grid_object_record.h"

namespace {

constexpr int32_t M = 65536;

struct Place {
  double x, y;  // metres
  float heading;
};

Place PlaceOf(const StartGrid& g, int k) {
  FixedVec p{1, 2, 3};
  float h = 99.0f;
  g.GetPlace(k, &p, &h);
  EXPECT_EQ(p.z, 0);
  return {p.x / 65536.0, p.y / 65536.0, h};
}

std::unique_ptr<StartGrid> Grid(double x, double y, float heading, int columns, int rows) {
  FixedVec front = {static_cast<Fixed>(x * M), static_cast<Fixed>(y * M), 0};
  auto g = std::make_unique<StartGrid>(&front);
  g->heading = heading;
  g->columns = static_cast<uint8_t>(columns);
  g->rows = static_cast<uint8_t>(rows);
  return g;
}

}  // namespace

TEST(StartGrid, StraightGridPlacesAcrossAndBehindTheFront) {
  const float west = kPi / 2;  // forward (-1, 0); the lateral axis (0, 1)
  const struct {
    const char* what;
    float heading;
    int columns, flags, k;
    double x, y;
  } cases[] = {
      {"pole, left of the line", 0.0f, 2, 0, 0, -5, 100},
      {"second, right and 8 m back", 0.0f, 2, 0, 1, 5, 92},
      {"mirrored pole on the right", 0.0f, 2, GF_MIRROR, 0, 5, 100},
      {"mirrored second on the left", 0.0f, 2, GF_MIRROR, 1, -5, 92},
      {"third: second row", 0.0f, 2, 0, 2, -5, 84},
      {"row 7 is 112 m back", 0.0f, 2, 0, 14, -5, -12},
      {"beyond the grid's back end", 0.0f, 2, 0, 16, -5, -28},
      {"one column keeps the line", 0.0f, 1, 0, 3, 0, 52},
      {"three columns: middle", 0.0f, 3, 0, 1, 0, 92},
      {"facing west: pole", west, 2, 0, 0, 0, 95},
      {"facing west: row 7", west, 2, 0, 14, 112, 95},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto owner = Grid(0, 100, c.heading, c.columns, 8);
    StartGrid& g = *owner;
    g.flags = c.flags;
    g.ComputeBounds();
    const Place p = PlaceOf(g, c.k);
    EXPECT_NEAR(p.x, c.x, 0.01);
    EXPECT_NEAR(p.y, c.y, 0.01);
    EXPECT_NEAR(p.heading, c.heading, 1e-3f);
  }
}

TEST(StartGrid, TheBoundsComputeTheStraightLineBehindTheFront) {
  auto owner = Grid(10, 20, 0.0f, 2, 8);
  StartGrid& g = *owner;
  g.ComputeBounds();
  EXPECT_EQ(g.radius, 0);
  EXPECT_EQ(g.centre.x, 10 * M);
  EXPECT_EQ(g.endX, 10 * M);
  EXPECT_EQ(g.endY, (20 - 128) * M);
  EXPECT_EQ(g.endHeading, 0.0f);
  // The line runs from the back end (t = 0) to the front (t = 1).
  EXPECT_EQ(g.lineY[3], g.endY);
  EXPECT_EQ(g.lineY[0] + g.lineY[1] + g.lineY[2] + g.lineY[3], g.y);
  EXPECT_EQ(g.lineX[0] + g.lineX[1] + g.lineX[2] + g.lineX[3], g.x);
}

TEST(StartGrid, ACurvedGridFollowsItsLineFromTheBackEndToTheFront) {
  // Front at the origin facing +y; the back end 20 m left and 40 m back,
  // facing more to the right than the chord.
  auto owner = Grid(0, 0, 0.0f, 1, 2);
  StartGrid& g = *owner;
  g.flags = GF_CURVED;
  g.endX = -20 * M;
  g.endY = -40 * M;
  g.endHeading = -0.8f;
  const float length = std::sqrt(20.0f * 20.0f + 40.0f * 40.0f);
  g.rowSpacing = length;
  g.stagger = 0.0f;
  g.ComputeBounds();
  EXPECT_EQ(g.endX, -20 * M);  // the record's end is kept
  const Place front = PlaceOf(g, 0), back = PlaceOf(g, 1);
  EXPECT_NEAR(front.x, 0.0, 0.01);
  EXPECT_NEAR(front.y, 0.0, 0.01);
  EXPECT_NEAR(front.heading, 0.0f, 1e-3f);
  EXPECT_NEAR(back.x, -20.0, 0.01);
  EXPECT_NEAR(back.y, -40.0, 0.01);
  EXPECT_NEAR(back.heading, -0.8f, 1e-3f);
  // Halfway the heading lies between the two ends and the place is off the
  // straight chord (the line bends).
  g.rowSpacing = length / 2;
  const Place mid = PlaceOf(g, 1);
  EXPECT_LT(mid.heading, 0.0f);
  EXPECT_GT(mid.heading, -0.8f);
  EXPECT_GT(std::fabs(mid.x - (-10.0)), 0.5);
}

TEST(StartGrid, AGridOfNoLengthPutsEveryPlaceAtTheFront) {
  for (int rows : {0, 8}) {
    auto owner = Grid(3, 4, 0.5f, 1, rows);
    StartGrid& g = *owner;
    if (rows) g.rowSpacing = 0.0f;
    g.stagger = 0.0f;
    g.ComputeBounds();
    const Place p = PlaceOf(g, 5);
    EXPECT_NEAR(p.x, 3.0, 0.01) << rows;
    EXPECT_NEAR(p.y, 4.0, 0.01) << rows;
    EXPECT_FLOAT_EQ(p.heading, 0.5f) << rows;
  }
}
