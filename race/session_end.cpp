#include "race/session_end.h"

#include "race/game_state.h"

void EndCurrentSession() {
  if (GameState == GAME_RACE || GameState == GAME_REPLAY) GameState = GAME_IDLE;
}
