// The globals of the running race, and the calls the session's owners make
// on it (the view mode, the head tracker, the graphics after a reset).
#pragma once
#include <cstdint>

#include "base/game_kind.h"  // GameState, MprPlayback, RacePhase

// Sets the running race's view mode (0 to 4); nothing without a race.
void SelectViewMode(int mode);

// Starts the head tracker's data for a session. Returns HeadTrackerState
// when no tracker is present (not 0); else 0, also when the start failed:
// then "TrackIR : could not start" goes to the debug log and the tracker
// is unloaded.
int StartSessionHeadTracking();

// Remakes what the running race shows after the graphics were released for
// a display change (race/player_cars.cpp).
void ResetSessionGraphics();

// ---- The running race's globals: set by the session's start and cleared
// at its teardown (race/game_session.h).
extern int32_t HudVisible;          // heads-up texts and panels shown; 1 at start and teardown
extern int32_t CarModelRebuild;     // 1 while the session builds player car models (every texture loads)
extern int32_t AutoJoinPending;     // an automatic join of the race is pending
// 1 while a car's wrong-way counter counts (a multiplayer host with "Auto
// Kick" on, racing laps on a track with a driving path); else 0.
extern int32_t AutoKickArmed;
extern int32_t GridFromQualifying;  // the next start order follows the qualifying results
extern int32_t LeaveGameRequest;    // 0 none; the session ends once its owner has no child screen
constexpr int FRAME_TIME_COUNT = 100;
extern int32_t FrameTimes[FRAME_TIME_COUNT];  // real ms of the last 100 frames, newest last
