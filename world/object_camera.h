// The camera-space view of a world object drawn in immediate triangles:
// its points in camera space and its bounding sphere against the view.
#pragma once
#include "base/fixed_math.h"

// What the frustum test gives for a sphere wholly outside the view.
constexpr int VIEW_OUTSIDE = 256;

// The world point (16.16 metres) in the current camera's axes, relative
// to its eye.
FixedVec ToCameraSpace(const FixedVec& world);

// The frustum test of the sphere around the world point (through the mesh
// drawing seam): VIEW_OUTSIDE when wholly outside, else the mask of the
// planes it crosses (0 wholly inside).
int TestViewSphere(const FixedVec& worldCentre, Fixed radius);
