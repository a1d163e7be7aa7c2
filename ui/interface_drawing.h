// The interface overlay of each frame: every button of the button list
// drawn by its kind, then the message lines; and the two panel primitives
// that other screens reuse, the bevelled box and the flat rectangle.
//
// All drawing goes through the 2D batch in screen units (-1..1, y down).
// Packed colours are 0xAARRGGBB.
#pragma once
#include <cstdint>

#include "gfx/colour.h"

// ((translucent ? 0x60 : 0xFF) << 24) + (r << 16) + (g << 8) + b.
uint32_t PackBoxColour(int r, int g, int b, int translucent);

// One rectangle of one colour with the default material (alpha blending is
// left as it is).
void DrawFlatRect(float x0, float y0, float x1, float y1, uint32_t colour);

// The raised (or, pressed, sunken) box of boxed buttons: a face inset by
// 0.01 shaded from its top colour to its bottom colour and four bevels out
// to the rectangle. 16 vertices, 10 triangles, flushed at once.
void DrawBevelBox(const Colour* colour, int pressed, float x0, float y0, float x1, float y1, int translucent);

// Draws the button list in list order (later buttons over earlier ones).
void DrawButtons();

// The per-frame overlay: fog off, the buttons, then the message lines
// (after expiring the old ones).
void DrawInterface();

// Optional callback run after the interface overlay, and after the sky of
// a race's view, with its argument (a look at the frame being drawn).
extern void (*FrameHook)(void* argument);
extern void* FrameHookArgument;
