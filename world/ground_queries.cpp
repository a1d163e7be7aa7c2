/*
 * Finds what lies under a point by picking one grid square and testing the objects listed there.
 * GetGroundHeight is a vertical probe built on IntersectWorldObjects.
 */
#include "world/ground_queries.h"

#include "world/world.h"
#include "world/world_object.h"

int IntersectWorldObjects(const FixedVec* point, const FixedVec* vector, ContactHit* hit) {
  hit->depth = 0;
  const World* w = CurrentWorld;
  if (!w || w->cellWidth <= 0 || w->cellHeight <= 0 || !w->squareObjects) return 0;
  // The upper edges are excluded, as a point on them would fall in the square past the last.
  if (point->x < w->gridMinX || point->x >= w->gridMaxX || point->y < w->gridMinY || point->y >= w->gridMaxY) return 0;
  const int64_t column = (int64_t{point->x} - w->gridMinX) / w->cellWidth;
  const int64_t row = (int64_t{point->y} - w->gridMinY) / w->cellHeight;
  if (column < 0 || column >= WORLD_GRID_SIZE || row < 0 || row >= WORLD_GRID_SIZE) return 0;
  const GridCell& cell = w->cells[row][column];
  for (int32_t k = 0; k < cell.objectCount; ++k) {
    WorldObject* o = w->squareObjects[cell.firstEntry + k];
    if (o->minX < point->x && point->x < o->maxX && o->minY < point->y && point->y < o->maxY)
      o->FindContact(point, vector, hit, nullptr, nullptr, nullptr);
  }
  return hit->depth != 0;
}

// The probe starts at point minus vector: near with z = 10 m, point is 8 m and the start 8 + 4 =
// 12 m. A result of 0 can also be real ground at height 0.
Fixed GetGroundHeight(Fixed x, Fixed y, Fixed z, int near) {
  FixedVec point, vector;
  if (near) {
    point = {x, y, z - 2 * 65536};
    vector = {0, 0, -4 * 65536};
  } else {
    point = {x, y, 0};
    vector = {0, 0, -50 * 65536};
  }
  ContactHit hit{};
  if (!IntersectWorldObjects(&point, &vector, &hit)) return 0;
  return hit.position.z;
}
