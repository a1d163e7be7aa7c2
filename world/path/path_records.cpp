// The operations on the path's records that need no world: mixing two
// nodes, a clamped point across the road, the slots' places and shades,
// and freeing a path.
#include "world/path/path_records.h"

#include <algorithm>
#include <cstdint>

#include "base/config.h"
#include "base/sim_math.h"

namespace {

float Mix(float a, float b, float t) { return a + (b - a) * t; }

Fixed MixFixed(Fixed a, Fixed b, float t) {
  return a + SimRound(static_cast<float>(static_cast<int64_t>(b) - a) * t);
}

}  // namespace

FixedVec PathNode::AcrossPoint(float metres) const {
  // Summed in 64 bits and held to the coordinate range, so that a wild
  // offset (from a damaged rubber file) cannot overflow.
  auto add = [](Fixed base, float delta) {
    int64_t v = int64_t{base} + SimRound(delta * 65536.0f);
    return static_cast<Fixed>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  FixedVec p = centre;
  p.x = add(centre.x, metres * direction[1]);
  p.y = add(centre.y, -metres * direction[0]);
  return p;
}

void PathNode::ResetSlots() {
  for (int i = 0; i < 3; ++i) {
    slots[i].lateral = static_cast<float>(i - 1);
    slots[i].rubber = 0.0f;
  }
}

void PathNode::Interpolate(const PathNode& a, const PathNode& b, float t, PathNode* out) {
  out->value = 0;
  out->centre = FixedVec{MixFixed(a.centre.x, b.centre.x, t), MixFixed(a.centre.y, b.centre.y, t),
                         MixFixed(a.centre.z, b.centre.z, t)};
  float d[3];
  for (int k = 0; k < 3; ++k) d[k] = Mix(a.direction[k], b.direction[k], t);
  float length = SimSqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (int k = 0; k < 3; ++k) out->direction[k] = length > 0.0f ? d[k] / length : d[k];
  out->curvature = 0.0f;
  out->surfaceKind = a.surfaceKind;
  out->outerLow = Mix(a.outerLow, b.outerLow, t);
  out->outerHigh = Mix(a.outerHigh, b.outerHigh, t);
  out->roadLow = Mix(a.roadLow, b.roadLow, t);
  out->roadHigh = Mix(a.roadHigh, b.roadHigh, t);
  out->IdealX = Mix(a.IdealX, b.IdealX, t);
  out->distance = 0.0f;
  out->ResetSlots();
  for (PathSlot& s : out->slots) {
    s.position = FixedVec{};
    s.shade = 0;
  }
  out->camera = -1;
  for (ObjectIdList& l : out->visibilityChanges) l = ObjectIdList();
}

FixedVec PathNode::LateralPoint(float margin, float offset) {
  float keep = margin + 0.85f;
  float low = roadLow + keep;
  float high = roadHigh - keep;
  if (offset < low) {
    offset = low;
  } else if (offset > high) {
    offset = high;
  }
  IdealX = offset;
  return AcrossPoint(offset);
}

void PathNode::PlaceSlots() {
  // Slots further apart than 2 m spread the same rubber thinner.
  float spread = slots[2].lateral - slots[0].lateral;
  float scale = spread > 2.0f ? 2.0f / spread : 1.0f;
  if (spread < 0.0f) scale = 0.0f;  // crossed slots show no rubber
  // The setting is held to 0..1 so that the shade stays inside its byte.
  float strength = std::clamp(CfgRubberDark, 0.0f, 1.0f) * 255.0f;
  for (PathSlot& s : slots) {
    s.position = AcrossPoint(s.lateral);
    float amount = std::clamp(scale * s.rubber, 0.0f, 1.0f);
    s.shade = static_cast<uint32_t>(SimRound(amount * strength)) << 24;
  }
}

PathLightMap::~PathLightMap() {
  delete[] texels;
  delete[] extra;
}

TrackPath::~TrackPath() { Free(); }

void TrackPath::Free() {
  delete[] nodes;
  nodes = nullptr;
  nodeCount = 0;
  delete[] lightMaps;
  lightMaps = nullptr;
  lightMapCount = 0;
  for (ObjectIdList& l : visibilityBase) l = ObjectIdList();
}
