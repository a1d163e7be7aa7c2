/*
 * Holds the pause flag's storage, which starts at zero: not paused.
 */
#include "gfx/shaders_pending.h"

int GamePaused = 0;
