// What the path code calls of neighbours that are being built at the same
// time: the world's ground query, the saving of AI knowledge, and the
// engine's rubber material with its transparent-strip state.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"
#include "gfx/depth_sort.h"
#include "gfx/tyre_marks.h"

struct ContactHit;
class Material;

// Probes the segment from point - vector to point (16.16 m) against the
// current world's surfaces; 1 when something was hit (hit filled, its depth
// the largest met), else 0.
int IntersectWorldObjects(const FixedVec* point, const FixedVec* vector, ContactHit* hit);

// Saves the AI knowledge and the path rubber of the current world.
void SaveAiKnowledge();

// Prepares the shared tree sway in camera space for this frame's drawing.
void PrepareTreeSway();

// The engine's material of the rubber strip (null: untextured).
Material* GetRubberMaterial();
// Switches the engine to the render state of transparent strips, and back.
void SetTransparentStripState();
void RestoreNormalState();
