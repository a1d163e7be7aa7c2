#include "race/game_state.h"

int32_t GameState = GAME_NONE;
int32_t MprPlayback = 0;
int32_t RacePhase = RP_NONE;
int32_t WrongWayWatch = 0;

void SelectViewMode(int) {}

void StartSessionHeadTracking() {}

void ResetSessionGraphics() {}
