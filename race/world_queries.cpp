/*
 * Tests a segment against the solid objects of one map square, and finds ground height by sending
 * a vertical segment through the same test.
 */
#include "race/world_queries.h"

#include "vehicle/physics_contact.h"
#include "world/world.h"
#include "world/world_object.h"

int IntersectWorldObjects(const FixedVec* point, const FixedVec* offset, ContactRay* hit) {
  hit->Clear();
  World* world = CurrentWorld;
  if (!world) return 0;
  int32_t x0, x1, y0, y1;
  if (!world->GetMapSquareRange(&x0, &x1, &y0, &y1, point->x, point->y, 0)) return 0;
  const MapSquare& square = world->squares[y0 * MAP_SQUARES_ACROSS + x0];
  for (WorldObject* object : square.solid) {
    if (point->x < object->minX || point->x > object->maxX || point->y < object->minY || point->y > object->maxY)
      continue;
    object->ContactQuery(point, offset, hit, nullptr, nullptr, nullptr);
  }
  return hit->fraction > 0 ? 1 : 0;
}

int32_t GetGroundHeight(int32_t x, int32_t y, int32_t z, int probeFlag) {
  // The point is the lower end and the negative offset leads back up to the start: with the flag
  // and z at 10 m, the segment runs from 12 m down to 8 m.
  FixedVec point{x, y, probeFlag ? z - (2 << 16) : 0};
  FixedVec offset{0, 0, probeFlag ? -(4 << 16) : -(50 << 16)};
  ContactRay hit;
  if (!IntersectWorldObjects(&point, &offset, &hit)) return 0;
  return hit.hit.z;
}
