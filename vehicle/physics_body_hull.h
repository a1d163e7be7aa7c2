// A physics body takes the hull built from a 3D object's lowest level of
// detail (gfx/physics_hull.h).
#pragma once

#include "gfx/physics_hull.h"

struct PhysicsBody;

// MakeObject3DHull, then on ": OK" the body's old contact points and faces
// are replaced by the hull's (SetPhysicsBodyHull); after a refusal the body
// is left unchanged. Returns the status text.
const char* BuildObject3DHull(Object3D* object, PhysicsBody* body, float scale);

// Frees the body's old contact points and faces and gives it one cleared
// contact point per hull point and one face per hull face (the physics
// bodies' side of the hand-over).
void SetPhysicsBodyHull(PhysicsBody* body, const ObjectHull* hull);
