// The shared random seed of the frame loop, until the loop is merged.
#pragma once
#include <cstdint>

#include "app/config.h"
#include "app/cubic_segment.h"

// The frame loop's shared 16-bit generator: seed = (seed x 5 + 1) mod 65536.
extern int RandomSeed;

#include "race/game_state.h"
