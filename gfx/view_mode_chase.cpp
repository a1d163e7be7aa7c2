/*
 * Works out the chase camera's distance, height and position. PlaceChaseCamera reads the camera's
 * previous position to keep its bearing from the target, so the caller must pass the same position
 * from frame to frame.
 */
#include "gfx/view_mode_chase.h"

#include <cmath>
#include <cstdlib>

float ChaseDistance(int viewMode, float viewDistance) { return viewMode == 1 ? 10.0f : viewDistance; }

float ChaseHeight(int viewMode, float viewAngle, float distance) {
  return viewMode == 1 ? 60.0f : std::sin(viewAngle) * distance;
}

int PlaceChaseCamera(const FixedVec& target, float distance, float height, FixedVec* position, FixedVec* dir) {
  // Doubles keep the differences and their squares from overflowing the 16.16 integers.
  const double ox = static_cast<double>(target.x) - position->x;
  const double oy = static_cast<double>(target.y) - position->y;
  const double oz = static_cast<double>(target.z) - position->z;
  const double horizontal = std::round(std::sqrt(ox * ox + oy * oy));
  // This also catches a horizontal length of 0, which would otherwise be the divisor below.
  if (std::fabs(oz) / 16.0 >= horizontal) return 0;
  // From 20 m away with distance 10 the scale is 0.5, which puts the camera 10 m from the target
  // horizontally.
  const double scale = distance * 65536.0 / horizontal;
  const double sx = std::round(ox * scale), sy = std::round(oy * scale);
  position->x = static_cast<Fixed>(target.x - sx);
  position->y = static_cast<Fixed>(target.y - sy);
  position->z = static_cast<Fixed>(target.z + std::round(height * 65536.0));
  const double dx = static_cast<double>(position->x) - target.x;
  const double dy = static_cast<double>(position->y) - target.y;
  const double dz = static_cast<double>(position->z) - target.z;
  const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // With distance and height both 0 there is no direction, and dir keeps its old value.
  if (length > 0.0) {
    dir->x = static_cast<Fixed>(std::lround(dx / length * 65536.0));
    dir->y = static_cast<Fixed>(std::lround(dy / length * 65536.0));
    dir->z = static_cast<Fixed>(std::lround(dz / length * 65536.0));
  }
  return 1;
}
