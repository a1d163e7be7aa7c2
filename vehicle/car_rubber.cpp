// The rubber a car lays on the path: where its tyres slip, the three rubber
// bands of its node (left, centre, right) move towards the car's line and
// gain rubber.
#include <algorithm>

#include "base/config.h"
#include "vehicle/car.h"
#include "vehicle/world_link.h"
#include "world/path/path_records.h"

namespace {

// Moves value towards target by the fraction.
void Approach(float* value, float target, float fraction) { *value += (target - *value) * fraction; }

float Within(float v, float low, float high) { return std::max(low, std::min(high, v)); }

}  // namespace

void Car::LayRubber() {
  TrackPath* path = follower.path;
  if (!path || follower.node < 0 || follower.node >= path->nodeCount) return;
  if (!(path->flags & PATH_CLOSED)) laysRubber = 0;
  PathNode& node = path->nodes[follower.node];

  // Each wheel's share: its slip as a part of the slip of peak grip (at
  // most all of it), times its load over the car's weight on one wheel,
  // a quarter of it.
  const float quarterWeight = mass * 2.4525f;
  float left = 0.0f, right = 0.0f;
  for (int32_t i = 0; i < wheelCount; ++i) {
    const Wheel& w = wheels[i];
    if (!(w.peakSlip > 0.0f) || !(quarterWeight > 0.0f)) continue;
    const float slip = Within(w.combinedSlip, 0.0f, w.peakSlip);
    const float v = slip / w.peakSlip * w.verticalLoad * 0.25f / quarterWeight;
    if (w.position.x > 0.0f)
      right += v;
    else
      left += v;
  }
  const float sl = Within(left, 0.0f, 1.0f);
  const float sr = Within(right, 0.0f, 1.0f);

  const float l = pathOffset;
  const float w = 1.5f * halfWidth;
  const float D = sr - sl;
  const float L = node.roadLow, R = node.roadHigh;
  const float leftTarget = Within(D >= 0.0f ? l - w : l - (1.0f - D) * w, L, R);
  const float centreTarget = Within(l + w * D, L, R);
  const float rightTarget = Within(D >= 0.0f ? l + (1.0f + D) * w : l + w, L, R);

  const float k = CfgRubberLay;
  PathSlot& a = node.slots[0];
  PathSlot& b = node.slots[1];
  PathSlot& c = node.slots[2];
  Approach(&a.rubber, sl * sl, 0.05f * k);
  Approach(&b.rubber, sl * sl + sr * sr, 0.05f * k);
  Approach(&c.rubber, sr * sr, 0.05f * k);
  Approach(&b.lateral, centreTarget, 0.05f * k);
  Approach(&a.lateral, leftTarget, leftTarget < a.lateral ? 0.1f * k : 0.025f * k);
  Approach(&c.lateral, rightTarget, rightTarget > c.lateral ? 0.1f * k : 0.025f * k);
  int onRoad = 0;
  WorldProbePathNode(&node, &onRoad);
}
