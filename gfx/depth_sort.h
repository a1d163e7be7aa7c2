// The depth sort of transparent world objects: at most 512 objects in 16
// depth buckets, each bucket a binary tree on the depth key, drawn from far
// (bucket 15, larger keys) to near after the opaque objects.
#pragma once
#include <cstdint>

constexpr int kDepthSortNodes = 512;
constexpr int kDepthSortBuckets = 16;

struct DepthSortNode {
  void* object;           // the caller's object, drawn by draw
  // Draws the object at the key with the shadow count; the caller that
  // fills the object fills it.
  void (*draw)(void* object, int32_t key, int shadowCount);
  int32_t key;            // depth key; larger is farther
  DepthSortNode* left;    // keys drawn before this node's
  DepthSortNode* right;   // keys drawn after it
};

extern DepthSortNode DepthSortNodes[kDepthSortNodes];
extern int DepthSortCount;
extern int DepthSortRoots[kDepthSortBuckets];  // node index, -1 empty

// All roots -1, count 0.
void ClearDepthSort();
int GetDepthSortCount();

// The bucket of a key: 0 for a negative key, key >> 24 below 0x10000000,
// else 15.
int DepthSortBucket(int32_t key);

// A node entered into the tree of its key's bucket, or null when 512 are
// used (the caller then draws the object at once). The caller fills the
// object and its draw; the key and the cleared links are set here.
DepthSortNode* AddDepthSortNode(int32_t key);

// Calls visit for every stored node from bucket 15 down to 0, each tree in
// order: larger keys first, equal keys in the order they were added.
void VisitDepthSorted(void (*visit)(DepthSortNode* node, void* context), void* context);

// Draws every stored object in that order, each with alpha test off,
// blending with source alpha and depth test and writes on; shadowCount goes
// on to the object's draw. A node without an object or a draw is skipped.
void DrawDepthSorted(int shadowCount);
