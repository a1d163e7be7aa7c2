// TreeObject (type 11): a tree grown at draw time from a few numbers.
//
// Record after the 12-byte header, 60 bytes: s32 leafTexture, s32 leafRow,
// f32 trunkHeight, f32 trunkWidth, f32 branchScale, s32 spread, s32 seed,
// s32 branchCount, f32 leafWidth, f32 leafHeight, f32 baseHeight,
// f32 lodDistance, s32 flags, Colour trunkColour, Colour leafColour.
#pragma once
#include "gfx/colour.h"
#include "world/world_object.h"

constexpr int TREE_RECORD_BYTES = 60;
constexpr int32_t TF_FIXED_LEAVES = 0x1;    // leaves use leafRow
constexpr int32_t TF_RANDOM_LENGTHS = 0x2;  // branch lengths vary at random

class TreeObject : public WorldObject {
 public:
  int32_t leafTexture = 0;     // leaf material "LEAF%dATEST", 0..3
  int32_t leafRow = 0;         // sway-table row of the leaves with TF_FIXED_LEAVES, 0..15
  float trunkHeight = 2.5f;    // metres
  float trunkWidth = 0.5f;     // metres, half the trunk's width
  float branchScale = 0.8f;    // branch length factor per level
  int32_t spread = 3;          // largest random step between a branch and its parent
  int32_t seed = 0;            // the tree's own random seed
  int32_t levels = 0;          // log2 of branchCount
  int32_t branchCount = 32;    // branch tips, a power of two up to 256
  float leafWidth = 2.5f;      // metres
  float leafHeight = 2.5f;     // metres
  float baseHeight = 0.0f;     // metres
  float lodDistance = 100.0f;  // metres
  int32_t flags = 0;           // TF_*
  Colour trunkColour = {150, 80, 40, 0};
  Colour leafColour = {20, 110, 20, 0};

  // Advances the shared RandomSeed once; its low 6 bits are the default seed.
  explicit TreeObject(const FixedVec* position);

  // Reads the record. A leaf texture outside 0..3 or a leaf row outside
  // 0..15 is clamped into its range; a branch count that is not a power
  // of two from 2 to 256 becomes the nearest one below (at least 2).
  void Load(WorldReader* file, int version) override;
  void GetPosition(FixedVec* position, uint32_t* heading) override;
  void SetPosition(const FixedVec* position, uint32_t heading) override;
  int GetType() override { return OBJ_TREE; }
  // Bounds at the base point, levels = log2 branchCount; then the full tree
  // grown with the table's world directions: centre the middle of the box
  // around every leaf, radius the farthest leaf's reach from it. A leaf is
  // a sphere at its tip + the leaf direction x leafWidth / 2 with the
  // radius hypot(leaf half-height, leaf width / 2).
  void ComputeBounds() override;
  // Nothing with "No Trees" bit 1 or 2 set or the bounds outside the view.
  // Full detail up to lodDistance (with "Use Track LOD"), beyond it tips
  // falling with the square of the distance (at least 2): the trunk, the
  // branches and the crossed leaf quads at the tips, in camera space from
  // the sway table that PrepareTreeSway made.
  void Draw() override;
};
