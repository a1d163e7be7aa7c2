#include "world/track_path.h"

#include "app/sim_math.h"

namespace {

float Mix(float a, float b, float t) { return a + (b - a) * t; }

Fixed MixFixed(Fixed a, Fixed b, float t) {
  return a + SimRound(static_cast<float>(static_cast<int64_t>(b) - a) * t);
}

}  // namespace

PathNode::PathNode(const PathNode& a, const PathNode& b, float t) {
  position = FixedVec{MixFixed(a.position.x, b.position.x, t), MixFixed(a.position.y, b.position.y, t),
                      MixFixed(a.position.z, b.position.z, t)};
  FloatVec d{Mix(a.direction.x, b.direction.x, t), Mix(a.direction.y, b.direction.y, t),
             Mix(a.direction.z, b.direction.z, t)};
  float length = SimSqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length > 0.0f) d = FloatVec{d.x / length, d.y / length, d.z / length};
  direction = d;
  distance = Mix(a.distance, b.distance, t);
  roadLeft = Mix(a.roadLeft, b.roadLeft, t);
  roadRight = Mix(a.roadRight, b.roadRight, t);
  outerLeft = Mix(a.outerLeft, b.outerLeft, t);
  outerRight = Mix(a.outerRight, b.outerRight, t);
  trackCamera = -1;
}
