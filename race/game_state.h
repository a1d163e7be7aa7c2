// What the program is doing as a game: idle in the menus, racing or playing
// a replay.
//
// A stand-in holding only these globals until the race session code that
// owns them replaces it.
#pragma once
#include <cstdint>

enum GameStateValue : int32_t {
  GAME_NONE = 0,
  GAME_IDLE = 1,
  GAME_RACE = 2,
  GAME_REPLAY = 3,
};
extern int32_t GameState;

// Non-zero while a multiplayer replay plays.
extern int32_t MprPlayback;
