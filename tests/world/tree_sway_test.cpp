// The shared sway table of the trees: its rest directions, the springs that
// the wind bends and that come back to rest, the frame's steps and the
// camera-space data of the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "base/game_clock.h"
#include "gfx/camera.h"
#include "support/fixed_math_ready.h"
#include "world/tree_sway.h"
#include "world/world.h"

namespace {

constexpr Fixed M = 65536;

class TreeSway : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareFixedMath();
    BuildTreeSwayTable();
    savedFrame_ = FrameMs;
    savedWorld_ = CurrentWorld;
    savedAxes_ = CameraAxes;
    world_ = std::make_unique<World>();
    CurrentWorld = world_.get();
  }
  void TearDown() override {
    FrameMs = savedFrame_;
    CurrentWorld = savedWorld_;
    CameraAxes = savedAxes_;
  }
  void SetWind(float x, float y) {
    world_->wind[0] = x;
    world_->wind[1] = y;
    world_->wind[2] = 0.0f;
  }
  static bool SameTable(const SwayEntry (&a)[SWAY_ROWS][SWAY_COLUMNS]) {
    for (int r = 0; r < SWAY_ROWS; ++r)
      for (int c = 0; c < SWAY_COLUMNS; ++c) {
        const SwayEntry &p = a[r][c], &q = SwayTable[r][c];
        if (std::memcmp(&p.current, &q.current, sizeof p.current) || std::memcmp(p.velocity, q.velocity, sizeof p.velocity))
          return false;
      }
    return true;
  }

  int32_t savedFrame_ = 0;
  World* savedWorld_ = nullptr;
  FixedMatrix savedAxes_{};
  std::unique_ptr<World> world_;
};

TEST_F(TreeSway, RestDirectionsRunFromStraightUpToStraightDown) {
  struct Case {
    int row, column;
    FixedVec rest;
  } cases[] = {
      {0, 0, {0, 0, M}},           {0, 17, {0, 0, M}},          // row 0 points up whatever its heading
      {15, 0, {0, 0, -M}},         {15, 9, {0, 0, -M}},         // row 15 straight down
      {5, 6, {0, 56756, 32768}},   // 60 degrees from up, heading 90 degrees: (0, sin 60, cos 60)
      {5, 0, {56756, 0, 32768}},   {10, 12, {-56756, 0, -32768}},
      {3, 3, {27239, 27239, 53020}},  // 36 degrees from up at heading 45
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
    const SwayEntry& e = SwayTable[c.row][c.column];
    EXPECT_NEAR(e.rest.x, c.rest.x, 1);
    EXPECT_NEAR(e.rest.y, c.rest.y, 1);
    EXPECT_NEAR(e.rest.z, c.rest.z, 1);
    EXPECT_EQ(std::memcmp(&e.current, &e.rest, sizeof e.rest), 0);
    EXPECT_EQ(std::memcmp(&e.unit, &e.rest, sizeof e.rest), 0);
    EXPECT_EQ(e.velocity[0], 0.0f);
  }
}

TEST_F(TreeSway, TheFrameTakesOneStepPerTenMillisecondsAndFourAtMost) {
  SetWind(12.0f, -5.0f);
  const struct {
    int frameMs, steps;
  } cases[] = {{0, 0}, {9, 0}, {10, 1}, {29, 2}, {40, 4}, {100, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frameMs);
    BuildTreeSwayTable();
    for (int s = 0; s < c.steps; ++s) StepTreeSway(world_->wind);
    static SwayEntry expected[SWAY_ROWS][SWAY_COLUMNS];
    std::memcpy(expected, SwayTable, sizeof expected);
    BuildTreeSwayTable();
    FrameMs = c.frameMs;
    AnimateTreeSway();
    EXPECT_TRUE(SameTable(expected));
  }
  // A frame of 9 ms leaves the table at rest.
  BuildTreeSwayTable();
  FrameMs = 9;
  AnimateTreeSway();
  EXPECT_EQ(std::memcmp(&SwayTable[5][6].current, &SwayTable[5][6].rest, sizeof(FixedVec)), 0);
}

