// The quadrilaterals of the instruments and input indicators, given by
// their corners in screen units, into the open 2D batch.
#pragma once

#include "race/dashboard_dial.h"

// Adds the quad as two triangles to the open 2D batch, its corners taken
// in the order that faces the screen (clockwise on screen, y down)
// whichever way they were given.
void AddDashboardQuad(const DialQuad& quad);

// The point at angle a (radians from +x towards the top of the screen) at
// radius factor f and tangential offset t (both in units of the radii rx,
// ry) around (cx, cy).
void DialPoint(float cx, float cy, float rx, float ry, float a, float f, float t, float* x, float* y);
