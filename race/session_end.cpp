/*
 * Both functions only change state values and the running flag; the session object is not freed
 * here.
 */
#include "race/session_end.h"

#include "race/game_session.h"
#include "race/game_state.h"

void EndCurrentSession() {
  if (CurrentSession) {
    GameState = GAME_IDLE;
    RacePhase = RP_NONE;
    CurrentSession->running = 0;
  } else if (GameState == GAME_RACE || GameState == GAME_REPLAY) {
    GameState = GAME_IDLE;
  }
}

void MarkSessionEnded(GameSession* session) {
  if (session) session->running = 0;
}
