/*
 * Defines the shared values; cosine 1 and sine 0 mean no rotation.
 */
#include "gfx/object_globals.h"

int32_t CarSelectionQuiet = 0;
float WorldSkyHeightFactor = 1.0f;
float WorldSkyMapCos = 1.0f;
float WorldSkyMapSin = 0.0f;
