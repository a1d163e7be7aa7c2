/*
 * Keeps a place on a path and its visibility planes in step: a move by one node toggles the change
 * lists of the node entered or left. A failed search sticks until Reset.
 */
#include "world/path/path_follower.h"

#include <cstring>

#include "world/path/path_records.h"

void Follower::Reset() {
  path = nullptr;
  failed = 0;
  std::memset(planes, 0, sizeof planes);
  node = -1;
}

int Follower::EnsurePosition(const FixedVec* point, FollowerFinder find) {
  if (failed) return 1;
  if (node == -1 && find) find(this, point);
  return failed;
}

int32_t Follower::GetNextNode() const {
  if (!path || node + 1 >= path->nodeCount) return 0;
  return node + 1;
}

void Follower::ApplyVisibilityChanges(int i) {
  if (!path || i < 0 || i >= path->nodeCount) return;
  const PathNode& n = path->nodes[i];
  for (int k = 0; k < 3; ++k) {
    const ObjectIdList& list = n.visibilityChanges[k];
    for (int e = 0; e < list.count; ++e) {
      int index = list.entries[e].objectIndex;
      if (index >= 0 && index < FOLLOWER_PLANE_SIZE) planes[k][index] ^= list.entries[e].mask;
    }
  }
}

void Follower::MoveForward() {
  if (!path || node < 0) return;
  int32_t next = GetNextNode();
  // On a path of 10 nodes, leaving node 9 gives next 0, so node 0's lists are applied on the wrap.
  ApplyVisibilityChanges(next);
  node = next;
}

void Follower::MoveBack() {
  if (!path || node < 0) return;
  if (node == 0 && !(path->flags & PATH_CLOSED)) return;
  // Toggles the node being left, not the one arrived at, because its lists are those MoveForward
  // applied on entering it.
  ApplyVisibilityChanges(node);
  node = node > 0 ? node - 1 : path->nodeCount - 1;
}
