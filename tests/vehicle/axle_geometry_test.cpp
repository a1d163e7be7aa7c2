// The axle's derived tyre values, validity codes and wheel profile.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "base/binary_file.h"
#include "base/sim_math.h"
#include "gfx/palette.h"
#include "vehicle/axle.h"
#include "vehicle/coloured_shape.h"

namespace {

// Leaves the fourth component of a Colour out of the comparison, so an expected value written with
// 0 there matches whatever the profile point holds in it.
bool SameColour(Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A coloured shape of the given points and elements, with a colour table
// of `rows` rows of two slots; entry (r, s) is (10 r + s, 100, 200).
struct ShapeFixture {
  ColouredShape shape;
  ShapeFixture(const std::vector<Point2D>& points, const std::vector<ShapeQuad>& quads, int rows = 2) {
    shape.count = static_cast<int32_t>(points.size());
    // An empty list becomes a null pointer with a count of 0 rather than a zero-length array, so
    // the tests with no points or no elements hand BuildGeometry null arrays.
    shape.points = points.empty() ? nullptr : new Point2D[points.size()];
    for (size_t i = 0; i < points.size(); ++i) shape.points[i] = points[i];
    shape.quadCount = static_cast<int32_t>(quads.size());
    shape.quads = quads.empty() ? nullptr : new ShapeQuad[quads.size()];
    for (size_t i = 0; i < quads.size(); ++i) shape.quads[i] = quads[i];
    shape.colours.Allocate(rows, 2);
    for (int r = 0; r < rows; ++r)
      for (int s = 0; s < 2; ++s) shape.colours.Entry(r, s)->colour = Colour{uint8_t(10 * r + s), 100, 200, 0};
  }
};

// Rim reference points 2 and 3 at x = -1 and +1, two more inside.
const std::vector<Point2D> kRimPoints = {{0.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 4.0f},
                                         {1.0f, 4.0f}, {0.5f, 2.0f}, {-0.5f, 3.0f}};

// A 0.2 m tyre, aspect 0.5, on a rim of radius 0.2 m and width 0.18 m.
void SetTyre(Axle* a, float rimWidth = 0.18f) {
  a->tyreWidth = 0.2f;
  a->aspectRatio = 0.5f;
  a->rimRadius = 0.2f;
  a->rimWidth = rimWidth;
  a->tyrePressure = 2.0f;
  a->tyreType = 2;
}

class AxleGeometry : public ::testing::Test {
 protected:
  // Palette is filled before each test because the expected warning colours are read from it; the
  // tests compare with its entries, not with fixed colour numbers.
  void SetUp() override { SetupPalette(); }
};

}  // namespace

// With SetTyre's numbers the sidewall is 0.2 * 0.5 = 0.1 m high, so the tyre's radius is the rim's
// 0.2 m plus 0.1 m. The other expected values build on that radius.
TEST_F(AxleGeometry, DerivedTyreValues) {
  Axle a;
  SetTyre(&a);
  a.BuildGeometry(0.05f, 0, nullptr, AXLE_DETAILED, 1);
  EXPECT_FLOAT_EQ(a.tyreRadius, 0.3f);
  EXPECT_FLOAT_EQ(a.radiusStep, 0.3f / 64.0f);
  // S is the height between bead top and shoulder, 0.296 - 0.215 = 0.081 m: the shoulder lies 4 mm
  // inside the tyre radius and the bead top 15 mm outside the rim radius. B, three tenths of S, is
  // 0.0243 m and is taken off each side of the tread, which leaves 2 * (0.1 - 0.0243) = 0.1514 m.
  const float S = 0.081f;
  const float B = 0.3f * S;
  EXPECT_NEAR(a.points[2].radius, 0.296f, 1e-6f);      // shoulder
  EXPECT_NEAR(a.points[0].radius, 0.215f, 1e-6f);      // bead top
  EXPECT_NEAR(a.points[1].radius - a.points[0].radius, B, 1e-6f);
  EXPECT_NEAR(a.treadWidth, 2.0f * (0.1f - B), 1e-6f);
  EXPECT_NEAR(a.sidewallStiffness, std::sqrt(0.2f / S) * 2.0f * 0.5f, 1e-4f);
  EXPECT_NEAR(a.sizeTerm, std::sqrt(0.3f * 0.2f) * 10000.0f, 0.1f);
  // The result is 16.16 fixed point, hence the factor 65536. 0.15 is half the tyre's width plus
  // the 0.05 passed to BuildGeometry, and 0.09 is the tyre radius squared, which gives a radius of
  // about 0.335 m.
  EXPECT_EQ(a.boundingRadius, SimRound(SimSqrt(0.15f * 0.15f + 0.09f) * 65536.0f));
  EXPECT_EQ(a.validityCode, AXLE_VALID);
  EXPECT_EQ(a.unrestrictedClass, 1);
  EXPECT_EQ(a.detailMode, AXLE_DETAILED);
  EXPECT_EQ(a.pointCount, 16);
  EXPECT_EQ(a.segmentCount, 11);
  // The tread band of tyre type 2.
  EXPECT_FLOAT_EQ(a.points[3].texture, 0.25f + 0.045f);
  EXPECT_FLOAT_EQ(a.points[15].texture, 0.25f + 0.125f);
}

TEST_F(AxleGeometry, ValidityCodesAndWarningColours) {
  struct Case {
    const char* name;
    float aspect;
    float rimWidth;
    int32_t code;
  };
  const Case cases[] = {
      {"fits", 0.5f, 0.18f, AXLE_VALID},
      {"rim at the tyre's width", 0.5f, 0.2f, AXLE_VALID},
      {"rim wider than the tyre", 0.5f, 0.25f, AXLE_RIM_TOO_WIDE},
      {"rim narrower than the tread", 0.5f, 0.1f, AXLE_RIM_TOO_NARROW},
      // No sidewall: the tread grows wider than the tyre, so the rim is
      // either wider than the tyre or narrower than the tread.
      {"shoulder below the bead, wide rim", 0.02f, 0.25f, AXLE_RIM_TOO_WIDE},
      {"shoulder below the bead, narrow rim", 0.02f, 0.18f, AXLE_RIM_TOO_NARROW},
  };
  ShapeFixture f(kRimPoints, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Axle a;
    SetTyre(&a, c.rimWidth);
    a.aspectRatio = c.aspect;
    a.BuildGeometry(0.0f, 1, &f.shape, AXLE_DETAILED, 0);
    EXPECT_EQ(a.validityCode, c.code);
    // The stiffness holds the square root of a quotient by S, and S is negative in the two aspect
    // 0.02 cases, so a plain evaluation would give NaN there. The value has to stay finite and not
    // negative even for a tyre that is reported as not fitting.
    EXPECT_TRUE(std::isfinite(a.sidewallStiffness));
    EXPECT_GE(a.sidewallStiffness, 0.0f);
    const bool valid = c.code == AXLE_VALID;
    EXPECT_TRUE(SameColour(a.points[3].colour, Palette[valid ? 22 : 9]));
    // A valid axle takes its rim colour from the shape's table, here row 1, slot 0, whose red is
    // 10. Any other code replaces it with a palette colour, so the mismatch can be seen on the
    // wheel.
    EXPECT_TRUE(SameColour(a.points[12].colour, valid ? Colour{10, 100, 200, 0} : Palette[11]));
    for (int i = 0; i < a.pointCount; ++i) {
      EXPECT_TRUE(std::isfinite(a.points[i].normalLateral)) << i;
      EXPECT_TRUE(std::isfinite(a.points[i].normalRadial)) << i;
    }
  }
}

TEST_F(AxleGeometry, ColourRowBeyondTheTableUsesItsLastRow) {
  // Three rows make 2 the last one: rows 3 and 50 must both give red 20, the same as row 2, while
  // row 0 gives 0.
  ShapeFixture f(kRimPoints, {}, 3);
  for (int row : {0, 2, 3, 50}) {
    SCOPED_TRACE(row);
    Axle a;
    SetTyre(&a);
    a.BuildGeometry(0.0f, row, &f.shape, AXLE_DETAILED, 0);
    EXPECT_EQ(a.points[10].colour.r, 10 * std::min(row, 2));
  }
}

TEST_F(AxleGeometry, SimpleModeClosesTheRimBarrelWhateverTheShape) {
  // The elements are there to be ignored in simple mode, where one segment from point 13 to point
  // 12 closes the barrel after the fixed eleven. The detailed rebuild of the same axle takes all
  // three instead, 11 + 3 = 14.
  ShapeFixture f(kRimPoints, {{{2, 4, 0, 0}}, {{4, 5, 0, 1}}, {{1, 1, 2, 2}}});
  Axle a;
  SetTyre(&a);
  a.BuildGeometry(0.0f, 0, &f.shape, AXLE_SIMPLE, 0);
  EXPECT_EQ(a.detailMode, AXLE_SIMPLE);
  EXPECT_EQ(a.pointCount, 16);
  EXPECT_EQ(a.segmentCount, 12);
  EXPECT_EQ(a.segments[11].first, 13);
  EXPECT_EQ(a.segments[11].second, 12);
  // A detailed rebuild starts the counts again.
  a.BuildGeometry(0.0f, 0, &f.shape, AXLE_DETAILED, 0);
  EXPECT_EQ(a.segmentCount, 14);
  a.BuildGeometry(0.0f, 0, &f.shape, AXLE_SIMPLE, 0);
  EXPECT_EQ(a.pointCount, 16);
}

// A pattern point is identified by its shape index together with its colour, so two elements share
// a profile point when both agree. Shape points 2 and 3 stand for the fixed points 12 and 13 in
// slot 0; in another slot they need copies, because a profile point carries a single colour. The
// five new points are 16 (4, slot 0), 17 (5, slot 0), 18 (copy of 12), 19 (4, slot 1) and 20 (copy
// of 13).
TEST_F(AxleGeometry, RimPatternMapsAndSharesItsPoints) {
  ShapeFixture f(kRimPoints, {
                                 {{2, 4, 0, 0}},  // fixed 12 to a new point
                                 {{4, 5, 0, 0}},  // shares that point, adds one
                                 {{2, 4, 1, 1}},  // a copy of 12 in slot 1's colour, a new point
                                 {{3, 4, 1, 1}},  // a further copy (of 13), shares (4, 1, 1)
                             });
  Axle a;
  SetTyre(&a);
  a.BuildGeometry(0.0f, 1, &f.shape, AXLE_DETAILED, 0);
  ASSERT_EQ(a.validityCode, AXLE_VALID);
  EXPECT_EQ(a.pointCount, 16 + 5);
  ASSERT_EQ(a.segmentCount, 11 + 4);
  const ProfileSegment* s = &a.segments[11];
  EXPECT_EQ(s[0].first, 12);
  EXPECT_EQ(s[0].second, 16);
  EXPECT_EQ(s[1].first, 16);
  EXPECT_EQ(s[1].second, 17);
  EXPECT_EQ(s[2].first, 18);
  EXPECT_EQ(s[2].second, 19);
  EXPECT_EQ(s[3].first, 20);
  EXPECT_EQ(s[3].second, 19);

  // Point 4 of the shape (0.5, 2): lateral scale hr / 1, radial scale
  // (0.2 - 0.005) / 4.
  const float hr = 0.09f;
  // Half the rim width, 0.09 m, corresponds to the reference points' x of 1, and a radius of 0.195
  // m to their y of 4. Shape point 4 at (0.5, 2) therefore lands at lateral 0.045 m and radius
  // 0.0975 m.
  EXPECT_FLOAT_EQ(a.points[16].lateral, 0.5f * hr);
  EXPECT_FLOAT_EQ(a.points[16].radius, 2.0f * 0.195f / 4.0f);
  EXPECT_EQ(a.points[16].kind, PROFILE_RIM);
  EXPECT_EQ(a.points[16].colour.r, 10);  // row 1, slot 0
  EXPECT_FLOAT_EQ(a.points[17].lateral, -0.5f * hr);
  // Copies keep the fixed point's place and take the element's colour.
  EXPECT_FLOAT_EQ(a.points[18].lateral, a.points[12].lateral);
  EXPECT_FLOAT_EQ(a.points[18].radius, a.points[12].radius);
  EXPECT_EQ(a.points[18].colour.r, 11);
  EXPECT_FLOAT_EQ(a.points[20].lateral, a.points[13].lateral);
}

// Points 2 and 3 set the scale of the pattern, so a shape without them, or with both at the same
// x, offers no width to divide by. The tyre itself fits in each case, which leaves the shape as
// the cause of the code. The fixed 16 points and 11 segments are still built.
TEST_F(AxleGeometry, UnusableRimShapesAreRefusedWithACode) {
  struct Case {
    const char* name;
    std::vector<Point2D> points;
  };
  const Case cases[] = {
      {"points 2 and 3 share x", {{0, 0}, {0, 1}, {0.5f, 4}, {0.5f, 2}, {0, 3}}},
      {"too few points", {{0, 0}, {0, 1}, {0.5f, 4}}},
      {"no points", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapeFixture f(c.points, {{{2, 4, 0, 0}}});
    Axle a;
    SetTyre(&a);
    a.BuildGeometry(0.0f, 0, &f.shape, AXLE_DETAILED, 0);
    EXPECT_EQ(a.validityCode, AXLE_RIM_SHAPE_UNUSABLE);
    EXPECT_EQ(a.pointCount, 16);
    EXPECT_EQ(a.segmentCount, 11);
    EXPECT_TRUE(SameColour(a.points[12].colour, Palette[11]));
    // The simple barrel does not use the pattern, so it is not refused.
    a.BuildGeometry(0.0f, 0, &f.shape, AXLE_SIMPLE, 0);
    EXPECT_EQ(a.validityCode, AXLE_VALID);
  }
}

TEST_F(AxleGeometry, ElementsOutsideTheShapeOrTheSlotsAreLeftOut) {
  {
    SCOPED_TRACE("ends outside the shape's points");
    // Six points allow the indices 0 to 5, so the ends 6 and -1 rule out the first two elements.
    // The third becomes segment 11, and its first end takes number 16, directly after the fixed
    // points.
    ShapeFixture f(kRimPoints, {{{2, 6, 0, 0}}, {{-1, 4, 0, 0}}, {{4, 5, 0, 0}}});
    Axle a;
    SetTyre(&a);
    a.BuildGeometry(0.0f, 0, &f.shape, AXLE_DETAILED, 0);
    EXPECT_EQ(a.segmentCount, 12);
    EXPECT_EQ(a.segments[11].first, 16);
  }
  {
    SCOPED_TRACE("more elements than the segment slots");
    // Both ends of these elements are the fixed points 12 and 13, so the segment limit is reached
    // without a single new point and is tested apart from the point limit.
    std::vector<ShapeQuad> quads(40, ShapeQuad{{2, 3, 0, 0}});
    ShapeFixture f(kRimPoints, quads);
    Axle a;
    SetTyre(&a);
    a.BuildGeometry(0.0f, 0, &f.shape, AXLE_DETAILED, 0);
    EXPECT_EQ(a.segmentCount, PROFILE_SEGMENT_SLOTS);
    EXPECT_EQ(a.pointCount, 16);
  }
  {
    SCOPED_TRACE("more new points than the point slots");
    std::vector<Point2D> points = kRimPoints;
    std::vector<ShapeQuad> quads;
    // Each element brings two points of its own, numbered after the six rim points: 6 and 7, then
    // 8 and 9, up to 44 and 45. The 40 new points go past the limit, and as each accepted element
    // uses up two, half as many segments as points are added.
    for (int i = 0; i < 20; ++i) {
      points.push_back({0.01f * i, 1.0f});
      points.push_back({0.01f * i, 2.0f});
      quads.push_back(ShapeQuad{{6 + 2 * i, 7 + 2 * i, 0, 0}});
    }
    ShapeFixture f(points, quads);
    Axle a;
    SetTyre(&a);
    a.BuildGeometry(0.0f, 0, &f.shape, AXLE_DETAILED, 0);
    EXPECT_EQ(a.pointCount, 16 + RIM_PATTERN_MAX_POINTS);
    EXPECT_EQ(a.segmentCount, 11 + RIM_PATTERN_MAX_POINTS / 2);
  }
}

TEST_F(AxleGeometry, NormalsAndCones) {
  ShapeFixture f(kRimPoints, {{{2, 4, 0, 0}}, {{4, 5, 0, 0}}});
  Axle a;
  SetTyre(&a);
  a.BuildGeometry(0.0f, 0, &f.shape, AXLE_DETAILED, 0);
  for (int i = 0; i < a.pointCount; ++i) {
    SCOPED_TRACE(i);
    const ProfilePoint& p = a.points[i];
    EXPECT_NEAR(p.normalLateral * p.normalLateral + p.normalRadial * p.normalRadial, 1.0f, 1e-5f);
    EXPECT_EQ(p.one, 1.0f);
  }
  // Compared exactly, not within a tolerance: points 14 and 15 have to carry the very same normal
  // components as 8 and 9.
  EXPECT_EQ(a.points[8].normalLateral, a.points[14].normalLateral);
  EXPECT_EQ(a.points[9].normalRadial, a.points[15].normalRadial);
  // The tread faces outward, the left sidewall leftward.
  EXPECT_GT(a.points[3].normalRadial, 0.9f);
  EXPECT_LT(a.points[8].normalLateral, -0.9f);
  for (int i = 0; i < a.segmentCount; ++i) {
    SCOPED_TRACE(i);
    const ProfileSegment& s = a.segments[i];
    const ProfilePoint& p = a.points[s.first];
    const ProfilePoint& q = a.points[s.second];
    const float dr = q.radius - p.radius;
    const float dl = q.lateral - p.lateral;
    EXPECT_NEAR(s.normalLateral * dl + s.normalRadial * dr, 0.0f, 1e-6f);  // perpendicular
    // The first nine segments hold no cone, and neither does one whose ends lie at nearly the same
    // radius, where the division by dr would blow up. Both cone values are 0 there.
    if (i < 9 || std::fabs(dr) <= 0.0001f) {
      EXPECT_EQ(s.coneCrossing, 0.0f);
      EXPECT_EQ(s.coneSlope, 0.0f);
      continue;
    }
    // The crossing is the lateral position at which the segment's line, drawn on, meets the axis
    // at radius 0. For the element from shape point 4 to 5, dl is -0.09 and dr 0.04875, so it is
    // 0.045 + 0.0975 * 0.09 / 0.04875 = 0.225 m. A lateral difference near zero is replaced by
    // 0.0001 with its sign kept, and an exact zero counts as negative, so the slope stays finite.
    float d = dl;
    if (std::fabs(d) < 0.0001f) d = d > 0.0f ? 0.0001f : -0.0001f;
    EXPECT_NEAR(s.coneCrossing, p.lateral - p.radius * d / dr, 1e-5f);
    EXPECT_NEAR(s.coneSlope, dr / std::fabs(d), std::fabs(dr / d) * 1e-5f);
  }
  // Segment 9 (12, 10) runs straight up the rim edge: a cone of slope
  // 0.02 / 0.0001 leaning inward.
  EXPECT_NEAR(a.segments[9].coneSlope, 200.0f, 0.01f);
}

TEST_F(AxleGeometry, ReadsTheDimensionsAndClearsTheHub) {
  std::string bytes;
  // Appends the float's bit pattern lowest byte first, whatever the byte order of the machine
  // running the test. The bits pass through unchanged, which is why the values read back can be
  // compared exactly.
  auto f32 = [&](float v) {
    uint32_t u = std::bit_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(u >> (8 * i));
  };
  f32(0.225f);
  f32(0.45f);
  f32(0.2286f);
  f32(0.2032f);
  f32(0.35f);
  // The length is given because the literal contains zero bytes; without it the string would end
  // after the first byte.
  bytes += std::string("\x04\x00\x00\x00", 4);
  BinaryFile f;
  f.mode = BF_MEMORY;
  f.cursor = reinterpret_cast<const uint8_t*>(bytes.data());
  f.end = f.cursor + bytes.size();
  Axle a;
  a.Read(&f);
  EXPECT_EQ(a.tyreWidth, 0.225f);
  EXPECT_EQ(a.aspectRatio, 0.45f);
  EXPECT_EQ(a.rimRadius, 0.2286f);
  EXPECT_EQ(a.rimWidth, 0.2032f);
  EXPECT_EQ(a.suspensionTop, 0.35f);
  EXPECT_EQ(a.kind, 4);
  EXPECT_EQ(a.hubMesh, nullptr);
  // Five floats and one 32-bit integer make 24 bytes. A cursor exactly at the end shows that Read
  // takes all of them and no more, so whatever follows an axle in a stream would start at the
  // right place.
  EXPECT_EQ(f.cursor, f.end);
}
