/*
 * Counts green lights; PlugRaceIntoWorld hands StartCarsOnGreen to the world.
 */
#include "race/race_start_pending.h"

int32_t RaceStartCount = 0;

void StartCarsOnGreen() { ++RaceStartCount; }
