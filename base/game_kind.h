// What the game is doing and what kind of game it is: the few facts of the
// running game that every floor reads (the car step, the drawing, the
// sounds). The race and the network set them; nothing here knows how.
#pragma once
#include <cstdint>

// What the program is doing as a game.
enum GameStateValue : int32_t {
  GAME_NONE = 0,
  GAME_IDLE = 1,
  GAME_RACE = 2,
  GAME_REPLAY = 3,
};
extern int32_t GameState;

// 1 while paused (single player and replays): the clocks of the race stand.
extern int32_t GamePaused;

// Non-zero while a multiplayer replay plays.
extern int32_t MprPlayback;

// What the running race is: none, a race, or qualifying (the lap timing
// leaves the next checkpoint alone at a qualifying start and ends
// qualifying for a car once the time is up).
enum RacePhaseValue : int32_t {
  RP_NONE = 0,
  RP_RACE = 1,
  RP_QUALIFY = 2,
};
extern int32_t RacePhase;

// ---- What kind of game this is: set by the network floor.
constexpr int MAX_CLIENTS = 16;  // connections of a game, this machine's among them
extern int32_t ConnectionCount;  // machines taking part (1 = only this one)
extern int32_t InMultiplayer;    // 1 while a multiplayer game or its replay runs
extern int32_t ServerSide;       // 1 on a host or with no guest session, 0 on a guest
