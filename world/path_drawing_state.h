// The rubber strip's material and render state, as the path drawing uses
// them.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/depth_sort.h"
#include "gfx/tyre_marks.h"
#include "world/ground_queries.h"

struct ContactHit;
class Material;

// The engine's material of the rubber strip: the race-line alpha picture
// of the special textures (null before they are made, or without a
// device: the strip is then drawn untextured).
Material* GetRubberMaterial();
// Switches the engine to the render state of transparent strips, and back.
void SetTransparentStripState();
void RestoreNormalState();
