// The path of a track configuration: its nodes along the road, the light
// map of each light scheme and the starting visibility lists. This holds
// the records, their reading and the reversal of a path; the checkpoint
// set-up and the node operations belong to the path code.
#pragma once
#include <cstdint>

#include "app/fixed_math.h"
#include "app/object_id_list.h"

struct WorldReader;

constexpr int PATH_CLOSED = 0x1;       // a closed circuit (laps)
constexpr int PATH_NO_TRAFFIC = 0x2;   // the AI drivers do no traffic handling
constexpr int PATH_DRIVING = 0x4;      // a driving path (checkpoints, rubber, AI)
constexpr int PATH_REVERSIBLE = 0x8;   // may be driven reversed

// Limits of what a world file's path may hold.
constexpr int PATH_MAX_NODES = 65536;
constexpr int PATH_MAX_LIGHT_MAPS = 64;
constexpr int LIGHT_MAP_MAX_SIDE = 4096;

struct PathSlot {
  float lateral = 0.0f;  // metres along the node's lateral axis
  float rubber = 0.0f;   // 0..1
  FixedVec position = {};
  uint32_t shade = 0;
};

struct PathNode {
  int32_t value = 0;          // kept with the node
  FixedVec centre = {};       // 16.16 metres
  float direction[3] = {};    // unit vector along the path
  float curvature = 0.0f;
  int32_t surfaceKind = 0;
  float outerLow = 0.0f, outerHigh = 0.0f;  // metres, outer limits
  float roadLow = 0.0f, roadHigh = 0.0f;    // metres, road edges
  float IdealX = 0.0f;        // metres, the AI line's lateral position
  float distance = 0.0f;      // metres from the start
  PathSlot slots[3];          // left, middle, right
  int32_t camera = -1;        // track camera object index, -1 none
  ObjectIdList visibilityChanges[3];
};

struct PathLightMap {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t* texels = nullptr;  // width x height
  uint64_t* extra = nullptr;   // width x height
  ~PathLightMap();
};

struct TrackPath {
  int32_t flags = 0;                 // PATH_*
  uint8_t pathBytes[4] = {};         // kept with the path
  int32_t nodeCount = 0;
  PathNode* nodes = nullptr;         // new[]
  int32_t lightMapCount = 0;
  PathLightMap* lightMaps = nullptr; // one per light scheme, new[]
  ObjectIdList visibilityBase[3];
  float lineHalfWidth = 1.0f;        // metres
  FixedVec centre = {};
  int32_t radius = 0;                // 16.16 metres
  float onRoadFraction = 1.0f;
  int32_t finishNode = -1;
  int32_t splitNodes[3] = {-1, -1, -1};

  TrackPath() = default;
  ~TrackPath();
  TrackPath(const TrackPath&) = delete;
  TrackPath& operator=(const TrackPath&) = delete;
  void Free();
};

// Reads one node record; its slots start at lateral -1, 0, +1 with no rubber.
void ReadPathNode(PathNode* node, WorldReader* file, int version);

// Reads one path record in place of the present one. Counts outside their
// limits or beyond the file's remaining bytes, and damaged object lists,
// fail the reader and leave the path empty; returns false then.
bool ReadPath(TrackPath* path, WorldReader* file, int version);

// Reverses a node array in place: node order, directions, limits (low and
// high swapped and negated), IdealX and the masks of the change lists.
void ReversePath(PathNode* nodes, int count);

// Reverses the order of a light map's texels and extra values, then turns
// both left by r entries (r taken modulo the entry count).
void ReverseLightMap(PathLightMap* map, int r);

// The node at fraction t between a and b (a car put back on the path goes
// halfway to the next node): centre interpolated per axis and rounded to
// 1/65536 m, direction interpolated and made unit again, distance and limits
// interpolated, no camera and no visibility changes.
void InterpolatePathNode(const PathNode& a, const PathNode& b, float t, PathNode* out);
