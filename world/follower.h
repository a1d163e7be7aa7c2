// Follower: a car's place on the current World's driving path. This is the
// least form the physics world step needs for a car reset.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"

struct TrackPath;

struct Follower {
  TrackPath* path = nullptr;   // null, or a path without nodes, means no path
  int32_t presentNode = -1;    // -1 = none yet
  uint8_t lost = 0;            // no place on the path could be found

  // When the present node is -1 it first looks for the path node nearest
  // the point (1/65536 m). Returns non-zero when the follower has no place,
  // 0 when its present node is known.
  int EnsurePosition(const FixedVec* point);

  // The node after the present node, 0 after the path's last.
  int32_t GetNextNode() const;
};
