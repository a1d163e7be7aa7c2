/*
 * Holds the race tracking flag; a nonzero value counts as on.
 */
#include "net/insim_tracking.h"

int32_t InSimRaceTracking = 0;

bool IsInSimTracking() { return InSimRaceTracking != 0; }
