#include "race/game_state.h"

#include "gfx/scene_choices.h"
#include "race/game_session.h"
#include "race/session_view_pending.h"

int32_t GameState = GAME_NONE;
int32_t MprPlayback = 0;
int32_t RacePhase = RP_NONE;

int32_t GamePaused = 0;
int32_t HudVisible = 1;
int32_t CarModelRebuild = 0;
int32_t AutoJoinPending = 0;
int32_t AutoKickArmed = 0;
int32_t GridFromQualifying = 0;
int32_t LeaveGameRequest = 0;
int32_t FrameTimes[FRAME_TIME_COUNT] = {};

void SelectViewMode(int mode) {
  if (CurrentSession && mode >= 0 && mode < 5) ApplyViewMode(CurrentSession, mode);
}

void StartSessionHeadTracking() {}
