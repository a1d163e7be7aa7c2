// The cars' projected shadows of the frame.
#pragma once

struct GameSession;

// Fills one shadow caster (gfx/projected_shadow.h) per car of the current
// race that asked for a shadow when it was drawn (the viewed car not in
// the mirror), at most 32: caster n sets bit n in the shadow mask of every
// object the car lists as near it, lies at the car's shadow position with
// the car's body mesh at its shadow level, over the ground under the car,
// coloured with Palette entry 0. *count = the casters used. With any,
// RenderShadows(count, 1, 32 when "Shadow Mode" is 1, else 64). In the
// mirror the scene is ended first, and drawing returns to the mirror
// target with the scene begun again afterwards.
void PrepareCarShadows(GameSession* game, int mirror, int* count);
