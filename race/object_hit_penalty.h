// The time penalty for knocking a layout object in an autocross.
#pragma once
#include "base/fixed_math.h"

// Finds the race car nearest the position (1/65536 m) within its bounding
// radius plus the given radius (m); when that car is driven by the local
// player it gets a 2-second time penalty.
void PenaliseObjectHit(const FixedVec* position, float radius);
