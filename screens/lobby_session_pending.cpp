/*
 * Publishes a heap-allocated session record through CurrentSession: a start sets GameState along
 * with it, and the first update that finds GameState neither GAME_RACE nor GAME_REPLAY frees it.
 */
#include "screens/lobby_session_pending.h"

#include <new>

#include "race/game_session.h"
#include "race/game_state.h"
#include "screens/lobby_frame_pending.h"

struct GameSession {
  Screen* owner;
  int32_t mode;
};

int32_t RacePhase = RP_NONE;
int32_t LeaveGameRequest = 0;
int32_t SessionStarts = 0;

GameSession* StartGameSession(Screen* owner, int mode, int) {
  GameSession* session = new (std::nothrow) GameSession{owner, mode};
  if (!session) return nullptr;
  CurrentSession = session;
  OwnReady = 0;  // every computer's ready flag is cleared at the start
  // Any mode but SM_LIVE gives GAME_REPLAY, replacing what the caller had set.
  GameState = mode == SM_LIVE ? GAME_RACE : GAME_REPLAY;
  ++SessionStarts;
  return session;
}

void UpdateGameSession(GameSession* session) {
  if (!session || session != CurrentSession) return;
  if (GameState == GAME_RACE || GameState == GAME_REPLAY) return;
  RacePhase = RP_NONE;
  CurrentSession = nullptr;
  delete session;
}
