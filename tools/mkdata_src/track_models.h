// The 3D models the generated tracks place beside the road: boxes of one
// colour and the start-light gantry.
#pragma once
#include "gfx/colour.h"

struct Object3D;

// A box of the given half sizes standing on z = 0, one colour, one level.
void MakeBox(Object3D* o, const char* name, double hx, double hy, double hz, Colour colour);

// The start-light gantry, in the frame of the road it spans: x across the
// road (to the right of travel), y along it, z up from the road. Two posts
// stand at x = -halfSpan and +halfSpan and carry a beam 7 m up; under its
// middle hangs a dark panel with four square lamps facing the oncoming
// cars (towards -y), from left to right the colours "l_red1", "l_red2",
// "l_red3" and "l_green", which the start lights drive.
void MakeStartLightGantry(Object3D* o, double halfSpan);
