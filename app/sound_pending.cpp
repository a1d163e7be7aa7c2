#include "app/sound_pending.h"

char MusicPath[32] = "";
int MusicChannel = 3;
int MusicGame = 1;
int MusicReplay = 1;
int MusicSetup = 1;
float MusicVolume = 8.0f;

int RandomSeed = 0;
int GameState = GAME_NONE;
