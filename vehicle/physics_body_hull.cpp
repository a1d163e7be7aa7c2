// A physics body takes the hull built from a 3D object's lowest level.
#include "vehicle/physics_body_hull.h"

#include "base/language_texts.h"
#include "vehicle/physics_body.h"

void SetPhysicsBodyHull(PhysicsBody* body, const ObjectHull* hull) {
  if (!body || !hull) return;
  PhysicsHull h{};
  h.pointCount = hull->pointCount;
  // The loop stops at the array's end but the count is passed on unclamped, so SetHull refuses an
  // oversized hull instead of accepting a cut-off one.
  for (int i = 0; i < hull->pointCount && i < HULL_MAX_POINTS; ++i) h.points[i] = hull->points[i];
  h.triangleCount = hull->faceCount;
  for (int t = 0; t < hull->faceCount && t < HULL_MAX_TRIANGLES; ++t)
    for (int k = 0; k < 3; ++k) h.triangles[t][k] = hull->faces[t].corners[k];
  body->SetHull(&h);
}

const char* BuildObject3DHull(Object3D* object, PhysicsBody* body, float scale) {
  ObjectHull hull;
  const char* status = MakeObject3DHull(object, &hull, scale);
  // This compares addresses, not characters, so only the shared OK text itself lets the hull reach
  // the body.
  if (status == TXT_3a_physokay) SetPhysicsBodyHull(body, &hull);
  return status;
}
