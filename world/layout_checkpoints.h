// LayoutCheckpoints: what the loaded autocross layout defines for timing:
// the start flag and the checkpoint lines (the finish first, then
// checkpoints 1 to 3).
#pragma once
#include <cstdint>

#include "world/path/checkpoint_lines.h"

extern LayoutCheckpointInfo LayoutCheckpoints;
