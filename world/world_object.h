// WorldObject: the base of every object placed in a track. This is the
// least form the physics needs: the bounds that the collision pass tests
// and the two collision operations (slots 3 and 4 of the full class).
#pragma once
#include <cstdint>

#include "app/fixed_math.h"

struct ContactRay;

class WorldObject {
 public:
  virtual ~WorldObject();

  // Whether the circle of the radius around (x, y) is near the object
  // (1/65536 m). The base answers 1: the bounds test has already passed.
  virtual int IsNearCircle(Fixed x, Fixed y, Fixed radius);

  // The contact query: offers the object's surfaces to the ray that runs
  // from point - offset to point (1/65536 m); a hit replaces the ray's hit
  // only with a greater fraction. The three caller words may be filled by
  // the surface (null when the caller passes none). The base has no surface.
  virtual void ContactQuery(const FixedVec* point, const FixedVec* offset, ContactRay* ray, int32_t* word0,
                            int32_t* word1, int32_t* word2);

  // Bounds in the horizontal plane, 1/65536 m.
  Fixed minX = 0;
  Fixed maxX = 0;
  Fixed minY = 0;
  Fixed maxY = 0;
};
