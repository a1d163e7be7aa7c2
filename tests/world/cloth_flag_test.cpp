// The cloth of a flag: laid out at rest, drooping under gravity to rest
// without wind and flying with it, stepped by the race clock, drawn only
// with wind in the race, with its texture record's picture front and back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/config.h"
#include "race/race.h"
#include "support/fixed_math_ready.h"
#include "immediate_draw_record.h"
#include "world/cloth_flag_object_record.h"
#include "world/world.h"

namespace {

using namespace immediate_draw;
constexpr Fixed M = 65536;

TEST(ClothFlagLayout, ResetLaysTwentyMainAndTwelveCentreNodes) {
  const FixedVec at = {10 * M, 20 * M, 0};
  ClothFlag flag(&at);
  flag.flagLength = 2.0f;
  flag.flagDrop = 1.5f;
  flag.topHeight = 6.0f;
  flag.ComputeBounds();  // lays the cloth out
  const float mass = 2.0f * 1.5f / 32.0f;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j) {
      SCOPED_TRACE(testing::Message() << "main " << i << "," << j);
      const ClothNode& n = flag.nodes[i * 5 + j];
      EXPECT_EQ(n.position.x, 10 * M + j * M / 2);  // a = 0.5 m
      EXPECT_EQ(n.position.y, 20 * M);
      EXPECT_EQ(n.position.z, 6 * M - i * M / 2);   // b = 0.5 m
      EXPECT_EQ(n.movable, j == 0 ? 0 : 1);
      EXPECT_EQ(n.normal[1], -1.0f);
      EXPECT_FLOAT_EQ(n.force[2], mass * -9.81f);
    }
  for (int c = 0; c < 12; ++c) {
    SCOPED_TRACE(testing::Message() << "centre " << c);
    const ClothNode& n = flag.nodes[20 + c];
    const int i = c / 4 + 1, j = c % 4 + 1;
    EXPECT_EQ(n.position.x, 10 * M + j * M / 2 - M / 4);
    EXPECT_EQ(n.position.z, 6 * M - i * M / 2 + M / 4);
    EXPECT_EQ(n.movable, 1);
  }
  EXPECT_EQ(flag.lastStep, 0);
}

