// Trees grown from their numbers: the walk's nodes, picks and lengths, the
// same tree from the same seed, the detail that falls with distance, the
// "No Trees" setting and the bounds around the leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "base/config.h"
#include "base/game_clock.h"
#include "support/fixed_math_ready.h"
#include "immediate_draw_record.h"
#include "world/tree_object_record.h"
#include "world/tree_walk.h"

namespace {

using namespace immediate_draw;
constexpr Fixed M = 65536;

std::vector<std::pair<int, int>> Entries(const TreeShape& s) {
  std::vector<std::pair<int, int>> out;
  for (int i = 1; i < s.nodeCount; ++i) out.emplace_back(s.nodes[i].row, s.nodes[i].column);
  return out;
}

TreeObject* MakeTree(FixedVec at, int seed, int branches) {
  auto* t = new TreeObject(&at);
  t->seed = seed;
  t->branchCount = branches;
  return t;
}

TEST(TreeRecord, DefaultsAndTheSeedFromTheSharedRandomSeed) {
  const int32_t saved = RandomSeed;
  RandomSeed = 1000;
  const FixedVec at = {3 * M, 4 * M, 0};
  TreeObject tree(&at);
  EXPECT_EQ(RandomSeed, 5001) << "advanced once";
  EXPECT_EQ(tree.seed, 5001 & 63);
  EXPECT_EQ(tree.GetType(), OBJ_TREE);
  EXPECT_EQ(tree.leafTexture, 0);
  EXPECT_EQ(tree.trunkHeight, 2.5f);
  EXPECT_EQ(tree.trunkWidth, 0.5f);
  EXPECT_EQ(tree.branchScale, 0.8f);
  EXPECT_EQ(tree.spread, 3);
  EXPECT_EQ(tree.branchCount, 32);
  EXPECT_EQ(tree.leafWidth, 2.5f);
  EXPECT_EQ(tree.lodDistance, 100.0f);
  EXPECT_EQ(tree.trunkColour.r, 150);
  EXPECT_EQ(tree.leafColour.g, 110);
  FixedVec p;
  uint32_t heading = 7;
  tree.GetPosition(&p, &heading);
  EXPECT_EQ(p.x, 3 * M);
  EXPECT_EQ(p.z, 0);
  EXPECT_EQ(heading, 0u);
  RandomSeed = saved;
}

class TreeWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareFixedMath();
    BuildTreeSwayTable();
  }
  TreeShape shape_;
};

TEST_F(TreeWalk, TwoBranchesGiveATrunkAndTwoTips) {
  FixedVec at = {0, 0, 0};
  TreeObject tree(&at);
  tree.seed = 0;
  tree.branchCount = 2;
  WalkTree(tree, 2, {0, 0, 3 * M}, &SwayEntry::unit, &shape_);
  EXPECT_EQ(shape_.tips, 2);
  EXPECT_EQ(shape_.nodeCount, 3);
  // Seed 0, spread 3: column 1 % 7 - 3 wraps to 22, row 6 % 7 - 3 = 3; the
  // sibling's row 156 % 7 - 3 = -1 is mirrored to 1, its column 31 % 7 - 3
  // = 0 turned half round to 12.
  EXPECT_EQ(Entries(shape_), (std::vector<std::pair<int, int>>{{3, 22}, {1, 12}}));
}

