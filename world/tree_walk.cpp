#include "world/tree_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/tree_object_record.h"

namespace {

constexpr Fixed HALF_SQRT2 = 46341;  // 0.7071 in 16.16
constexpr float LEAF_GROWTH = 1.2599f;  // the cube root of 2: half the tips, twice the leaf volume

Fixed ToFixed(float metres) { return static_cast<Fixed>(std::lround(metres * 65536.0f)); }

int FloorLog2(int n) {
  int k = 0;
  while ((2 << k) <= n) ++k;
  return k;
}

// The column turned by half a turn.
int Opposite(int column) { return (column + SWAY_COLUMNS / 2) % SWAY_COLUMNS; }

// A pick near the parent's entry: a column, then a row, each up to
// `spread` away; a row beyond the top or the bottom is mirrored back and
// its column turned by half a turn.
void Pick(TreeRandom* random, int spread, const TreeNode& parent, int* row, int* column) {
  const int range = 2 * spread + 1;
  int c = random->Next() % range + parent.column - spread;
  if (c < 0) c += SWAY_COLUMNS;
  else if (c >= SWAY_COLUMNS) c -= SWAY_COLUMNS;
  int r = random->Next() % range + parent.row - spread;
  if (r < 0) {
    r = -r;
    c = Opposite(c);
  } else if (r > SWAY_ROWS - 1) {
    r = 2 * SWAY_ROWS - 1 - r;
    c = Opposite(c);
  }
  *row = r;
  *column = c;
}

// Siblings stand apart by two rows, or two columns round the circle.
bool ApartFrom(const TreeNode& sibling, int row, int column) {
  const int dc = std::abs(column - sibling.column);
  return std::abs(row - sibling.row) >= 2 || std::min(dc, SWAY_COLUMNS - dc) >= 2;
}

}  // namespace

int TreeTipCount(const TreeObject& tree) { return 1 << TreeLevels(tree); }

int TreeLevels(const TreeObject& tree) { return FloorLog2(std::clamp(tree.branchCount, 2, TREE_MAX_TIPS)); }

int LeafRow(const TreeObject& tree, const TreeNode& tip) {
  return (tree.flags & TF_FIXED_LEAVES) ? std::clamp(tree.leafRow, 0, SWAY_ROWS - 1) : tip.row;
}

void WalkTree(const TreeObject& tree, int tips, const FixedVec& top, FixedVec SwayEntry::*direction,
              TreeShape* shape) {
  const int n = std::clamp(tips, 2, TreeTipCount(tree));
  const int spread = std::clamp(tree.spread, 0, TREE_MAX_SPREAD);
  const Fixed scale = ToFixed(tree.branchScale);
  shape->tips = n;
  shape->nodeCount = 2 * n - 1;
  TreeNode& trunk = shape->nodes[0];
  trunk = {0, 0, ToFixed(tree.trunkWidth), ToFixed(tree.trunkHeight), top};
  TreeRandom random{static_cast<uint16_t>(tree.seed)};
  Fixed halfWidth = fixmul(ToFixed(tree.trunkWidth), HALF_SQRT2);
  Fixed length = ToFixed(tree.trunkHeight * tree.branchScale);
  for (int i = 1; i <= 2 * n - 2; ++i) {
    // The first node of each further level is thinner and shorter.
    if (i > 2 && ((i + 1) & i) == 0) {
      halfWidth = fixmul(halfWidth, HALF_SQRT2);
      length = fixmul(length, scale);
    }
    const TreeNode& parent = shape->nodes[(i - 1) / 2];
    TreeNode& node = shape->nodes[i];
    node.halfWidth = halfWidth;
    node.length = length;
    if (tree.flags & TF_RANDOM_LENGTHS) {
      const int factor = ((1 - 3 * static_cast<int>(random.seed)) & 7) + 7;
      node.length = static_cast<Fixed>(static_cast<int64_t>(length) * factor / 14);
      random.Next();
    }
    Pick(&random, spread, parent, &node.row, &node.column);
    // The second node of a pair keeps away from its sibling.
    if ((i & 1) == 0)
      for (int tries = 1; tries < TREE_SIBLING_PICKS && !ApartFrom(shape->nodes[i - 1], node.row, node.column); ++tries)
        Pick(&random, spread, parent, &node.row, &node.column);
    const FixedVec& d = SwayTable[node.row][node.column].*direction;
    node.end = {parent.end.x + fixmul(d.x, node.length), parent.end.y + fixmul(d.y, node.length),
                parent.end.z + fixmul(d.z, node.length)};
    if (i == n - 1) {
      // Fewer tips than the full tree carry larger leaves.
      const int below = TreeLevels(tree) - FloorLog2(n);
      float grow = 1.0f;
      for (int k = 0; k < below; ++k) grow *= LEAF_GROWTH;
      shape->leafWidth = ToFixed(tree.leafWidth * grow);
      shape->leafHalfHeight = ToFixed(tree.leafHeight / 2.0f * grow);
    }
  }
}
