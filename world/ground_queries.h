// Ground queries of the loaded world, for the race session, the path's
// checkpoint set-up and anything else that needs the track under a point.
// They answer on the current world whether or not a session runs; without
// a world they find nothing.
#pragma once
#include "base/fixed_math.h"

struct ContactHit;

// Probes the segment from point - vector to point (16.16 m) against the
// objects of the map square under the point whose bounds strictly contain
// its x and y. hit->depth starts at 0. Returns 1 when something was hit
// (hit then holds the contact), 0 when nothing was or the point lies
// outside the grid.
int IntersectWorldObjects(const FixedVec* point, const FixedVec* vector, ContactHit* hit);

// The height (16.16 m) of the ground under (x, y): near set probes from
// z + 2 m down to z - 2 m, else from 50 m down to 0. 0 when nothing is hit.
Fixed GetGroundHeight(Fixed x, Fixed y, Fixed z, int near);
