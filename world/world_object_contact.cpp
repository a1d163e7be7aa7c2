// The physics step's contact query of a world object, over FindContact.
#include "vehicle/physics_contact.h"
#include "world/track_surface.h"
#include "world/world_object.h"

void WorldObject::ContactQuery(const FixedVec* point, const FixedVec* offset, ContactRay* ray, int32_t* bumpKey,
                               int32_t* bumpBlend, int32_t* bumpHeight) {
  ContactHit hit{};
  // Starts from the ray's present fraction, so a ray already hit at 32768 (one half) changes only
  // for a greater depth; a miss leaves it untouched.
  hit.depth = ray->fraction;
  if (!FindContact(point, offset, &hit, bumpKey, bumpBlend, bumpHeight)) return;
  ray->hit = hit.position;
  ray->hitNormal = FloatVec{hit.normal[0], hit.normal[1], hit.normal[2]};
  ray->fraction = hit.depth;
  ray->checkpoint = hit.checkpoint;
  ray->surface = SurfaceEntryOf(hit.texture);
  // Clears what an earlier hit may have stored, as the ray now holds this one.
  ray->partner = nullptr;
}