TEST(ClothFlagLayout, StepsFollowTheRaceClocksLowByte) {
  const struct {
    int clock, last, steps;
  } cases[] = {
      {33, 30, 3},    // 30 ms after the last step
      {35, 30, 4},    // 50 ms: four at most
      {230, 30, 4},
      {30, 30, 0},
      {31, 30, 1},
      {2, 250, 0},    // the low byte wrapped below the last step
      {1, 255, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClothFlag::StepsDue(static_cast<uint8_t>(c.clock), static_cast<uint8_t>(c.last)), c.steps)
        << c.clock << " after " << c.last;
}

class ClothFlagSimulation : public ::testing::Test {
 protected:
  void SetUp() override {
    flag_->flagLength = 2.0f;
    flag_->flagDrop = 1.5f;
    flag_->topHeight = 6.0f;
    flag_->ComputeBounds();
  }
  float MaxSpeed() const {
    float v = 0.0f;
    for (const ClothNode& n : flag_->nodes)
      v = std::max(v, std::sqrt(n.velocity[0] * n.velocity[0] + n.velocity[1] * n.velocity[1] +
                                n.velocity[2] * n.velocity[2]));
    return v;
  }
  const FixedVec origin_ = {0, 0, 0};
  std::unique_ptr<ClothFlag> flag_ = std::make_unique<ClothFlag>(&origin_);
};

TEST_F(ClothFlagSimulation, WithoutWindItDroopsAgainstItsSpringsAndComesToRest) {
  const float calm[3] = {0.0f, 0.0f, 0.0f};
  ClothNode rest[FLAG_NODES];
  std::copy(std::begin(flag_->nodes), std::end(flag_->nodes), rest);
  flag_->Simulate(3000, calm, -9.81f);
  // At rest after 30 s, but for the jitter of stiff springs between
  // positions on a 1/65536 m grid.
  EXPECT_LT(MaxSpeed(), 0.05f);
  for (int n = 0; n < FLAG_NODES; ++n) {
    SCOPED_TRACE(n);
    const ClothNode& node = flag_->nodes[n];
    if (!node.movable) {
      EXPECT_EQ(node.position.z, rest[n].position.z) << "the pole holds its column";
      continue;
    }
    EXPECT_LT(node.position.z, rest[n].position.z) << "it hangs lower";
    EXPECT_EQ(node.position.y, 0) << "nothing pushes it out of its plane";
  }
  // The outer edge hangs lowest, yet the springs hold it: the far top
  // corner stays above the bottom of the pole.
  EXPECT_LT(flag_->nodes[4].position.z, flag_->nodes[1].position.z);
  EXPECT_GT(flag_->nodes[4].position.z, flag_->nodes[15].position.z - M);
  // Rest: another second moves nothing by a millimetre.
  ClothNode settled[FLAG_NODES];
  std::copy(std::begin(flag_->nodes), std::end(flag_->nodes), settled);
  flag_->Simulate(100, calm, -9.81f);
  for (int n = 0; n < FLAG_NODES; ++n) EXPECT_NEAR(flag_->nodes[n].position.z, settled[n].position.z, 64) << n;
}

TEST_F(ClothFlagSimulation, TheWindBlowsItOutOfItsPlane) {
  const float wind[3] = {0.0f, 8.0f, 0.0f};  // square to the cloth
  flag_->Simulate(300, wind, -9.81f);
  float far = 0.0f;
  for (const ClothNode& n : flag_->nodes) {
    ASSERT_TRUE(std::isfinite(n.velocity[0]) && std::isfinite(n.velocity[1]) && std::isfinite(n.velocity[2]));
    far = std::max(far, std::fabs(n.position.y / 65536.0f));
  }
  EXPECT_GT(far, 0.1f) << "the cloth leaves the pole's plane";
  EXPECT_LT(far, 2.5f) << "held by the pole within its length";
}

TEST_F(ClothFlagSimulation, AFlagWithoutSizeStaysAtRest) {
  const float wind[3] = {5.0f, 5.0f, 0.0f};
  for (float length : {0.0f, -2.0f, NAN}) {
    SCOPED_TRACE(length);
    flag_->flagLength = length;
    flag_->ComputeBounds();
    ClothNode rest[FLAG_NODES];
    std::copy(std::begin(flag_->nodes), std::end(flag_->nodes), rest);
    flag_->Simulate(4, wind, -9.81f);
    for (int n = 0; n < FLAG_NODES; ++n) {
      EXPECT_EQ(flag_->nodes[n].position.z, rest[n].position.z);
      EXPECT_EQ(flag_->nodes[n].velocity[2], 0.0f);
    }
  }
  // Two nodes at one place (a flag of no length) add no force and no number
  // that is not one.
  flag_->flagLength = 2.0f;
  flag_->ComputeBounds();
  flag_->nodes[1].position = flag_->nodes[2].position;
  flag_->Simulate(1, wind, -9.81f);
  for (const ClothNode& n : flag_->nodes) EXPECT_TRUE(std::isfinite(n.force[0]) && std::isfinite(n.velocity[0]));
}

class ClothFlagDrawing : public RecordedDrawing {
 protected:
  void SetUp() override {
    RecordedDrawing::SetUp();
    PrepareFixedMath();
    savedRace_ = CurrentRace;
    savedWorld_ = CurrentWorld;
    savedNoFlags_ = CfgNoFlags;
    CfgNoFlags = 0;
    race_.wind = 1;
    race_.raceClock = 1003;  // low byte 235
    CurrentRace = &race_;
    world_ = std::make_unique<World>();
    world_->textures.Free();
    world_->textures.count = 2;
    world_->textures.records = new TrackTexture[2];
    TrackTexture& t = world_->textures.records[1];
    t.left = 16;
    t.top = 8;
    t.width = 32;
    t.height = 48;
    CurrentWorld = world_.get();
    const FixedVec at = {0, 10 * M, 0};
    flag_ = std::make_unique<ClothFlag>(&at);
    flag_->texture = 1;
    flag_->ComputeBounds();
  }
  void TearDown() override {
    flag_.reset();
    CurrentRace = savedRace_;
    CurrentWorld = savedWorld_;
    CfgNoFlags = savedNoFlags_;
    RecordedDrawing::TearDown();
  }
  Race race_{};
  Race* savedRace_ = nullptr;
  World* savedWorld_ = nullptr;
  int32_t savedNoFlags_ = 0;
  std::unique_ptr<World> world_;
  std::unique_ptr<ClothFlag> flag_;
};

TEST_F(ClothFlagDrawing, DrawnOnlyWithWindInTheRaceAndFlagsShown) {
  const struct {
    int wind, noFlags, frustum;
    bool drawn;
  } cases[] = {
      {1, 0, 0, true}, {2, 1, 0, true}, {0, 0, 0, false}, {1, 2, 0, false}, {1, 4, 0, false}, {1, 0, 256, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wind << " " << c.noFlags << " " << c.frustum);
    Recorded = Record{};
    Recorded.frustumAnswer = c.frustum;
    race_.wind = static_cast<uint8_t>(c.wind);
    CfgNoFlags = c.noFlags;
    flag_->Reset();
    flag_->Draw();
    EXPECT_EQ(!Recorded.batches.empty(), c.drawn);
    // Not drawn, not stepped.
    EXPECT_EQ(flag_->lastStep, c.drawn ? 235 : 0);
  }
}

TEST_F(ClothFlagDrawing, TheRaceClockStepsTheClothAsItIsDrawn) {
  world_->wind[1] = 6.0f;
  flag_->lastStep = 232;  // 30 ms ago
  flag_->nodes[7].position.y -= M / 100;
  const FixedVec origin = {0, 0, 0};
  ClothFlag reference(&origin);
  reference.flagLength = flag_->flagLength;
  reference.flagDrop = flag_->flagDrop;
  reference.topHeight = flag_->topHeight;
  reference.x = flag_->x, reference.y = flag_->y;
  std::copy(std::begin(flag_->nodes), std::end(flag_->nodes), reference.nodes);
  reference.Simulate(3, world_->wind, world_->gravity);
  flag_->Draw();
  for (int n = 0; n < FLAG_NODES; ++n) EXPECT_EQ(flag_->nodes[n].position.y, reference.nodes[n].position.y) << n;
  EXPECT_EQ(flag_->lastStep, 235);
  // The low byte wraps below the last step: nothing moves this frame.
  race_.raceClock = 1024 + 2;
  flag_->Draw();
  for (int n = 0; n < FLAG_NODES; ++n) EXPECT_EQ(flag_->nodes[n].position.y, reference.nodes[n].position.y) << n;
  EXPECT_EQ(flag_->lastStep, 2);
}

TEST_F(ClothFlagDrawing, TheTextureRecordsRectangleIsSpreadOverTheGrid) {
  for (int flags : {0, FF_SAME_BACK}) {
    SCOPED_TRACE(flags);
    Recorded = Record{};
    flag_->flags = flags;
    flag_->Reset();
    flag_->Draw();
    ASSERT_EQ(Recorded.batches.size(), 1u);
    const Batch& b = Recorded.batches[0];
    ASSERT_EQ(b.points.size(), 40u);       // a front and a back vertex per main node
    EXPECT_EQ(b.triangles.size(), 48u);    // 12 cells, two triangles a side
    // Node (i, j): front u = 16 / 64 + j x 32 / 256, v = (64 - 8 - 48) / 64 + i x 48 / 192.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 5; ++j) {
        const int n = (i * 5 + j) * 2;
        EXPECT_FLOAT_EQ(b.uv[n][0], 0.25f + j * 0.125f);
        EXPECT_FLOAT_EQ(b.uv[n][1], 0.125f + i * 0.25f);
        EXPECT_FLOAT_EQ(b.uv[n + 1][0], flags ? 0.25f + j * 0.125f : 0.75f - j * 0.125f) << "the back";
        EXPECT_FLOAT_EQ(b.uv[n + 1][1], b.uv[n][1]);
      }
  }
  // The record's mapping turns the coordinates (mapping 2: half a turn).
  world_->textures.records[1].mapping = 2;
  Recorded = Record{};
  flag_->Draw();
  EXPECT_FLOAT_EQ(Recorded.batches[0].uv[0][0], 0.75f);
  EXPECT_FLOAT_EQ(Recorded.batches[0].uv[0][1], 0.875f);
}

TEST_F(ClothFlagDrawing, ATextureOutsideTheTableDrawsWithoutOne) {
  world_->textures.records[1].material = reinterpret_cast<Material*>(&race_);  // a marker, never used
  flag_->Draw();
  EXPECT_EQ(Recorded.batches.at(0).material, reinterpret_cast<Material*>(&race_));
  for (int16_t texture : {int16_t{2}, int16_t{-1}, int16_t{3000}}) {
    Recorded = Record{};
    flag_->texture = texture;
    flag_->Draw();
    ASSERT_EQ(Recorded.batches.size(), 1u) << texture;
    EXPECT_EQ(Recorded.batches[0].material, nullptr) << texture;
    EXPECT_FLOAT_EQ(Recorded.batches[0].uv[4][0], 0.5f) << "the whole picture over the grid";
  }
  world_->textures.records[1].material = nullptr;
}

}  // namespace
