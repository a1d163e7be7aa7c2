// SmoothValue arrives at its target with the target rate and no
// acceleration, whatever rate it starts with.
#include <gtest/gtest.h>

#include "race/smooth_value.h"

TEST(SmoothValue, ArrivesWithTheTargetRateAndNoAcceleration) {
  struct Case {
    float from, startRate, to, targetRate, seconds;
  };
  for (const Case& c : {Case{0, 0, 1, 0, 2}, Case{60, 0, 20, 0, 0.5f}, Case{2.6f, 3, 30, 0, 1}, Case{5, -4, 5, 2, 1.5f}}) {
    SmoothValue v;
    v.Rest(c.from);
    v.rate = c.startRate;
    v.SetTarget(c.to, c.targetRate, c.seconds);
    // The motion's own formula at its end, before Step settles it.
    const double t = c.seconds;
    const double end = c.from + c.startRate * t + v.a * t * t / 2 + v.j * t * t * t / 6 + v.s * t * t * t * t / 24;
    const double endRate = c.startRate + v.a * t + v.j * t * t / 2 + v.s * t * t * t / 6;
    const double endAcceleration = v.a + v.j * t + v.s * t * t / 2;
    EXPECT_NEAR(end, c.to, 1e-3) << c.to;
    EXPECT_NEAR(endRate, c.targetRate, 1e-3) << c.to;
    EXPECT_NEAR(endAcceleration, 0.0, 1e-3) << c.to;
    // It starts from its value and rate and lands on the target at rest.
    v.Step(0.0f);
    EXPECT_NEAR(v.value, c.from, 1e-4f);
    EXPECT_NEAR(v.rate, c.startRate, 1e-4f);
    for (int k = 0; k < 4000; ++k) v.Step(0.001f);
    EXPECT_EQ(v.value, c.to);
    EXPECT_EQ(v.rate, 0.0f);
    EXPECT_EQ(v.elapsed, c.seconds);
  }
  // A rest-to-rest move never overshoots.
  SmoothValue v;
  v.Rest(0);
  v.SetTarget(1, 0, 1);
  float last = 0;
  for (int k = 0; k < 1000; ++k) {
    v.Step(0.001f);
    EXPECT_GE(v.value, last - 1e-6f);
    EXPECT_LE(v.value, 1.0f + 1e-6f);
    last = v.value;
  }
  // No time: at the target at once.
  v.Rest(3);
  v.SetTarget(7, 0, 0);
  EXPECT_EQ(v.value, 7.0f);
}
