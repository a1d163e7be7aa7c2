// Ending the running race or replay: the session ends at its next update,
// which tears it down.
#pragma once

struct GameSession;

// When a session exists: GameState = GAME_IDLE, RacePhase = RP_NONE and
// the session's running = 0. Without one only GAME_RACE or GAME_REPLAY
// return to GAME_IDLE.
void EndCurrentSession();

// running = 0, nothing else (the intro screen ends its replay so).
void MarkSessionEnded(GameSession* session);
