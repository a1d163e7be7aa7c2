#include "vehicle/physics_contact.h"

void ContactRay::Clear() { *this = ContactRay{}; }

void ContactRay::HitGroundPlane() {
  // The centre (point - offset) must be above the plane and the point below.
  if (!(offset.z < -64 && offset.z < point.z && point.z < 0)) return;
  int32_t f = static_cast<int32_t>(static_cast<int64_t>(point.z) * 65536 / offset.z);
  if (f <= fraction) return;
  hit = FixedVec{point.x, point.y, 0};
  hitNormal = FloatVec{0.0f, 0.0f, 1.0f};
  surface = nullptr;
  partner = nullptr;
  fraction = f;
}

void ContactPoint::Clear() {
  FloatVec hull = hullPosition;
  FloatVec local = localPosition;
  *this = ContactPoint{};
  hullPosition = hull;
  localPosition = local;
}
