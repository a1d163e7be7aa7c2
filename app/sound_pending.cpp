#include "app/sound_pending.h"


int RandomSeed = 0;
