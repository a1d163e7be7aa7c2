/*
 * Blends two path nodes into out, running from a at t = 0 to b at t = 1. Fields that are not
 * assigned here keep what out already held.
 */
#include "app/sim_math.h"
#include "world/track_path.h"

namespace {

float Mix(float a, float b, float t) { return a + (b - a) * t; }

Fixed MixFixed(Fixed a, Fixed b, float t) {
  // The difference of two 32-bit positions can overflow, so it is taken in 64 bits.
  return a + SimRound(static_cast<float>(static_cast<int64_t>(b) - a) * t);
}

}  // namespace

void InterpolatePathNode(const PathNode& a, const PathNode& b, float t, PathNode* out) {
  out->centre = FixedVec{MixFixed(a.centre.x, b.centre.x, t), MixFixed(a.centre.y, b.centre.y, t),
                         MixFixed(a.centre.z, b.centre.z, t)};
  float d[3];
  for (int k = 0; k < 3; ++k) d[k] = Mix(a.direction[k], b.direction[k], t);
  float length = SimSqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Opposite directions cancel to zero length at t = 0.5.
  for (int k = 0; k < 3; ++k) out->direction[k] = length > 0.0f ? d[k] / length : d[k];
  out->distance = Mix(a.distance, b.distance, t);
  out->roadLow = Mix(a.roadLow, b.roadLow, t);
  out->roadHigh = Mix(a.roadHigh, b.roadHigh, t);
  out->outerLow = Mix(a.outerLow, b.outerLow, t);
  out->outerHigh = Mix(a.outerHigh, b.outerHigh, t);
  out->camera = -1;
}
