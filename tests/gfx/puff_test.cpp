// The puff list: its limit, ageing and expiry, and the drift towards the
// wind.
#include <gtest/gtest.h>

#include "gfx/puffs.h"
#include "world/world.h"

namespace {

const Colour kGrey = {200, 200, 200, 255};

void AddStill(int32_t lifetime, Fixed x = 0) {
  AddPuff(FixedVec{x, 0, 0}, FixedVec{0, 0, 0}, 65536, 131072, &kGrey, lifetime);
}

class PuffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPuffs();
    CurrentWorld = nullptr;
  }
  void TearDown() override {
    ClearPuffs();
    CurrentWorld = nullptr;
  }
};

TEST_F(PuffTest, TheListHoldsAtMost1024) {
  for (int i = 0; i < kMaxPuffs; i++) AddStill(1000, i);
  ASSERT_EQ(PuffCount, kMaxPuffs);
  Puff last = Puffs[kMaxPuffs - 1];
  AddStill(5000, 99999);  // the 1025th changes nothing
  EXPECT_EQ(PuffCount, kMaxPuffs);
  EXPECT_EQ(Puffs[kMaxPuffs - 1].position.x, last.position.x);
  EXPECT_EQ(Puffs[kMaxPuffs - 1].lifetime, 1000);
  ClearPuffs();
  EXPECT_EQ(PuffCount, 0);
  AddStill(1000);
  EXPECT_EQ(PuffCount, 1);
  EXPECT_EQ(Puffs[0].age, 0);
}

// The step at which a puff of each lifetime disappears: the first step
// where (1 - age / lifetime)^2 falls below 1025 / 65536, or where the
// lifetime has run out; a lifetime of 0 or less goes at the first step.
TEST_F(PuffTest, ExpiryStep) {
  struct Case {
    int32_t lifetime;
    int removedAtStep;
  } cases[] = {
      {1000, 88},  // (1 - 0.87)^2 = 0.0169 stays, (1 - 0.88)^2 = 0.0144 goes
      {100, 9},    // (1 - 0.8)^2 = 0.04 stays, (1 - 0.9)^2 = 0.01 goes
      {10, 1},     // run out at once
      {15, 2},     // jumps past its lifetime: (1 - 20/15)^2 = 0.11 must not keep it
      {0, 1},
      {-40, 1},
  };
  for (const Case& c : cases) {
    ClearPuffs();
    AddStill(c.lifetime);
    int step = 0;
    while (PuffCount > 0 && step < 1000) {
      UpdatePuffs();
      step++;
    }
    EXPECT_EQ(step, c.removedAtStep) << "lifetime " << c.lifetime;
    EXPECT_EQ(PuffCount, 0) << "lifetime " << c.lifetime;
  }
}

TEST_F(PuffTest, RemovedPuffTakesTheLastOnesPlace) {
  AddStill(1000, 1 * 65536);
  AddStill(50, 2 * 65536);   // goes first
  AddStill(1000, 3 * 65536);
  AddStill(1000, 4 * 65536);
  for (int i = 0; i < 5; i++) UpdatePuffs();
  ASSERT_EQ(PuffCount, 3);
  EXPECT_EQ(Puffs[0].position.x, 1 * 65536);
  EXPECT_EQ(Puffs[1].position.x, 4 * 65536);  // the last moved in
  EXPECT_EQ(Puffs[2].position.x, 3 * 65536);
  EXPECT_EQ(Puffs[1].age, 50);
}

TEST_F(PuffTest, TwoNeighboursExpiringTogetherAreBothRemoved) {
  AddStill(1000);
  AddStill(30);
  AddStill(30);
  for (int i = 0; i < 3; i++) UpdatePuffs();
  ASSERT_EQ(PuffCount, 1);
  EXPECT_EQ(Puffs[0].lifetime, 1000);
}

// One step with f = (1 - 10 / 1000)^2 = 64233 / 65536: the move is
// (W + (v - W) f) x 655 / 65536 per component.
TEST_F(PuffTest, DriftFromOwnVelocityTowardsTheWind) {
  AddPuff(FixedVec{0, 0, 0}, FixedVec{65536, -65536, 0}, 0, 0, &kGrey, 1000);
  UpdatePuffs();
  EXPECT_EQ(Puffs[0].position.x, 641);   // 64233 x 655 >> 16, no world: no wind
  EXPECT_EQ(Puffs[0].position.y, -642);  // the shift rounds down
  EXPECT_EQ(Puffs[0].position.z, 0);
  EXPECT_EQ(Puffs[0].velocity.x, 65536) << "the stored velocity is kept";

  ClearPuffs();
  World world;
  world.wind[0] = 2.0f;   // m/s
  world.wind[2] = 0.5f;
  CurrentWorld = &world;
  AddPuff(FixedVec{0, 0, 0}, FixedVec{65536, 0, 0}, 0, 0, &kGrey, 1000);
  UpdatePuffs();
  // x: 131072 + (65536 - 131072) f = 66839; z: 32768 - 32768 f = 652.
  EXPECT_EQ(Puffs[0].position.x, 66839 * 655 >> 16);
  EXPECT_EQ(Puffs[0].position.z, 652 * 655 >> 16);
  CurrentWorld = nullptr;
}

}  // namespace
