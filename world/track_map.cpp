// The two drawings of a path: the flat track map of the race and set-up
// screens, and the rubber strip laid over the road along the slots.
#include <algorithm>
#include <cmath>

#include "gfx/camera.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/engine/engine_device.h"
#include "gfx/engine/render_state_cache.h"
#include "world/race_reader.h"
#include "vehicle/car.h"
#include "world/path_drawing_state.h"
#include "world/track_path.h"
#include "world/world.h"

namespace {

constexpr uint32_t FINISH_NODE_COLOUR = 0xFFFFFF80u;
constexpr uint32_t SPLIT_NODE_COLOUR = 0xFFE0E0E0u;
constexpr float SMALLEST_MAP_RADIUS = 10.0f;  // metres
constexpr float CAR_DOT_HALF_SIZE = 0.006f;   // screen units

uint32_t CarDotColour(int kind) {
  if (kind == PK_LOCAL) return 0xFF40FF40u;
  if (kind == PK_REMOTE) return 0xFFF0F030u;
  return 0xFFF08000u;
}

// Where a point of the world (16.16 m) lies on the map.
struct MapProjection {
  // The projection of the path with the turn (r, s) for a map of half width
  // size whose corner is (x, y): centre (x + size, y + aspect x size),
  // scaled by 1 / max(radius, 10 m).
  static MapProjection Of(const TrackPath* path, float r, float s, float x, float y, float size, float aspect) {
    const float metres = std::max(static_cast<float>(path->radius) * (1.0f / 65536.0f), SMALLEST_MAP_RADIUS);
    const float scale = 1.0f / metres;
    return MapProjection{path, r, s, x + size, y + aspect * size, scale * size, -scale * aspect * size};
  }

  const TrackPath* path;
  float r, s;                  // the map's turn
  float centreX, centreY;      // screen units
  float horizontal, vertical;  // screen units per metre

  void Place(const FixedVec& p, float* x, float* y) const {
    float dx = static_cast<float>(static_cast<int64_t>(p.x) - path->centre.x) * (1.0f / 65536.0f);
    float dy = static_cast<float>(static_cast<int64_t>(p.y) - path->centre.y) * (1.0f / 65536.0f);
    *x = (dx * r - dy * s) * horizontal + centreX;
    *y = (dy * r + dx * s) * vertical + centreY;
  }
};

struct ScreenPoint {
  float x, y;
  int index;
};

// Adds the triangle so that it runs clockwise on screen, the side the
// batch draws.
void AddScreenTriangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c) {
  float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (cross < 0.0f) {
    AddTriangle(a.index, c.index, b.index);
  } else {
    AddTriangle(a.index, b.index, c.index);
  }
}

// The two outline vertices of node i: its outer limits.
void AddNodePair(const MapProjection& m, const PathNode& n, uint32_t colour, ScreenPoint* low, ScreenPoint* high) {
  m.Place(n.AcrossPoint(n.outerLow), &low->x, &low->y);
  m.Place(n.AcrossPoint(n.outerHigh), &high->x, &high->y);
  low->index = AddVertex2DUnit(low->x, low->y, 0.0f, 0.0f, colour);
  high->index = AddVertex2DUnit(high->x, high->y, 0.0f, 0.0f, colour);
}

void JoinPairs(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, const ScreenPoint& d) {
  AddScreenTriangle(a, b, d);
  AddScreenTriangle(a, d, c);
}

// Calls visit(i) for the nodes the outline joins, in order: node 0, every
// step-th node after it and, on an open path, the last node when the
// stride passes it by.
template <typename Visit>
void ForEachOutlineNode(const TrackPath& path, int step, Visit visit) {
  int last = 0;
  visit(0);
  for (int i = step; i < path.nodeCount; i += step) {
    visit(i);
    last = i;
  }
  if (!(path.flags & PATH_CLOSED) && last != path.nodeCount - 1) visit(path.nodeCount - 1);
}

// The view position of a world point (16.16 m), in metres.
void ViewPoint(const FixedVec& p, float* out) {
  FixedVec v = p;
  if (CurrentView) {
    FixedVec d;
    SubVec(&p, &CurrentView->position, &d);
    MulMatrixVec(&CameraAxes, &d, &v);
  }
  out[0] = static_cast<float>(v.x) * (1.0f / 65536.0f);
  out[1] = static_cast<float>(v.y) * (1.0f / 65536.0f);
  out[2] = static_cast<float>(v.z) * (1.0f / 65536.0f);
}

void AddSlotTriple(const PathNode& n, int* out) {
  static const float U[3] = {0.0f, 0.5f, 1.0f};
  for (int k = 0; k < 3; ++k) {
    float v[3];
    ViewPoint(n.slots[k].position, v);
    out[k] = AddVertex3D(v[0], v[1], v[2], U[k], 0.5f, n.slots[k].shade);
  }
}

}  // namespace

