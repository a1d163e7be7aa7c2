// Baked vertex lighting of world pieces.
//
// Colour channels are 0-255 integers; the shift s is 7, or 8 when
// "Use 2X Tex" is on (the texture stage then doubles the result); colours
// are packed by PackColour (gfx/colour_lighting.h).
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "gfx/colour.h"

struct PieceVertex;

// Both colours = min(255, min(255, ambient) x colour >> s) per channel.
void LightWithoutSun(PieceVertex* vertex, const Colour* colour, int ambientRed, int ambientGreen, int ambientBlue);

// sunColour = min(255, (min(255, ambient + sun) x colour) >> s),
// shadeColour = min(255, (min(255, ambient) x colour) >> s), per channel.
void LightWithSun(PieceVertex* vertex, const Colour* colour, int ambientRed, int ambientGreen, int ambientBlue,
                  int sunRed, int sunGreen, int sunBlue);

// The generic lighting of one vertex by the current camera's light set:
// self-lit colours (flags bit 0) unchanged in both; otherwise the ambient
// a = (ambient + sky-high x h) / 2 with h = (n.z + 1) / 2 how much the
// normal faces up, and, when the normal faces the sun (d = n . sun > 0),
// the sun term (d x sun) / 2 in the sun colour only.
void LightPieceVertex(PieceVertex* vertex, const Colour* colour, const FixedVec* normal);
