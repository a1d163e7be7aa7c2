#include "world/world_object.h"

WorldObject::~WorldObject() = default;

int WorldObject::IsNearCircle(Fixed, Fixed, Fixed) { return 1; }

void WorldObject::ContactQuery(const FixedVec*, const FixedVec*, ContactRay*, int32_t*, int32_t*, int32_t*) {}
