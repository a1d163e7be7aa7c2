/*
 * Gives the frame loop's shared seed its storage, starting at 0.
 */
#include "app/config.h"
#include "app/cubic_segment.h"
#include "app/frame_loop.h"
#include "race/game_state.h"


int RandomSeed = 0;
