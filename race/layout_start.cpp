/*
 * Copies the start place and checkpoint lines of the loaded layout into globals, and clears them
 * again with the checkpoint flags. CheckAutocrossMarkers has to run before the values are read.
 */
#include "race/layout_start.h"

#include <cstring>

#include "world/layout_checkpoints.h"
#include "world/layout_objects.h"

FixedVec LayoutStartPosition = {};
float LayoutStartHeading = 0.0f;
LayoutMarker LayoutCheckpointMarkers[LAYOUT_MAX_CHECKPOINTS] = {};

void CollectLayoutMarkers() {
  CheckAutocrossMarkers(0);
  LayoutStartPosition = Layout.startPosition;
  LayoutStartHeading = Layout.startHeading;
  std::memset(LayoutCheckpointMarkers, 0, sizeof LayoutCheckpointMarkers);
  for (int k = 0; k < LAYOUT_CHECKPOINT_MAX; ++k) {
    const LayoutCheckpoint& line = LayoutCheckpoints.checkpoints[k];
    LayoutCheckpointMarkers[k].position = line.position;
    // The normal is 16.16 fixed point, so 65536 becomes 1.0 and -32768 becomes -0.5; the position
    // stays fixed point.
    LayoutCheckpointMarkers[k].orientation[0] = line.normal[0] / 65536.0f;
    LayoutCheckpointMarkers[k].orientation[1] = line.normal[1] / 65536.0f;
  }
}

void ForgetLayoutMarkers() {
  LayoutCheckpoints.autocrossStart = 0;
  LayoutCheckpoints.checkpointCount = 0;
  LayoutStartPosition = {};
  LayoutStartHeading = 0.0f;
  std::memset(LayoutCheckpointMarkers, 0, sizeof LayoutCheckpointMarkers);
}
