/*
 * The start values describe a single unpaused machine with no game running.
 */
#include "base/game_kind.h"

int32_t GameState = GAME_NONE;
int32_t GamePaused = 0;
int32_t MprPlayback = 0;
int32_t RacePhase = RP_NONE;

int32_t ConnectionCount = 1;
int32_t InMultiplayer = 0;
int32_t ServerSide = 1;
