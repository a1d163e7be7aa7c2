// LayoutCheckpoints: what the loaded autocross layout defines for timing.
// This is the least form the physics needs: the autocross start flag.
#pragma once
#include <cstdint>

struct LayoutCheckpointInfo {
  int32_t autocrossStart;     // 1 while the loaded layout defines a start position
  int32_t checkpointCount;    // layout checkpoints
};

extern LayoutCheckpointInfo LayoutCheckpoints;
