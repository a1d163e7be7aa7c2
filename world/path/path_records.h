// The plain records of a track configuration's path: the chain of nodes
// laid along the road with their three rubber slots, the light map of each
// light scheme and the starting visibility lists. They need no world: the
// cars walk them, the world reads, probes and draws them.
//
// Lateral offsets run along a node's lateral axis: its direction turned a
// quarter turn clockwise in the ground plane, (direction y, -direction x).
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "base/object_id_list.h"

constexpr int PATH_CLOSED = 0x1;       // a closed circuit (laps)
constexpr int PATH_NO_TRAFFIC = 0x2;   // the AI drivers do no traffic handling
constexpr int PATH_DRIVING = 0x4;      // a driving path (checkpoints, rubber, AI)
constexpr int PATH_REVERSIBLE = 0x8;   // may be driven reversed

// Limits of what a world file's path may hold.
constexpr int PATH_MAX_NODES = 65536;
constexpr int PATH_MAX_LIGHT_MAPS = 64;
constexpr int LIGHT_MAP_MAX_SIDE = 4096;

// One of a node's three lateral slots (left, middle, right). lateral and
// rubber are what the ".trs" rubber files keep.
struct PathSlot {
  float lateral = 0.0f;   // metres along the node's lateral axis (default -1, 0, +1)
  float rubber = 0.0f;    // 0..1, how much rubber lies on the road there
  FixedVec position = {}; // the slot's point on the ground, 16.16 metres (computed)
  uint32_t shade = 0;     // top byte: the alpha of the rubber strip there
};

struct PathNode {
  int32_t value = 0;          // kept with the node
  FixedVec centre = {};       // 16.16 metres
  float direction[3] = {};    // unit vector along the path
  float curvature = 0.0f;     // 1/m, set by the racing-line optimiser
  int32_t surfaceKind = 0;    // kind of the surface under the middle slot (the ground probe)
  float outerLow = 0.0f, outerHigh = 0.0f;  // metres, outer limits
  float roadLow = 0.0f, roadHigh = 0.0f;    // metres, road edges
  float IdealX = 0.0f;        // metres, the AI line's lateral position
  float distance = 0.0f;      // metres from the start
  PathSlot slots[3];          // left, middle, right
  int32_t camera = -1;        // track camera object index, -1 none
  ObjectIdList visibilityChanges[3];  // applied when a follower reaches the node

  // Sets the slots to lateral -1, 0, +1 with no rubber.
  void ResetSlots();

  // The point `metres` along the lateral axis from the centre (z kept),
  // rounded to 1/65536 m.
  FixedVec AcrossPoint(float metres) const;

  // The node at fraction t (0..1) from a to b: each centre coordinate is
  // a + t (b - a) rounded to 1/65536 m; direction mixed the same way and
  // made unit again; the four limits and IdealX mixed; surfaceKind of a;
  // value 0, distance 0 (not computed), slots reset, camera -1 and empty
  // change lists.
  static void Interpolate(const PathNode& a, const PathNode& b, float t, PathNode* out);

  // The point `offset` metres along the lateral axis from the centre (z of
  // the centre kept), with the offset first held inside the road edges less
  // margin + 0.85 m: below roadLow + margin + 0.85 it becomes that bound,
  // else above roadHigh - (margin + 0.85) it becomes that bound (so with
  // crossing bounds the lower wins below it and the upper everywhere else).
  // The offset used is stored in IdealX.
  FixedVec LateralPoint(float margin, float offset);

  // Places the slots across the node at its height and shades them
  // ("Rubber Dark" x 255 x the rubber, scaled down when the slots lie more
  // than 2 m apart). The ground probe then sets them on the road.
  void PlaceSlots();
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
  ObjectIdList visibilityBase[3];    // starting state of the three visibility planes
  float lineHalfWidth = 1.0f;        // metres, half the car width of the AI line being built
  FixedVec centre = {};              // middle of the square holding every node and (0, 0); z 0
  int32_t radius = 0;                // 16.16 metres, half that square's larger side
  float onRoadFraction = 1.0f;       // share of nodes whose centre lies on road
  int32_t finishNode = -1;           // node of checkpoint 1, -1 not found
  int32_t splitNodes[3] = {-1, -1, -1};  // nodes of checkpoints 2..4, -1 not found

  TrackPath() = default;
  ~TrackPath();
  TrackPath(const TrackPath&) = delete;
  TrackPath& operator=(const TrackPath&) = delete;
  void Free();
};

