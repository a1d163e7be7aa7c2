// Finding a follower's place on the current path, with the visibility
// planes of that place, and the world's drawing through those planes.
#include <algorithm>

#include "base/config.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "base/sim_math.h"
#include "world/follower.h"
#include "world/track_path.h"
#include "world/path_drawing_state.h"
#include "world/tree_sway.h"
#include "world/world.h"
#include "world/combined_mesh.h"
#include "world/world_object.h"

namespace {

// A point may lie this far beyond a node's outer limits and still be in
// its stretch (metres).
constexpr float OUTSIDE_ALLOWANCE = 2.0f;

// The node's direction in the ground plane, made unit (zero when upright).
void FlatDirection(const PathNode& n, float* dx, float* dy) {
  float x = n.direction[0], y = n.direction[1];
  float length = SimSqrt(x * x + y * y);
  *dx = length > 0.0f ? x / length : 0.0f;
  *dy = length > 0.0f ? y / length : 0.0f;
}

// The point's offset from the node's centre in metres (x and y).
void Offset(const FixedVec* point, const PathNode& n, float* x, float* y) {
  *x = static_cast<float>(static_cast<int64_t>(point->x) - n.centre.x) * (1.0f / 65536.0f);
  *y = static_cast<float>(static_cast<int64_t>(point->y) - n.centre.y) * (1.0f / 65536.0f);
}

}  // namespace

void FollowerFindPosition(Follower* f, const FixedVec* point) {
  f->Reset();
  World* world = CurrentWorld;
  if (!world) {
    f->failed = 1;
    return;
  }
  TrackPath* path = world->currentPath;
  f->path = path;
  if (!path) {
    if (world->config != 0) AddErrorMessage(TXT_3a_bugnopth);
    f->failed = 1;
    return;
  }
  if (path->lightMapCount != world->schemeCount) {
    AddErrorMessage(TXT_3a_bugwnlsc);
    f->failed = 1;
    return;
  }
  if (path->nodeCount <= 0) {
    f->failed = 1;
    return;
  }
  for (int k = 0; k < 3; ++k) {
    const ObjectIdList& base = path->visibilityBase[k];
    for (int e = 0; e < base.count; ++e) {
      int index = base.entries[e].objectIndex;
      if (index >= 0 && index < FOLLOWER_PLANE_SIZE) f->planes[k][index] = base.entries[e].mask;
    }
  }
  for (int i = 0; i < path->nodeCount; ++i) {
    f->node = i;  // lets the changes of node i be applied
    f->ApplyVisibilityChanges(i);
    const PathNode& c = path->nodes[i];
    const PathNode& n = path->nodes[i + 1 < path->nodeCount ? i + 1 : 0];
    float dx, dy, nx, ny, px, py, qx, qy;
    FlatDirection(c, &dx, &dy);
    FlatDirection(n, &nx, &ny);
    Offset(point, c, &px, &py);
    Offset(point, n, &qx, &qy);
    float lateral = px * dy - py * dx;
    if (px * dx + py * dy >= 0.0f && qx * nx + qy * ny < 0.0f && lateral > c.outerLow - OUTSIDE_ALLOWANCE &&
        lateral < c.outerHigh + OUTSIDE_ALLOWANCE)
      return;
  }
  f->node = -1;
  AddSystemMessage(TXT_3a_fllwnpos);
  f->failed = 1;
}

void World::Draw(const uint8_t* plane, int bit, int shadowCount, int stripStart, int stripEnd) {
  if (phase != 0) return;
  ClearDepthSort();
  if (!(CfgNoTrees & 0x6)) PrepareTreeSway();
  bool selected = config >= 1 && config <= configCount;
  // Route masks hold 16 bits: a configuration beyond them has no objects.
  uint32_t route = selected ? (config < 32 ? 1u << config : 0u) : 1u;
  uint8_t viewBit = static_cast<uint8_t>(1u << (bit & 7));
  uint32_t direction = selected ? 1u << (reversed ? 1 : 0) : 3u;
  int count = std::min(objectCount, FOLLOWER_PLANE_SIZE);
  for (int i = 0; i < count; ++i) {
    WorldObject* o = objects[i];
    if (!(o->routeMask & route)) continue;
    if (plane ? !(plane[i] & viewBit) : !(o->directionMask & direction)) continue;
    o->Draw();
  }
  DrawCombinedMeshes(this, shadowCount);
  if (GetDepthSortCount() > 0) DrawDepthSorted(shadowCount);
  if (!(CfgNoRubber & 0x6)) {
    if (rubberPath) DrawRubberStrip(rubberPath, stripStart, stripEnd);
    DrawTyreMarks(stripStart, stripEnd);
  }
}
