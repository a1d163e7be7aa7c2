// The checkpoint set-up of a path: which node is the finish line and which
// the split points, the share of nodes on road, the distances along the
// lap and the square that holds the path.
#include <algorithm>
#include <cstdio>

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

constexpr int MAX_CHECKPOINT = 4;  // the finish line and three splits

// The split slot (0..2) of checkpoint k (2..4 when driving forward), or -1
// when the index has no place among the three splits.
int SplitSlot(int k, int checkpointCount, bool reversed) {
  int split = reversed ? checkpointCount - k + 1 : k - 1;  // 1-based split number
  return split >= 1 && split <= 3 ? split - 1 : -1;
}

void ReportIgnoredCheckpoint(int k) {
  char line[96];
  std::snprintf(line, sizeof line, TXT_3a_ckptignr, k);
  AddSystemMessage(line);
}

void MeasureDistances(TrackPath* path) {
  PathNode* nodes = path->nodes;
  int n = path->nodeCount;
  if (path->flags & PATH_CLOSED) {
    int start = path->finishNode < 1 ? 0 : path->finishNode;
    float sum = 0.0f;
    int i = start;
    do {
      int next = i + 1 < n ? i + 1 : 0;
      sum += VecDistance(&nodes[i].centre, &nodes[next].centre);
      nodes[next].distance = sum;
      i = next;
    } while (i != start);
  } else {
    nodes[0].distance = 0.0f;
    for (int i = 1; i < n; ++i)
      nodes[i].distance = nodes[i - 1].distance + VecDistance(&nodes[i - 1].centre, &nodes[i].centre);
  }
}

}  // namespace

int32_t SetupCheckpoints(TrackPath* path) {
  World* world = CurrentWorld;
  bool driving = world && world->drivingPath;
  bool reversed = world && world->reversed;
  int checkpointCount = world ? world->checkpointCount : 0;  // the surfaces' count: the path holds their nodes
  path->onRoadFraction = driving ? 0.0f : 1.0f;
  path->finishNode = -1;
  for (int32_t& s : path->splitNodes) s = -1;
  if (path->nodeCount <= 0 || !path->nodes) {
    path->centre = FixedVec{};
    path->radius = 0;
    return 0;
  }

  int previous = 0;
  int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < path->nodeCount; ++i) {
    PathNode& node = path->nodes[i];
    int k = 0;
    if (driving) {
      int onRoad = 1;
      k = ProbePathNodeGround(&node, &onRoad);
      if (onRoad) path->onRoadFraction += 1.0f / static_cast<float>(path->nodeCount);
    }
    if (k != 0 && k != previous) {
      if (k < 1 || k > MAX_CHECKPOINT) {
        ReportIgnoredCheckpoint(k);
      } else if (k == 1) {
        path->finishNode = i;
      } else {
        int slot = SplitSlot(k, checkpointCount, reversed);
        if (slot < 0) {
          ReportIgnoredCheckpoint(k);
        } else {
          path->splitNodes[slot] = i;
        }
      }
    }
    previous = k;
    minX = std::min<int64_t>(minX, node.centre.x);
    maxX = std::max<int64_t>(maxX, node.centre.x);
    minY = std::min<int64_t>(minY, node.centre.y);
    maxY = std::max<int64_t>(maxY, node.centre.y);
  }

  if (driving && checkpointCount > 0) {
    bool missing = false;
    for (int k = 1; k <= std::min(checkpointCount, MAX_CHECKPOINT); ++k) {
      int slot = k == 1 ? -1 : SplitSlot(k, checkpointCount, reversed);
      if (k != 1 && slot < 0) continue;  // a count above 4 has no slot for it
      int32_t node = k == 1 ? path->finishNode : path->splitNodes[slot];
      if (node != -1) continue;
      char line[96];
      std::snprintf(line, sizeof line, TXT_3a_ckptnfnd, k);
      AddSystemMessage(line);
      missing = true;
    }
    if (missing) AddErrorMessage(TXT_3a_laptmerr);
  }

  MeasureDistances(path);
  path->centre = FixedVec{static_cast<Fixed>((minX + maxX) / 2), static_cast<Fixed>((minY + maxY) / 2), 0};
  int64_t side = std::max(maxX - minX, maxY - minY);
  path->radius = static_cast<int32_t>(std::min<int64_t>(side / 2, INT32_MAX));
  return path->radius;
}
