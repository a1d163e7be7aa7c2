#include "race/layout_start.h"

#include <cstring>

#include "world/layout_checkpoints.h"

FixedVec LayoutStartPosition = {};
float LayoutStartHeading = 0.0f;
LayoutMarker LayoutCheckpointMarkers[LAYOUT_MAX_CHECKPOINTS] = {};

void CollectLayoutMarkers() {}

void ForgetLayoutMarkers() {
  LayoutCheckpoints.autocrossStart = 0;
  LayoutCheckpoints.checkpointCount = 0;
  LayoutStartPosition = {};
  LayoutStartHeading = 0.0f;
  std::memset(LayoutCheckpointMarkers, 0, sizeof LayoutCheckpointMarkers);
}
