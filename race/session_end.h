// Ending the running race or replay.
//
// A stand-in until the race session is built: there is no session record
// yet, so ending one only returns the game state to idle.
#pragma once

// Ends the running race or replay: GameState becomes GAME_IDLE when it was
// GAME_RACE or GAME_REPLAY.
void EndCurrentSession();
