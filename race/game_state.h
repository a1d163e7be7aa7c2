// What the program is doing as a game: idle in the menus, racing or playing
// a replay; reduced to what the shell, the command line and the window's
// keys need until the race session is built.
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

// What the running race is: none, a race, or qualifying (the lap timing
// leaves the next checkpoint alone at a qualifying start and ends
// qualifying for a car once the time is up).
enum RacePhaseValue : int32_t {
  RP_NONE = 0,
  RP_RACE = 1,
  RP_QUALIFY = 2,
};
extern int32_t RacePhase;

// 1 while a car's wrong-way counter counts (a multiplayer host with "Auto
// Kick" on, racing laps on a track with a driving path); else 0.
extern int32_t WrongWayWatch;

// Sets the running race's view mode (0 to 4); nothing without a race.
void SelectViewMode(int mode);

// Starts the head tracker's data for the running game (no game runs yet).
void StartSessionHeadTracking();

// Reloads the running race's car graphics (no race runs yet).
void ResetSessionGraphics();
