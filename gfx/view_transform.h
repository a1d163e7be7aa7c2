// Object placement in the view of the current camera.
#pragma once

#include "base/fixed_math.h"

// The transform from an object's own frame into the view of the current
// camera (gfx/camera.h), for an object standing at the world point and
// turned by the heading (radians) about the Z axis. With c, s the single
// precision cosine and sine of the heading and V = CameraAxes, the matrix is
// V x Rz, Rz rows (c, -s, 0), (s, c, 0), (0, 0, 1): the first two columns
// are computed in float from V's raw values and rounded to the nearest
// integer, the third is V's third column. The position is
// V x (world point - CurrentView position). A camera must be current.
void MakeViewTransform(FixedTransform* out, float heading, const FixedVec* worldPoint);
