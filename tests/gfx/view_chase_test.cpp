// The chase camera: distance and height by view mode, keeping its bearing,
// and staying put when it is straight above its target.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/view_mode_chase.h"

namespace {

constexpr Fixed M = 65536;

TEST(ChaseCamera, DistanceAndHeightByViewMode) {
  EXPECT_FLOAT_EQ(ChaseDistance(1, 4.0f), 10.0f);
  EXPECT_FLOAT_EQ(ChaseDistance(0, 4.0f), 4.0f);
  EXPECT_FLOAT_EQ(ChaseDistance(2, 6.5f), 6.5f);
  EXPECT_FLOAT_EQ(ChaseHeight(1, 0.3f, 10.0f), 60.0f);
  EXPECT_NEAR(ChaseHeight(0, 0.5235988f, 6.0f), 3.0f, 1e-5f);
}

TEST(ChaseCamera, KeepsItsBearingAtTheChaseDistanceAndLooksBackFromTheTarget) {
  // The camera 30 m south-west of the target comes in to 5 m on the same bearing.
  FixedVec target = {100 * M, 50 * M, 2 * M};
  FixedVec position = {70 * M, 20 * M, 0};
  FixedVec dir = {};
  ASSERT_EQ(PlaceChaseCamera(target, 5.0f, 1.0f, &position, &dir), 1);
  const double h = 5.0 / std::sqrt(2.0) * M;
  EXPECT_NEAR(position.x, 100 * M - h, 2);
  EXPECT_NEAR(position.y, 50 * M - h, 2);
  EXPECT_EQ(position.z, 3 * M);
  const double len = std::sqrt(26.0);
  EXPECT_NEAR(dir.x, -5.0 / std::sqrt(2.0) / len * M, 2);
  EXPECT_NEAR(dir.y, -5.0 / std::sqrt(2.0) / len * M, 2);
  EXPECT_NEAR(dir.z, 1.0 / len * M, 2);
}

TEST(ChaseCamera, ACameraAboveItsTargetDoesNotMove) {
  struct Case { FixedVec position; int moves; };
  const FixedVec target = {0, 0, 0};
  // Height 16 m: horizontal 1 m is the limit (stays), a little more moves.
  for (Case c : {Case{{0, 0, 16 * M}, 0}, Case{{M, 0, 16 * M}, 0}, Case{{0, -M, -16 * M}, 0},
                 Case{{M + 16, 0, 16 * M}, 1}, Case{{3 * M, 4 * M, 0}, 1}}) {
    FixedVec position = c.position, dir = {7, 8, 9};
    EXPECT_EQ(PlaceChaseCamera(target, 6.0f, 2.0f, &position, &dir), c.moves);
    if (!c.moves) {
      EXPECT_EQ(position.x, c.position.x);
      EXPECT_EQ(position.z, c.position.z);
      EXPECT_EQ(dir.x, 7);
    }
  }
}

}  // namespace
