// The ground probe of a path node: it finds the node's checkpoint and
// places its three rubber slots on the road.
#include "world/ground_queries.h"
#include "world/track_path.h"
#include "world/track_texture.h"
#include "world/world.h"
#include "world/world_object.h"

namespace {

// Surfaces of these kinds are off the road: no rubber is drawn over them.
bool IsOffRoadKind(int32_t kind) { return kind == 2 || kind == 3 || kind == 5; }

constexpr Fixed PROBE_BELOW = 2 * 65536;       // the probe's point lies 2 m below
constexpr Fixed PROBE_LENGTH = 3 * 65536;      // and it reaches 3 m up from there
constexpr Fixed SLOT_ABOVE_GROUND = 2048;      // 1/32 m

// Queries the surfaces on the vertical segment from 1 m above to 2 m below
// the point; 1 with the hit filled when one was met.
int ProbeBelow(const FixedVec& p, ContactHit* hit) {
  *hit = ContactHit{};
  FixedVec point = {p.x, p.y, p.z - PROBE_BELOW};
  FixedVec vector = {0, 0, -PROBE_LENGTH};
  return IntersectWorldObjects(&point, &vector, hit);
}

}  // namespace

int ProbePathNodeGround(PathNode* node, int* onRoad) {
  *onRoad = 1;
  ContactHit hit;
  int checkpoint = 0;
  if (ProbeBelow(node->centre, &hit)) checkpoint = hit.checkpoint;
  node->PlaceSlots();

  if (!CurrentWorld) return checkpoint;
  for (int i = 0; i < 3; ++i) {
    PathSlot& s = node->slots[i];
    int32_t kind = 0;
    if (ProbeBelow(s.position, &hit)) {
      s.position.z = hit.position.z + SLOT_ABOVE_GROUND;
      kind = hit.texture ? hit.texture->surfaceKind : 0;
      if (IsOffRoadKind(kind)) {
        s.shade = 0;
        if (i == 1) *onRoad = 0;
      }
    }
    if (i == 1) node->surfaceKind = kind;
  }
  return checkpoint;
}
