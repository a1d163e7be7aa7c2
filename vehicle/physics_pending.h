// Hull building from a 3D object, provided by the 3D-object code.
#pragma once

struct Object3D;
class PhysicsBody;

// Builds the body's hull from the lowest level of detail of the object at
// the scale; returns ": OK", or a status text beginning ": No physics - "
// and leaves the body unchanged.
const char* BuildObject3DHull(Object3D* object, PhysicsBody* body, float scale);
