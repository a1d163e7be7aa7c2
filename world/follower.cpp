/*
 * Gives a follower a usable node on its path and tells which node comes next.
 */
#include "world/follower.h"

#include "world/track_path.h"

int Follower::EnsurePosition(const FixedVec* point) {
  if (!path || path->nodeCount <= 0) {
    lost = 1;
    return 1;
  }
  // A node already in range is kept, however far the point is; only an invalid one starts the
  // search over all nodes.
  if (presentNode < 0 || presentNode >= path->nodeCount) {
    int64_t best = -1;
    for (int32_t i = 0; i < path->nodeCount; ++i) {
      int64_t dx = int64_t{path->nodes[i].centre.x} - point->x;
      int64_t dy = int64_t{path->nodes[i].centre.y} - point->y;
      int64_t dz = int64_t{path->nodes[i].centre.z} - point->z;
      // Compared in 1/256 m so that the sum of squares cannot overflow.
      dx >>= 8;
      dy >>= 8;
      dz >>= 8;
      int64_t d = dx * dx + dy * dy + dz * dz;
      // A negative best means nothing measured yet; on a tie the lower node stays.
      if (best < 0 || d < best) {
        best = d;
        presentNode = i;
      }
    }
  }
  lost = 0;
  return 0;
}

// After the last node the path starts again at 0.
int32_t Follower::GetNextNode() const {
  if (!path || presentNode < 0 || presentNode + 1 >= path->nodeCount) return 0;
  return presentNode + 1;
}
