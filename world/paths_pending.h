// What the path code calls of neighbours that are being built at the same
// time: the world's ground query, the saving of AI knowledge, and the
// engine's rubber material with its transparent-strip state.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"
#include "gfx/depth_sort.h"
#include "gfx/tyre_marks.h"
#include "race/ground_queries.h"

struct ContactHit;
class Material;


// When a race is left: every AI driver of the current race whose car
// completed a lap since the last save and whose knowledge has nodes saves
// its parameters and knowledge and is reset (knowledgeChanged 0); then the
// path rubber of the current world is saved (world/ai_knowledge_save.cpp).
void SaveAiKnowledge();

// Prepares the shared tree sway in camera space for this frame's drawing.
void PrepareTreeSway();

// The engine's material of the rubber strip (null: untextured).
Material* GetRubberMaterial();
// Switches the engine to the render state of transparent strips, and back.
void SetTransparentStripState();
void RestoreNormalState();
