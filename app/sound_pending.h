// Names that the sound code reads from neighbouring areas that are being
// built at the same time: settings of "cfg.txt", the shared random seed of
// the frame loop, the game state of the race, and the float cubic of the
// maths helpers. The definitions in sound_pending.cpp are stand-ins with the
// settings' defaults.
#pragma once
#include <cstdint>

#include "app/cubic_segment.h"

// Settings ("cfg.txt").
extern char MusicPath[32];   // "Music Path": folder prefix of the music, may be empty
extern int MusicChannel;     // "Music Channel": radio channel of races and replays, -1 none
extern int MusicGame;        // "Music Game": radio in races (0 / 1)
extern int MusicReplay;      // "Music Replay": radio in replays (0 / 1)
extern int MusicSetup;       // "Music Setup": radio on the menus (0 / 1)
extern float MusicVolume;    // "Music Volume": 0 to 20

// The frame loop's shared 16-bit generator: seed = (seed x 5 + 1) mod 65536.
extern int RandomSeed;

// What the race shows.
constexpr int GAME_NONE = 0;
constexpr int GAME_IDLE = 1;
constexpr int GAME_RACE = 2;
constexpr int GAME_REPLAY = 3;
extern int GameState;
