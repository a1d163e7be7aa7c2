// The distance, level of detail and wheel slice choices of car drawing.
#include <gtest/gtest.h>

#include "vehicle/car_drawing.h"
#include "vehicle/wheel_drawing.h"

namespace {

TEST(WheelSliceCount, FallsWithTheMeasureAndStaysEvenAndAtLeastSix) {
  struct Case { int32_t v; int n; };
  // The measure is 16.16 fixed point. The counts agree with 80 divided by it, rounded down to even
  // and held between 6 and 20: 5.0 gives 16, while 16.0 gives 5 and so 6.
  for (Case c : {Case{0, 20}, {4 << 16, 20}, {(4 << 16) + 1, 18}, {5 << 16, 16}, {8 << 16, 10},
                 {16 << 16, 6}, {100 << 16, 6}, {-5, 20}}) {
    EXPECT_EQ(WheelSliceCount(c.v), c.n) << "v " << c.v;
  }
}

TEST(WheelSliceMeasure, ScalesDistanceByDetailAndFieldOfView) {
  // 8 m, scale 1, factor 1.0: 8 x 65536 x 65536 / 131072 = 4.0.
  EXPECT_EQ(WheelSliceMeasure(8.0f, 1.0f, 65536), 4 << 16);
  EXPECT_EQ(WheelSliceCount(WheelSliceMeasure(8.0f, 1.0f, 65536)), 20);
  EXPECT_EQ(WheelSliceMeasure(8.0f, 2.0f, 65536), 8 << 16);
  // Distance and factor both double against the first case: 16 x 2.0 / 2 = 16.0.
  EXPECT_EQ(WheelSliceMeasure(16.0f, 1.0f, 2 << 16), 16 << 16);
}

TEST(WheelSquashAllowed, NeedsContactFullDetailAndTwelveSlices) {
  struct Case { int ask, contact, mode, slices, allowed; };
  // Slice counts are even, so 12 and 10 are neighbours on either side of the limit.
  for (Case c : {Case{1, 1, 1, 20, 1}, {1, 1, 1, 12, 1}, {1, 1, 1, 10, 0}, {1, 0, 1, 20, 0},
                 {0, 1, 1, 20, 0}, {1, 1, 2, 20, 0}}) {
    EXPECT_EQ(WheelSquashAllowed(c.ask, c.contact, c.mode, c.slices), c.allowed)
        << c.ask << c.contact << c.mode << " " << c.slices;
  }
}

TEST(WheelSide, CentreWithinATenthOfAMetre) {
  struct Case { float x; int side; };
  // The sides are 0 for negative x, 1 for the centre and 2 for positive x; exactly 0.1 still
  // counts as centre.
  for (Case c : {Case{0.0f, 1}, {0.1f, 1}, {-0.1f, 1}, {0.75f, 2}, {-0.75f, 0}}) {
    EXPECT_EQ(WheelSide(c.x), c.side) << c.x;
  }
}

TEST(WheelDetailMode, SimpleBeyondThirtyTwoMetresOrWhenAsked) {
  EXPECT_EQ(WheelDetailMode(32 << 16, 0), 1);
  EXPECT_EQ(WheelDetailMode((32 << 16) + 1, 0), 2);
  EXPECT_EQ(WheelDetailMode(10 << 16, 1), 1);
  EXPECT_EQ(WheelDetailMode(10 << 16, 2), 2);
  EXPECT_EQ(WheelDetailMode(10 << 16, 4), 2);
}

TEST(CarDrawDistance, ACarCloserThanOneMetreCountsAsOneMetre) {
  struct Case { float dist; int32_t factor; float d; };
  // The lower bound applies after the factor: 1.5 at factor 0.5 is 0.75 and becomes 1.0, while 3.0
  // gives 1.5.
  for (Case c : {Case{0.0f, 65536, 1.0f}, {0.5f, 65536, 1.0f}, {3.0f, 32768, 1.5f}, {1.5f, 32768, 1.0f},
                 {10.0f, 65536, 10.0f}}) {
    EXPECT_FLOAT_EQ(CarDrawDistance(c.dist, c.factor), c.d) << c.dist;
  }
  EXPECT_EQ(CarLodDistance(CarDrawDistance(0.2f, 65536), 1.0f), 65536);
}

TEST(SelectCarLevel, AnEqualDistanceSelectsThatLevelAndBeyondTheLastNothing) {
  // The limits ascend, and the first one not below the distance wins: one unit past 20.0 moves on
  // to level 1, and past 400.0 the -1 means no level.
  const int32_t levels[] = {20 << 16, 180 << 16, 400 << 16};
  struct Case { int32_t d; int level; };
  for (Case c : {Case{1 << 16, 0}, {20 << 16, 0}, {(20 << 16) + 1, 1}, {180 << 16, 1}, {400 << 16, 2},
                 {(400 << 16) + 1, -1}}) {
    EXPECT_EQ(SelectCarLevel(levels, 3, c.d), c.level) << c.d;
  }
}

TEST(CarChildVisible, SmallChildrenAreSkippedFarAway) {
  // 0.1 m at 8 m: 6553 x 65536 / (8 x 65536) = 819 -> drawn; at 9 m 728 -> skipped.
  EXPECT_EQ(CarChildVisible(0.1f, 8 << 16), 1);
  // The cut-off lies between 728 and 819; 6553 is 0.1 in 16.16 with the fraction dropped.
  EXPECT_EQ(CarChildVisible(0.1f, 9 << 16), 0);
}

}  // namespace
