// The two tyre curves, their lookup, and the grip and surface tables.
#include <gtest/gtest.h>

#include "vehicle/grip_table.h"
#include "vehicle/surface_table.h"
#include "vehicle/tyre_curves.h"

namespace {

class TyreCurvesTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildTyreCurves(); }
};

TEST_F(TyreCurvesTest, ShapeValuesOfBothCurves) {
  const TyreCurve& a = TyreCurves[TYRE_CURVE_A];
  const TyreCurve& b = TyreCurves[TYRE_CURVE_B];
  EXPECT_FLOAT_EQ(a.knee, 1.25f);
  EXPECT_FLOAT_EQ(a.end, 2.5f);
  EXPECT_FLOAT_EQ(a.stiffnessTerm, 2.5f);
  EXPECT_FLOAT_EQ(a.step, 2.5f / 64.0f);
  EXPECT_NEAR(b.knee, 2.33333f, 1e-5f);
  EXPECT_NEAR(b.end, 4.66667f, 1e-5f);
  EXPECT_NEAR(b.stiffnessTerm, 3.5f, 1e-5f);

  struct Case {
    int curve;
    float x;
    float value;
  } cases[] = {
      {TYRE_CURVE_A, 0.0f, 0.0f},    {TYRE_CURVE_A, 1.25f, 1.0f}, {TYRE_CURVE_A, 2.5f, 0.8f},
      {TYRE_CURVE_A, 10.0f, 0.8f},   {TYRE_CURVE_B, 0.0f, 0.0f},  {TYRE_CURVE_B, 2.33333f, 0.85f},
      {TYRE_CURVE_B, 4.66667f, 1.0f}, {TYRE_CURVE_B, 50.0f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(TyreCurves[c.curve].Value(c.x), c.value, 2e-3f) << "curve " << c.curve << " at " << c.x;
  }
}

TEST_F(TyreCurvesTest, CurveAPeaksAtTheKneeAndCurveBNeverFalls) {
  const TyreCurve& a = TyreCurves[TYRE_CURVE_A];
  const TyreCurve& b = TyreCurves[TYRE_CURVE_B];
  int peak = 0;
  for (int i = 1; i < TYRE_CURVE_SAMPLES; ++i) {
    if (a.samples[i] > a.samples[peak]) peak = i;
    EXPECT_GE(b.samples[i], b.samples[i - 1]) << i;
  }
  // Sample 31 lies at 32 x step = 1.25, the knee itself.
  EXPECT_EQ(peak, 31);
  EXPECT_FLOAT_EQ(a.samples[31], 1.0f);
  EXPECT_FLOAT_EQ(a.samples[63], 0.8f);
  EXPECT_FLOAT_EQ(b.samples[63], 1.0f);
  // The rising part starts with the slope a per unit t: 2.0 / 1.25 per unit x.
  EXPECT_NEAR(a.Value(0.01f) / 0.01f, 1.6f, 0.05f);
}

TEST_F(TyreCurvesTest, LookupInterpolatesBetweenSamples) {
  TyreCurve c;
  c.Build(1.0f, 1.0f, 0.0f, 1.0f, 2.0f, 0.0f);
  const float s = c.step;
  // Below the first sample the value runs linearly from 0.
  EXPECT_FLOAT_EQ(c.Value(0.5f * s), 0.5f * c.samples[0]);
  // Half way between samples 9 and 10 (at x = 10 and 11 steps).
  EXPECT_FLOAT_EQ(c.Value(10.5f * s), 0.5f * (c.samples[9] + c.samples[10]));
  // From 64 steps on the last sample holds.
  EXPECT_FLOAT_EQ(c.Value(64.0f * s), c.samples[63]);
  EXPECT_FLOAT_EQ(c.Value(1000.0f), c.samples[63]);
  // Sample 31 at x = b is the start of the second cubic: d.
  EXPECT_FLOAT_EQ(c.samples[31], 1.0f);
}

TEST(GripTable, RowsByTyreTypeAndSurface) {
  InitGripTable();
  struct Case {
    int tyre;
    int surface;
    float grip;
  } cases[] = {{0, 0, 1.45f}, {0, 11, 0.6f}, {3, 6, 1.0f}, {5, 1, 1.0f}, {6, 2, 0.85f}, {7, 2, 0.95f},
               {7, 11, 0.95f}};
  for (const Case& c : cases) EXPECT_EQ(GripTable[c.tyre].grip[c.surface], c.grip) << c.tyre << "," << c.surface;
  // Softer tyres grip more on tarmac (kind 0), the knobbly tyre more on loose kinds.
  for (int t = 1; t < GRIP_TYRE_TYPES; ++t) {
    EXPECT_LE(GripTable[t].grip[0], GripTable[t - 1].grip[0]) << t;
    EXPECT_GE(GripTable[t].grip[2], GripTable[t - 1].grip[2]) << t;
  }
}

TEST(SurfaceTable, LooseSurfacesUseCurveB) {
  for (int kind = 0; kind < SURFACE_KINDS; ++kind) {
    const bool loose = kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 8 || kind == 11;
    EXPECT_EQ(SurfaceTable[kind].curve, loose ? TYRE_CURVE_B : TYRE_CURVE_A) << kind;
  }
  EXPECT_EQ(SurfaceTable[0].rolling, 0.01f);
  EXPECT_EQ(SurfaceTable[8].rolling, 0.6f);
  EXPECT_EQ(SurfaceTable[8].shade, 140);
}

}  // namespace