TEST_F(TreeWalk, PicksFollowTheSeedInEveryWalk) {
  FixedVec at = {0, 0, 0};
  const struct {
    int seed, spread, tips;
    std::vector<std::pair<int, int>> entries;
  } cases[] = {
      {11, 3, 8, {{2, 9}, {0, 3}, {1, 20}, {3, 7}, {1, 5}, {2, 3}, {1, 21}, {3, 22}, {0, 7}, {4, 4}, {1, 8}, {0, 4}, {2, 5}, {5, 1}}},
      // Spread 1: the second of a pair is drawn again until it stands two
      // rows or two columns from its sibling.
      {0, 1, 4, {{1, 12}, {1, 0}, {2, 11}, {0, 12}, {2, 0}, {0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    TreeObject tree(&at);
    tree.seed = c.seed;
    tree.spread = c.spread;
    tree.branchCount = c.tips;
    WalkTree(tree, c.tips, {0, 0, 3 * M}, &SwayEntry::unit, &shape_);
    EXPECT_EQ(Entries(shape_), c.entries);
    // The sway moves the branches, not the choice of their entries.
    const float gale[3] = {20.0f, 7.0f, 0.0f};
    for (int s = 0; s < 50; ++s) StepTreeSway(gale);
    TreeShape again;
    WalkTree(tree, c.tips, {0, 0, 3 * M}, &SwayEntry::unit, &again);
    EXPECT_EQ(Entries(again), c.entries);
    BuildTreeSwayTable();
  }
}

TEST_F(TreeWalk, EveryPickStaysInTheTableWhateverTheSpread) {
  FixedVec at = {0, 0, 0};
  for (int spread : {-4, 0, 7, 15, 40}) {
    SCOPED_TRACE(spread);
    TreeObject tree(&at);
    tree.spread = spread;
    tree.branchCount = 256;
    WalkTree(tree, 256, {0, 0, 3 * M}, &SwayEntry::unit, &shape_);
    ASSERT_EQ(shape_.nodeCount, 511);
    for (int i = 1; i < shape_.nodeCount; ++i) {
      ASSERT_GE(shape_.nodes[i].row, 0);
      ASSERT_LT(shape_.nodes[i].row, SWAY_ROWS);
      ASSERT_GE(shape_.nodes[i].column, 0);
      ASSERT_LT(shape_.nodes[i].column, SWAY_COLUMNS);
    }
  }
}

TEST_F(TreeWalk, LevelsShortenAndThinTheBranches) {
  FixedVec at = {0, 0, 0};
  TreeObject tree(&at);
  tree.branchCount = 8;
  tree.trunkHeight = 4.0f;
  tree.trunkWidth = 0.5f;
  tree.branchScale = 0.5f;
  const FixedVec top = {M, 2 * M, 4 * M};
  WalkTree(tree, 8, top, &SwayEntry::unit, &shape_);
  ASSERT_EQ(shape_.nodeCount, 15);
  for (int i = 1; i < 15; ++i) {
    SCOPED_TRACE(i);
    const int level = i < 3 ? 0 : i < 7 ? 1 : 2;
    EXPECT_EQ(shape_.nodes[i].length, (2 * M) >> level);  // 4 m x 0.5 per level
    EXPECT_NEAR(shape_.nodes[i].halfWidth, 0.5 * std::pow(0.7071, level + 1) * M, 2);
    // Each node ends its own length along its entry from its parent's end.
    const TreeNode& parent = shape_.nodes[(i - 1) / 2];
    const FixedVec& d = SwayTable[shape_.nodes[i].row][shape_.nodes[i].column].unit;
    EXPECT_EQ(shape_.nodes[i].end.x, parent.end.x + fixmul(d.x, shape_.nodes[i].length));
    EXPECT_EQ(shape_.nodes[i].end.z, parent.end.z + fixmul(d.z, shape_.nodes[i].length));
  }
  EXPECT_EQ(shape_.nodes[0].end.z, 4 * M);
  // All tips carry the full leaf; with a quarter of the tips each leaf is
  // 1.2599^2 larger.
  EXPECT_EQ(shape_.leafWidth, static_cast<Fixed>(std::lround(2.5 * M)));
  EXPECT_EQ(shape_.leafHalfHeight, static_cast<Fixed>(std::lround(1.25 * M)));
  WalkTree(tree, 2, top, &SwayEntry::unit, &shape_);
  EXPECT_NEAR(shape_.leafWidth / 65536.0, 2.5 * 1.2599 * 1.2599, 1e-4);
}

TEST_F(TreeWalk, RandomLengthsTakeSevenToFourteenFourteenths) {
  FixedVec at = {0, 0, 0};
  TreeObject tree(&at);
  tree.seed = 5;
  tree.branchCount = 4;
  tree.trunkHeight = 2.0f;
  tree.branchScale = 0.875f;
  tree.flags = TF_RANDOM_LENGTHS;
  WalkTree(tree, 4, {0, 0, 2 * M}, &SwayEntry::unit, &shape_);
  // The factors from seed 5: 9, 8, 11, 10, 13, 12 fourteenths, and the
  // extra draw moves every pick on.
  const int factors[6] = {9, 8, 11, 10, 13, 12};
  for (int i = 1; i <= 6; ++i) {
    const Fixed level = i < 3 ? 114688 : fixmul(114688, 57344);  // 1.75 m, then x 0.875
    EXPECT_EQ(shape_.nodes[i].length, static_cast<Fixed>(int64_t{level} * factors[i - 1] / 14)) << i;
  }
  EXPECT_EQ(Entries(shape_), (std::vector<std::pair<int, int>>{{2, 2}, {0, 2}, {0, 5}, {1, 13}, {3, 14}, {1, 4}}));
}

class TreeDrawing : public RecordedDrawing {
 protected:
  void SetUp() override {
    RecordedDrawing::SetUp();
    PrepareFixedMath();
    BuildTreeSwayTable();
    savedNoTrees_ = CfgNoTrees;
    savedLod_ = CfgUseTrackLOD;
    savedFov_ = FovScale;
    savedLodScale_ = LodScale;
    CfgNoTrees = 0;
    CfgUseTrackLOD = 1;
    FovScale = 2.0f;  // the detail distance is the camera distance
    LodScale = 1.0f;
  }
  void TearDown() override {
    CfgNoTrees = savedNoTrees_;
    CfgUseTrackLOD = savedLod_;
    FovScale = savedFov_;
    LodScale = savedLodScale_;
    RecordedDrawing::TearDown();
  }
  // The tips drawn: the leaf batch holds two quads (four triangles) per tip.
  static int DrawnTips() {
    if (Recorded.batches.size() < 2) return 0;
    return static_cast<int>(Recorded.batches[1].triangles.size()) / 4;
  }
  int32_t savedNoTrees_ = 0, savedLod_ = 0;
  float savedFov_ = 1.0f, savedLodScale_ = 1.0f;
};

TEST_F(TreeDrawing, ATwoBranchTreeIsATrunkTwoTipsAndTheirLeaves) {
  std::unique_ptr<TreeObject> tree(MakeTree({0, 20 * M, 0}, 3, 2));
  tree->ComputeBounds();
  PrepareTreeSway();
  tree->Draw();
  ASSERT_EQ(Recorded.batches.size(), 2u);
  const Batch& wood = Recorded.batches[0];
  EXPECT_EQ(wood.material, nullptr);
  EXPECT_EQ(wood.points.size(), 6u);     // the trunk's four corners and a vertex at each tip
  EXPECT_EQ(wood.triangles.size(), 4u);  // the trunk's two and one per tip
  // The trunk stands 2.5 m from the foot, 0.5 m to each side, 20 m ahead.
  EXPECT_FLOAT_EQ(wood.points[0].at(2), 20.0f);
  EXPECT_FLOAT_EQ(std::fabs(wood.points[0].at(0)), 0.5f);
  EXPECT_FLOAT_EQ(wood.points[1].at(0), -wood.points[0].at(0));
  EXPECT_FLOAT_EQ(wood.points[2].at(1), 2.5f);
  const Batch& leaves = Recorded.batches[1];
  EXPECT_EQ(leaves.points.size(), 16u);  // two crossed quads per tip
  EXPECT_EQ(leaves.uv[0], (std::array<float, 2>{0.0f, 0.0f}));
  EXPECT_EQ(leaves.uv[3], (std::array<float, 2>{1.0f, 1.0f}));
  EXPECT_EQ(Recorded.restores, 1);
}

TEST_F(TreeDrawing, DetailFallsWithTheSquareOfTheDistanceBeyondTheLodDistance) {
  const struct {
    int metres;
    int useLod;
    int tips;
  } cases[] = {
      {50, 1, 32},    // within 100 m: every tip
      {99, 1, 32},
      {200, 1, 8},    // (100 / 200)^2 x 32
      {400, 1, 2},    // (100 / 400)^2 x 32 = 2
      {2000, 1, 2},   // never below two
      {2000, 0, 32},  // without "Use Track LOD" the full tree
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.metres);
    CfgUseTrackLOD = c.useLod;
    Recorded = Record{};
    std::unique_ptr<TreeObject> tree(MakeTree({0, c.metres * M, 0}, 9, 32));
    tree->ComputeBounds();
    PrepareTreeSway();
    tree->Draw();
    EXPECT_EQ(DrawnTips(), c.tips);
  }
}

TEST_F(TreeDrawing, TheSameSeedDrawsTheSameTreeEveryFrame) {
  std::unique_ptr<TreeObject> tree(MakeTree({M, 30 * M, 0}, 21, 64));
  tree->ComputeBounds();
  PrepareTreeSway();
  tree->Draw();
  const Record first = Recorded;
  Recorded = Record{};
  tree->Draw();
  ASSERT_EQ(Recorded.batches.size(), first.batches.size());
  for (size_t b = 0; b < first.batches.size(); ++b) {
    EXPECT_EQ(Recorded.batches[b].points, first.batches[b].points);
    EXPECT_EQ(Recorded.batches[b].triangles, first.batches[b].triangles);
  }
  // Another tree of another seed grows otherwise.
  Recorded = Record{};
  std::unique_ptr<TreeObject> other(MakeTree({M, 30 * M, 0}, 22, 64));
  other->ComputeBounds();
  other->Draw();
  EXPECT_NE(Recorded.batches[0].points, first.batches[0].points);
}

TEST_F(TreeDrawing, NoTreesAndTheViewLeaveItUndrawn) {
  std::unique_ptr<TreeObject> tree(MakeTree({0, 20 * M, 0}, 3, 8));
  tree->ComputeBounds();
  PrepareTreeSway();
  const struct {
    int noTrees, frustum;
    bool drawn;
  } cases[] = {
      {0, 0, true}, {1, 0, true},  // "No Trees" 1 leaves out only the mirror's (doubled to 2)
      {2, 0, false}, {4, 0, false}, {0, 256, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.noTrees << " " << c.frustum);
    Recorded = Record{};
    Recorded.frustumAnswer = c.frustum;
    CfgNoTrees = c.noTrees;
    tree->Draw();
    EXPECT_EQ(!Recorded.batches.empty(), c.drawn);
  }
}

TEST_F(TreeDrawing, TheBoundsHoldEveryLeaf) {
  const FixedVec at = {10 * M, -4 * M, 0};
  for (int flags : {0, TF_FIXED_LEAVES, TF_RANDOM_LENGTHS}) {
    SCOPED_TRACE(flags);
    std::unique_ptr<TreeObject> tree(MakeTree(at, 40, 16));
    tree->flags = flags;
    tree->leafRow = 2;
    tree->baseHeight = 3.0f;
    tree->ComputeBounds();
    EXPECT_EQ(tree->levels, 4);
    EXPECT_EQ(tree->minX, at.x);
    EXPECT_EQ(tree->maxY, at.y);
    TreeShape shape;
    WalkTree(*tree, 16, {at.x, at.y, 3 * M + static_cast<Fixed>(2.5 * M)}, &SwayEntry::unit, &shape);
    double reach = 0.0;
    for (int i = 15; i < 31; ++i) {
      const TreeNode& tip = shape.nodes[i];
      const FixedVec& d = SwayTable[LeafRow(*tree, tip)][tip.column].unit;
      const double c[3] = {(tip.end.x + d.x * 1.25) / M, (tip.end.y + d.y * 1.25) / M, (tip.end.z + d.z * 1.25) / M};
      const double r = std::hypot(1.25, 1.25);
      const double dist = std::sqrt(std::pow(c[0] - tree->centre.x / double(M), 2) +
                                    std::pow(c[1] - tree->centre.y / double(M), 2) +
                                    std::pow(c[2] - tree->centre.z / double(M), 2));
      EXPECT_LE(dist + r, tree->radius / double(M) + 1e-3) << "leaf " << i;
      reach = std::max(reach, dist + r);
    }
    EXPECT_NEAR(reach, tree->radius / double(M), 1e-3) << "the farthest leaf touches the sphere";
  }
}

}  // namespace