uint32_t MapNodeColour(uint32_t colour, const TrackPath* path, int node) {
  if (node == path->finishNode) return FINISH_NODE_COLOUR;
  for (int32_t split : path->splitNodes)
    if (split != -1 && node == split) return SPLIT_NODE_COLOUR;
  return colour;
}

float TrackMapReach(const TrackPath* path, float axesR, float axesS, int step) {
  if (step < 1) step = 1;
  if (path->nodeCount <= 0 || !path->nodes) return 0.0f;
  // A map of half width 1 and a square shape, centred on (1, 1).
  const MapProjection m = MapProjection::Of(path, axesR, axesS, 0.0f, 0.0f, 1.0f, 1.0f);
  float reach = 0.0f;
  auto measure = [&](const PathNode& n) {
    for (float across : {n.outerLow, n.outerHigh}) {
      float px, py;
      m.Place(n.AcrossPoint(across), &px, &py);
      reach = std::max(reach, std::max(std::fabs(px - 1.0f), std::fabs(py - 1.0f)));
    }
  };
  ForEachOutlineNode(*path, step, [&](int i) { measure(path->nodes[i]); });
  return reach;
}

void DrawTrackMap(const TrackPath* path, float axesR, float axesS, float x, float y, float size, uint32_t colour,
                  int step) {
  if (step < 1) step = 1;
  float aspect = EngineHeight > 0 ? static_cast<float>(EngineWidth) / static_cast<float>(EngineHeight) : 4.0f / 3.0f;
  if (WideScreen) aspect /= 3.0f;
  const MapProjection m = MapProjection::Of(path, axesR, axesS, x, y, size, aspect);
  bool highlight = CurrentWorld && CurrentWorld->drivingPath && step == 1;

  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, 1);
  BeginBatch2D(nullptr);
  if (path->nodeCount > 0 && path->nodes) {
    ScreenPoint firstLow, firstHigh, low, high;
    int last = -1;
    ForEachOutlineNode(*path, step, [&](int i) {
      ScreenPoint nextLow, nextHigh;
      AddNodePair(m, path->nodes[i], highlight ? MapNodeColour(colour, path, i) : colour, &nextLow, &nextHigh);
      if (last < 0) {
        firstLow = nextLow;
        firstHigh = nextHigh;
      } else {
        JoinPairs(low, high, nextLow, nextHigh);
      }
      low = nextLow;
      high = nextHigh;
      last = i;
    });
    if ((path->flags & PATH_CLOSED) && last != 0) JoinPairs(low, high, firstLow, firstHigh);
  }

  if (RaceRunning()) {
    float half = CAR_DOT_HALF_SIZE;
    for (int kind = 3; kind >= 0; --kind) {
      for (int i = 0; i < RacePlayerCount(); ++i) {
        const RacePlayerView player = RacePlayer(i);
        if (player.kind != kind || !player.car) continue;
        float cx, cy;
        m.Place(player.car->position, &cx, &cy);
        uint32_t c = CarDotColour(kind);
        ScreenPoint p[4] = {{cx - half, cy - aspect * half, 0},
                            {cx + half, cy - aspect * half, 0},
                            {cx + half, cy + aspect * half, 0},
                            {cx - half, cy + aspect * half, 0}};
        for (ScreenPoint& q : p) q.index = AddVertex2DUnit(q.x, q.y, 0.0f, 0.0f, c);
        AddScreenTriangle(p[0], p[1], p[2]);
        AddScreenTriangle(p[0], p[2], p[3]);
      }
    }
  }
  FlushBatch2D();
  SetRenderStateCached(D3DRS_ALPHABLENDENABLE, 0);
}

void DrawRubberStrip(const TrackPath* path, int start, int end) {
  if (path->nodeCount <= 0 || !path->nodes || start < 0 || start >= path->nodeCount) return;
  BeginBatch3D(GetRubberMaterial());
  int first[3];
  AddSlotTriple(path->nodes[start], first);
  int previous[3] = {first[0], first[1], first[2]};
  int i = start;
  // The walk stops at the end node, or when it comes back to the start
  // (a whole lap when start and end are the same node).
  do {
    int next = i + 1 < path->nodeCount ? i + 1 : 0;
    int triple[3];
    if (next == start) {
      std::copy(first, first + 3, triple);
    } else {
      AddSlotTriple(path->nodes[next], triple);
    }
    AddTriangle(previous[0], triple[0], previous[1]);
    AddTriangle(previous[1], triple[0], triple[1]);
    AddTriangle(previous[1], triple[1], previous[2]);
    AddTriangle(previous[2], triple[1], triple[2]);
    std::copy(triple, triple + 3, previous);
    i = next;
  } while (i != end && i != start);
  SetTransparentStripState();
  FlushBatch3D();
  RestoreNormalState();
}
