// The collision hull of a physics body, built from the lowest level of
// detail of a 3D object: at most 24 points and 42 triangular faces.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "vehicle/physics_body.h"

struct Object3D;

// The hull limits are the physics body's (24 points, 42 triangles).
constexpr int HULL_MAX_FACES = HULL_MAX_TRIANGLES;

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

// MakeObject3DHull, then on ": OK" the body's old contact points and faces
// are replaced by the hull's (SetPhysicsBodyHull); after a refusal the body
// is left unchanged. Returns the status text.
const char* BuildObject3DHull(Object3D* object, PhysicsBody* body, float scale);

// Frees the body's old contact points and faces and gives it one cleared
// contact point per hull point and one face per hull face (the physics
// bodies' side of the hand-over).
void SetPhysicsBodyHull(PhysicsBody* body, const ObjectHull* hull);
