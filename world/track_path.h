// The path of a track configuration: a chain of nodes laid along the road,
// the light map of each light scheme and the starting visibility lists.
// From the nodes come the lap timing (which node is the finish line and
// which the split points), the distances along the lap, the road and outer
// limits, the three lateral slots that hold the path rubber, the track
// camera of each stretch and the per-node visibility changes.
//
// Lateral offsets run along a node's lateral axis: its direction turned a
// quarter turn clockwise in the ground plane, (direction y, -direction x).
#pragma once
#include <cstdint>

#include "base/fixed_math.h"
#include "base/object_id_list.h"

struct WorldReader;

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
  int32_t surfaceKind = 0;    // kind of the surface under the middle slot (ProbeGround)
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

  // Probes the ground under the node: returns the checkpoint index of the
  // surface 2 m below the centre (0 none), and fills the slots' positions
  // (on the ground, 1/32 m above it) and shades ("Rubber Dark" x 255 x the
  // rubber, scaled down when the slots lie more than 2 m apart); a slot
  // over a surface of kind 2, 3 or 5 gets shade 0, and when the middle slot
  // is, *onRoad becomes 0 (else 1). surfaceKind becomes the middle slot's
  // surface kind (0 when nothing is under it). Without a current world
  // the slots stay at the node's height and the result is 0.
  int ProbeGround(int* onRoad);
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

  // Draws the flat track map through the 2D batch: the outline between the
  // outer limits of node 0 and every step-th node (a closed circuit joined
  // back to node 0), then a dot for every race car. axesR and axesS turn
  // the map (cos-like and sin-like), x and y place it and size is its half
  // width, in screen units (-1..1); colour is the outline's 0xAARRGGBB.
  // With step 1 on a world with a driving path the finish and split nodes
  // take MapNodeColour. Alpha blending is on while it draws.
  void DrawMap(float axesR, float axesS, float x, float y, float size, uint32_t colour, int step);

  // How far the outline DrawMap draws with the same turn and step reaches
  // from the map's centre, in map half widths: the largest offset across or
  // down of any outer limit drawn. The outer limits lie beyond the node
  // centres that set the scale, and a turned map reaches into the corners,
  // so the reach can pass 1; 0 without nodes.
  float MapReach(float axesR, float axesS, int step) const;

  // Draws the rubber strip from node start to node end (wrapping after the
  // last node) through the 3D batch: three vertices per node at its slots'
  // positions, coloured by their shade, four triangles between two nodes.
  void DrawRubberStrip(int start, int end);
};

// The outline colour of a node on the map: 0xFFFFFF80 for the finish node,
// 0xFFE0E0E0 for a split node, else the given colour.
uint32_t MapNodeColour(uint32_t colour, const TrackPath* path, int node);

// The checkpoint set-up of a path after a load or a configuration change:
// probes every node's ground when the current world has a driving path
// (giving the finish and split nodes and the on-road fraction), measures
// the distances along the path (on a closed circuit from the finish node,
// 0 when it is unknown, so that the walk's start node holds the lap
// length; on an open path from node 0), and sets the centre and radius of
// the square that holds every node centre and the point (0, 0). Each
// missing checkpoint of the world's count gives "Checkpoint %d path node
// not found", then "Lap timing error" once. A surface checkpoint index
// outside 1..4, or one whose split would fall outside the three splits, is
// ignored with a message. Returns the radius (16.16 m).
int32_t SetupCheckpoints(TrackPath* path);

// Reads one node record; its slots start at lateral -1, 0, +1 with no rubber.
void ReadPathNode(PathNode* node, WorldReader* file, int version);

// Reads one path record in place of the present one. Counts outside their
// limits or beyond the file's remaining bytes, and damaged object lists,
// fail the reader and leave the path empty; returns false then.
bool ReadPath(TrackPath* path, WorldReader* file, int version);

// Reverses a node array in place: node order, directions, limits (low and
// high swapped and negated), IdealX and the masks of the change lists.
// Slots, distances and cameras stay as they are. Doing it twice restores
// every node.
void ReversePath(PathNode* nodes, int count);

// Reverses the order of a light map's texels and extra values, then turns
// both left by r entries (r taken modulo the entry count).
void ReverseLightMap(PathLightMap* map, int r);

