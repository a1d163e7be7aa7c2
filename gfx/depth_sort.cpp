/*
 * Sorts nodes by depth key without allocating memory: the key picks a bucket, and each bucket is
 * an unbalanced binary tree linked through one fixed array. ClearDepthSort starts a new set,
 * AddDepthSortNode inserts, and VisitDepthSorted walks buckets and trees from the largest key
 * down. Clearing resets only the roots and the count, so pointers to earlier nodes must not be
 * kept: their places are used again.
 */
#include "gfx/depth_sort.h"

#include "world/world_object_mesh.h"
#include "gfx/engine/transforms.h"
#include "gfx/engine/fog_blend.h"
#include "gfx/engine/render_state_cache.h"

DepthSortNode DepthSortNodes[kDepthSortNodes];
int DepthSortCount = 0;
int DepthSortRoots[kDepthSortBuckets] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

void ClearDepthSort() {
  for (int& r : DepthSortRoots) r = -1;
  DepthSortCount = 0;
}

int GetDepthSortCount() { return DepthSortCount; }

int DepthSortBucket(int32_t key) {
  if (key < 0) return 0;
  // 0x05800000 goes to bucket 5. 0x0FFFFFFF gives 15, the bucket of all larger keys too, so bucket
  // order agrees with key order.
  if (key < 0x10000000) return key >> 24;
  return 15;
}

DepthSortNode* AddDepthSortNode(int32_t key) {
  if (DepthSortCount >= kDepthSortNodes) return nullptr;
  const int index = DepthSortCount++;
  DepthSortNode* node = &DepthSortNodes[index];
  node->object = nullptr;
  node->key = key;
  // The place may hold links from before the last clear, which would lead into an old tree.
  node->left = nullptr;
  node->right = nullptr;
  const int bucket = DepthSortBucket(key);
  if (DepthSortRoots[bucket] < 0) {
    DepthSortRoots[bucket] = index;
    return node;
  }
  DepthSortNode* at = &DepthSortNodes[DepthSortRoots[bucket]];
  for (;;) {
    // The left side is visited first, so larger keys go there; equal keys go right and keep their
    // order. Keys 5, 9, 5 come out as 9, the first 5, the second 5.
    DepthSortNode** child = at->key < key ? &at->left : &at->right;
    if (!*child) {
      *child = node;
      return node;
    }
    at = *child;
  }
}

namespace {

// In order with an explicit stack: a tree of at most 512 nodes needs at
// most 512 entries however unbalanced it is.
void VisitTree(DepthSortNode* root, void (*visit)(DepthSortNode*, void*), void* context) {
  DepthSortNode* stack[kDepthSortNodes];
  int depth = 0;
  DepthSortNode* at = root;
  while (at || depth > 0) {
    while (at) {
      stack[depth++] = at;
      at = at->left;
    }
    // The left side is finished, so the node on top of the stack is next, followed by its right
    // side.
    at = stack[--depth];
    visit(at, context);
    // The link is read after the visit, so visit must leave the node's links alone.
    at = at->right;
  }
}

void DrawNode(DepthSortNode* node, void* context) {
  const int shadowCount = *static_cast<int*>(context);
  SetRenderStateCached(D3DRS_ALPHATESTENABLE, 0);
  SetBlendMode(1, 1, 1, 1);
  if (node->object) node->object->DrawLod(node->key, 1, shadowCount, 0);
}

}  // namespace

void VisitDepthSorted(void (*visit)(DepthSortNode* node, void* context), void* context) {
  for (int bucket = kDepthSortBuckets - 1; bucket >= 0; bucket--)
    if (DepthSortRoots[bucket] >= 0) VisitTree(&DepthSortNodes[DepthSortRoots[bucket]], visit, context);
}

void DrawDepthSorted(int shadowCount) { VisitDepthSorted(DrawNode, &shadowCount); }
