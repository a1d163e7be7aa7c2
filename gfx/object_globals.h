// Two things the 3D objects read that higher floors set: the car selection
// screen's quiet flag and the current world's sky reflection values.
#pragma once
#include <cstdint>

#include "base/config.h"
#include "base/fixed_math.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/material.h"
#include "gfx/special_textures.h"

// 1 while the car selection screen exists: mesh building keeps its
// cross-texture message to itself.
extern int32_t CarSelectionQuiet;

// The current World's sky reflection: the height factor that stretches a
// view ray's z, and the two sky-map rotation values (cosine, sine).
extern float WorldSkyHeightFactor;
extern float WorldSkyMapCos;
extern float WorldSkyMapSin;
