/*
 * Holds the running race's shared globals, with two thin calls that guard the view-mode change and
 * the head tracker's start.
 */
#include "race/game_state.h"

#include "base/debug_log.h"
#include "input/head_tracking.h"
#include "race/game_session.h"
#include "gfx/view_mode_apply.h"

int32_t HudVisible = 1;
int32_t CarModelRebuild = 0;
int32_t AutoJoinPending = 0;
int32_t AutoKickArmed = 0;
int32_t GridFromQualifying = 0;
int32_t LeaveGameRequest = 0;
int32_t FrameTimes[FRAME_TIME_COUNT] = {};

// A mode outside 0 to 4 is dropped silently, so ApplyViewMode gets a valid one.
void SelectViewMode(int mode) {
  if (CurrentSession && mode >= 0 && mode < 5) ApplyViewMode(CurrentSession, mode);
}

int StartSessionHeadTracking() {
  if (HeadTrackerState != 0) return HeadTrackerState;
  if (StartHeadTracking() != 0) {
    // The session runs on without the tracker.
    WriteDebugLog("TrackIR : could not start");
    UnloadHeadTracker();
  }
  return 0;
}
