// Growing a tree from its numbers: the walk shared by the tree's drawing
// and its bounds.
//
// The trunk is node 0 (row 0, column 0: straight up). Level 0 holds nodes 1
// and 2, level k nodes 2^(k+1) - 1 to 2^(k+2) - 2; the parent of node i is
// node (i - 1) / 2. With n tips the walk visits nodes 1 to 2n - 2 and the
// tips are nodes n - 1 to 2n - 2. Every node takes a sway-table entry drawn
// from the tree's own random state, near its parent's; the state starts
// from the tree's seed at every walk, so a seed gives the same tree in
// every frame and on every machine.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "world/tree_sway.h"

class TreeObject;

constexpr int TREE_MAX_TIPS = 256;
constexpr int TREE_MAX_NODES = 2 * TREE_MAX_TIPS - 1;
// The largest step between a branch and its parent that keeps every pick
// inside the table after one mirror or wrap.
constexpr int TREE_MAX_SPREAD = 15;
// How often the second node of a pair is picked again to stand apart from
// its sibling before the last pick is kept.
constexpr int TREE_SIBLING_PICKS = 16;

// The tree's random state: seed = (seed x 5 + 1) mod 65536 per draw.
struct TreeRandom {
  uint16_t seed;
  uint16_t Next() { return seed = static_cast<uint16_t>(seed * 5 + 1); }
};

struct TreeNode {
  int32_t row, column;  // the node's sway-table entry
  Fixed halfWidth;      // 16.16 metres, the branch's half-width at its end
  Fixed length;         // 16.16 metres
  FixedVec end;         // 16.16 metres, in the space of the walk's directions
};

struct TreeShape {
  int32_t tips = 0;       // n
  int32_t nodeCount = 0;  // 2n - 1, the trunk included
  Fixed leafWidth = 0;    // 16.16 metres, every tip's leaf
  Fixed leafHalfHeight = 0;
  TreeNode nodes[TREE_MAX_NODES];
};

// log2 of the tree's branch count taken as a power of two from 2 to 256.
int TreeLevels(const TreeObject& tree);
// The branch count the walk grows: a power of two from 2 to 256.
int TreeTipCount(const TreeObject& tree);

// Grows the tree with `tips` tips (2 up to TreeTipCount) from the top of
// its trunk (node 0's end), taking each entry's direction `direction`
// (unit for the world, view for the camera). The first tip sets the leaf
// size: leafWidth and leafHeight / 2, times 1.2599 for every level of the
// full tree below the grown tips.
void WalkTree(const TreeObject& tree, int tips, const FixedVec& top, FixedVec SwayEntry::*direction,
              TreeShape* shape);

// The sway-table row of a tip's leaf: the tip's own, or the tree's leafRow
// with TF_FIXED_LEAVES (kept within the table).
int LeafRow(const TreeObject& tree, const TreeNode& tip);
