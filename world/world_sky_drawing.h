// The sky of the track world: its dome material, visibility and light
// scheme handed to the sky drawing (gfx/sky_drawing.h).
#pragma once

struct LightScheme;

// The sky of a light scheme of the current World (none: the camera's
// colours, the world's far distance as visibility).
void DrawSky(const LightScheme* scheme);

// The sky of the World's current light scheme; nothing without a World.
void DrawWorldSky();
