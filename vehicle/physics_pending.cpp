/*
 * Refuses every object with one fixed status text and leaves the body untouched.
 */
#include "vehicle/physics_pending.h"

const char* BuildObject3DHull(Object3D*, PhysicsBody*, float) { return ": No physics - No points in lowest LOD"; }
