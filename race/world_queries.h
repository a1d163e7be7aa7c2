// Queries of the track's objects around a point. This is the least form
// that placing a car needs: the world's solid objects of the point's map
// square answer through their contact query.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"

struct ContactRay;

// Offers the segment from point - offset to point to the contact query of
// every solid object of the point's map square whose box holds the point
// horizontally. Returns 1 when the hit record was filled (a hit with a
// fraction above 0), else 0. No world: 0.
int IntersectWorldObjects(const FixedVec* point, const FixedVec* offset, ContactRay* hit);

// The height (1/65536 m) of the highest surface that a vertical segment
// hits: with the probe flag from 2 m above to 2 m below z, without it from
// 50 m down to height 0. 0 when nothing is hit or no world is loaded.
int32_t GetGroundHeight(int32_t x, int32_t y, int32_t z, int probeFlag);
