// Follower: where something (a car, an AI driver, the free-view camera) is
// along the current configuration's path, together with the visibility of
// every world object for that place.
//
// Visibility is kept in three planes of one byte per world object; each
// bit of a byte is one viewing variant and is 1 when the object is drawn.
// The planes start from the path's visibilityBase lists and every node's
// visibilityChanges lists are applied to them with exclusive-or, so moving
// back over a node undoes what moving forward over it did.
//
// A follower is valid for one path: after a configuration change, a
// reversal or a reload its owner resets it and finds the position again.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct TrackPath;
struct Follower;

// Finds a follower's position: the world's search of its current path
// or, for the cars, their link to it.
using FollowerFinder = void (*)(Follower* follower, const FixedVec* point);

// Bytes of one visibility plane: one per world object index.
constexpr int FOLLOWER_PLANE_SIZE = 16384;

struct Follower {
  TrackPath* path = nullptr;   // the path followed (the world's currentPath when found)
  int32_t node = -1;           // node whose stretch the point is in; -1 unknown
  int32_t failed = 0;          // no position could be found; ignored until reset
  uint8_t planes[3][FOLLOWER_PLANE_SIZE];  // meaningful only while node is not -1

  Follower() { Reset(); }

  // Zeroes the whole record; node -1.
  void Reset();

  // With failed set returns 1 at once; with node -1 looks for the position
  // with find. Returns failed: 0 when the node is known.
  int EnsurePosition(const FixedVec* point, FollowerFinder find);

  // node + 1, or 0 after the path's last node (always wrapping, whether or
  // not the path is closed).
  int32_t GetNextNode() const;

  // For each plane k, every entry {object index, mask} of node i's change
  // list k: planes[k][object index] ^= mask. Nothing for a node outside the
  // path.
  void ApplyVisibilityChanges(int i);

  // Moves forward onto the next node: applies its change lists and makes it
  // the node.
  void MoveForward();

  // Moves back from the node: applies its change lists again and takes the
  // node before it (the last node before node 0 on a closed circuit). On
  // an open path at node 0 nothing changes.
  void MoveBack();
};