TEST_F(TreeSway, TheSpringHasStiffnessTwoAndDampingOneHalf) {
  const float calm[3] = {0.0f, 0.0f, 0.0f};
  SwayEntry& e = SwayTable[5][0];
  // Pulled 0.1 off its rest along x: one step accelerates it back at 2 x 0.1.
  e.current.x += 6554;
  NormalisedCopy(&e.current, &e.unit);
  StepTreeSway(calm);
  EXPECT_NEAR(e.velocity[0], -0.2f * 0.01f, 1e-5f);
  // At rest but moving: only the damping slows it, by half its speed per second.
  BuildTreeSwayTable();
  e.velocity[1] = 1.0f;
  StepTreeSway(calm);
  EXPECT_NEAR(e.velocity[1], 1.0f - 0.5f * 0.01f, 1e-6f);
  EXPECT_EQ(e.current.y, e.rest.y + 652);  // the damped velocity x 0.01 s, rounded to 16.16
}

TEST_F(TreeSway, WithoutWindEveryDirectionComesBackToRest) {
  const float calm[3] = {0.0f, 0.0f, 0.0f};
  SetWind(16.0f, 0.0f);
  for (int s = 0; s < 500; ++s) StepTreeSway(world_->wind);
  const SwayEntry& bent = SwayTable[5][6];
  EXPECT_GT(bent.current.x - bent.rest.x, M / 20) << "a strong wind bends the branches across it";
  // Calm: the springs swing back and the damping settles them within a
  // few hundredths of their rest directions.
  for (int s = 0; s < 6000; ++s) StepTreeSway(calm);
  for (int r = 0; r < SWAY_ROWS; ++r)
    for (int c = 0; c < SWAY_COLUMNS; ++c) {
      const SwayEntry& e = SwayTable[r][c];
      ASSERT_NEAR(e.current.x, e.rest.x, M / 50) << r << "," << c;
      ASSERT_NEAR(e.current.y, e.rest.y, M / 50) << r << "," << c;
      ASSERT_NEAR(e.current.z, e.rest.z, M / 50) << r << "," << c;
      ASSERT_LT(std::fabs(e.velocity[0]) + std::fabs(e.velocity[1]) + std::fabs(e.velocity[2]), 0.01f);
    }
  // Upright directions have nothing across the wind to push: they never move.
  EXPECT_EQ(SwayTable[0][4].current.x, 0);
}

TEST_F(TreeSway, NoWorldMeansNoWind) {
  CurrentWorld = nullptr;
  FrameMs = 40;
  AnimateTreeSway();
  EXPECT_EQ(std::memcmp(&SwayTable[5][6].current, &SwayTable[5][6].rest, sizeof(FixedVec)), 0);
}

TEST_F(TreeSway, PreparedInCameraSpace) {
  // The camera looks along world +y: camera x = world x, y = world z, z = world y.
  CameraAxes = FixedMatrix{{M, 0, 0, 0, 0, M, 0, M, 0}};
  PrepareTreeSway();
  for (int r = 0; r < SWAY_ROWS; ++r)
    for (int c = 0; c < SWAY_COLUMNS; ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
      const SwayEntry& e = SwayTable[r][c];
      EXPECT_EQ(e.view.x, e.unit.x);
      EXPECT_EQ(e.view.y, e.unit.z);
      EXPECT_EQ(e.view.z, e.unit.y);
      // The half-width: 0.7071 long, horizontal in the world, square to the direction.
      EXPECT_NEAR(Length3D(e.halfWidth.x, e.halfWidth.y, e.halfWidth.z), 46341, 2);
      EXPECT_EQ(e.halfWidth.y, 0);
      EXPECT_NEAR(DotProduct(&e.halfWidth, &e.view), 0, 2);
      for (const FixedVec& n : e.sideNormal) EXPECT_NEAR(Length3D(n.x, n.y, n.z), M, 8);
      // The two sides lean apart, half a right angle each way from the
      // normal that faces the eye.
      EXPECT_LE(e.sideNormal[0].z + e.sideNormal[1].z, 0);
      EXPECT_NEAR(DotProduct(&e.sideNormal[0], &e.sideNormal[1]), 0, 8);
      EXPECT_EQ(e.across.x, -e.view.y);
      EXPECT_EQ(e.across.y, e.view.x);
      EXPECT_NEAR(Length3D(e.normal.x, e.normal.y, e.normal.z), M, 2);
      EXPECT_NEAR(DotProduct(&e.normal, &e.view), 0, 4);
    }
  // Straight up the half-width lies along world x.
  EXPECT_EQ(SwayTable[0][0].halfWidth.x, 46341);
  EXPECT_EQ(SwayTable[0][0].halfWidth.z, 0);
}

}  // namespace
