// Finding a follower's place on the current world's path; the follower
// itself and its walking from node to node are in world/path/path_follower.h.
#pragma once

#include "base/fixed_math.h"
#include "world/path/path_follower.h"

// Finds the stretch of the current world's path that holds the point's x
// and y: the follower is reset and its planes filled from the path's base
// lists; node i's changes are applied one node after another, and the
// first node i for which the point lies ahead of node i's centre, behind
// the next node's centre (each along its direction in the ground plane),
// and strictly within 2 m beyond node i's outer limits, is the node. Sets
// failed (with "BUG : No path to follow" when a configuration is selected
// but has no path, "BUG : Path has wrong number of light schemes" when the
// path's light maps and the world's schemes differ in count, "Follower
// could not find position" when no stretch holds the point).
void FollowerFindPosition(Follower* follower, const FixedVec* point);
