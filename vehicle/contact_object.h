// What the bodies collide with on the ground: something the world placed
// whose surface a body's contact rays can touch. The world's objects derive
// from it; the physics knows them only through these operations.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct ContactRay;

class ContactObject {
 public:
  Fixed minX = 0, maxX = 0, minY = 0, maxY = 0;  // ground-plane extent, 16.16 metres

  ContactObject() = default;
  ContactObject(const ContactObject&) = delete;
  ContactObject& operator=(const ContactObject&) = delete;
  virtual ~ContactObject() = default;

  // May a circle of radius r (16.16) at (x, y) touch the contact geometry?
  virtual bool IsNear(Fixed, Fixed, Fixed) { return false; }
  // Offers the object's surface to a body's contact ray running from
  // point - offset to point (1/65536 m); a hit replaces the ray's only with
  // a greater fraction. The three words are a wheel's bump-map state (null
  // for a hull point).
  virtual void ContactQuery(const FixedVec* point, const FixedVec* offset, ContactRay* ray, int32_t* bumpKey,
                            int32_t* bumpBlend, int32_t* bumpHeight) = 0;
};
