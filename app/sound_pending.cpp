#include "app/sound_pending.h"

char MusicPath[32] = "";
int MusicChannel = 3;
int MusicGame = 1;
int MusicReplay = 1;
int MusicSetup = 1;
float MusicVolume = 8.0f;

int RandomSeed = 0;
int GameState = GAME_NONE;

void FloatCubic::SetHermite(float p0, float p1, float d0, float d1) {
  a = 2.0f * p0 - 2.0f * p1 + d0 + d1;
  b = -3.0f * p0 + 3.0f * p1 - 2.0f * d0 - d1;
  c = d0;
  d = p0;
}
