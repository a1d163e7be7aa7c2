// The timing lines of an autocross layout: the start flag and the
// checkpoint lines (the finish first, then checkpoints 1 to 3) that the
// cars cross. Plain records: the world fills them from the layout.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

constexpr int LAYOUT_CHECKPOINT_MAX = 4;

// One checkpoint line of the layout: a line through the point across the
// heading h of its marker.
struct LayoutCheckpoint {
  FixedVec position;     // 16.16 m
  Fixed normal[2];       // (-sin h, cos h), 16.16: the side a car crosses from
  Fixed tangent[2];      // (cos h, sin h), 16.16: along the line
  Fixed halfWidth;       // 16.16 m; 0 means the entry is absent
};

struct LayoutCheckpointInfo {
  int32_t autocrossStart;     // 1 while the loaded layout defines a start position
  int32_t checkpointCount;    // layout checkpoints: 0 none, else the finish and count - 1 splits
  LayoutCheckpoint checkpoints[LAYOUT_CHECKPOINT_MAX];
};
