// The collision hull of a physics body, built from the lowest level of
// detail of a 3D object: at most 24 points and 42 triangular faces.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct Object3D;

// The hull limits, which the physics bodies take as theirs: 24 points, 42
// triangular faces.
constexpr int HULL_MAX_POINTS = 24;
constexpr int HULL_MAX_FACES = 42;

struct ObjectHullFace {
  FloatVec normal;     // unit, body frame (16.16 normal x 1/65536)
  int32_t corners[3];  // indices into the hull's points
};

// What a body's contact points and hull faces are made from.
struct ObjectHull {
  int32_t pointCount;
  FloatVec points[HULL_MAX_POINTS];   // metres, hull coordinates
  int32_t faceCount;
  ObjectHullFace faces[HULL_MAX_FACES];
};

// Builds the hull from a flat mesh of the object's lowest level (no
// children, colour row 0, no skeleton); point positions are the vertex
// positions times scale / 65536. Returns the status text that the caller
// appends to the object's name: ": OK", or one of the refusals
// ": No physics - No points in lowest LOD", "... No triangles ...",
// "... More than 24 vertices ...", "... More than 42 triangles ..."; after a
// refusal the hull is left as it was.
const char* MakeObject3DHull(Object3D* object, ObjectHull* hull, float scale);
