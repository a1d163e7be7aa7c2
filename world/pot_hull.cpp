// The six-sided collision hull of a pot: the points its solid edges use,
// on six rings a sixth of a turn apart (a point on the axis is one point
// shared by every ring), and the triangles between consecutive rings.
#include "base/language_texts.h"
#include "base/sim_math.h"
#include "vehicle/physics_body.h"
#include "world/pot.h"
#include "world/surface_object_record.h"

namespace {

constexpr int RINGS = 6;
constexpr float SIXTH_TURN = 1.04719755f;  // pi / 3

}  // namespace

const char* Pot::BuildPhysicsHull(PhysicsBody* body, float scale) {
  bool used[POT_HULL_MAX_INDEX] = {};
  int triangles = 0;
  for (int e = 0; e < edgeCount; ++e) {
    const ShapeEdge& edge = edges[e];
    if (!edge.solid) continue;
    const int from = edge.from, to = edge.to;
    if (from < 0 || to < 0 || from >= count || to >= count || from >= POT_HULL_MAX_INDEX ||
        to >= POT_HULL_MAX_INDEX)
      return TXT_3a_nophyidx;
  }
  for (int e = 0; e < edgeCount; ++e) {
    const ShapeEdge& edge = edges[e];
    if (!edge.solid) continue;
    const bool fromAxis = points[edge.from].x == 0.0f;
    const bool toAxis = points[edge.to].x == 0.0f;
    if (fromAxis && toAxis) return TXT_3a_nophyuns;
    triangles += (fromAxis || toAxis) ? RINGS : 2 * RINGS;
    used[edge.from] = used[edge.to] = true;
  }
  int hullPoints = 0;
  for (int i = 0; i < POT_HULL_MAX_INDEX; ++i)
    if (used[i]) hullPoints += points[i].x == 0.0f ? 1 : RINGS;
  if (triangles > HULL_MAX_TRIANGLES) return TXT_3a_nophy42t;
  if (triangles == 0) return TXT_3a_nophynot;
  if (hullPoints > HULL_MAX_POINTS) return TXT_3a_nophy24p;

  // Points: ring 0 holds every used point in index order, rings 1 to 5 the
  // used points off the axis; index[k][i] is point i's hull point in ring k.
  PhysicsHull hull{};
  int index[RINGS][POT_HULL_MAX_INDEX] = {};
  for (int i = 0; i < POT_HULL_MAX_INDEX; ++i) {
    if (!used[i]) continue;
    index[0][i] = hull.pointCount;
    hull.points[hull.pointCount++] = FloatVec{0.0f, scale * points[i].x, scale * points[i].y};
  }
  float angle = 0.0f;
  for (int k = 1; k < RINGS; ++k) {
    angle += SIXTH_TURN;
    const float sine = SimSin(angle), cosine = SimCos(angle);
    for (int i = 0; i < POT_HULL_MAX_INDEX; ++i) {
      if (!used[i]) continue;
      const float x = points[i].x;
      if (x == 0.0f) {
        index[k][i] = index[0][i];
        continue;
      }
      index[k][i] = hull.pointCount;
      hull.points[hull.pointCount++] = FloatVec{-scale * x * sine, scale * x * cosine, scale * points[i].y};
    }
  }

  // Faces between ring k - 1 and ring k (ring 6 being ring 0).
  for (int k = 1; k <= RINGS; ++k) {
    const int* prev = index[k - 1];
    const int* cur = index[k % RINGS];
    for (int e = 0; e < edgeCount; ++e) {
      const ShapeEdge& edge = edges[e];
      if (!edge.solid) continue;
      const int s = prev[edge.from], en = prev[edge.to];
      const int s2 = cur[edge.from], e2 = cur[edge.to];
      const bool fromAxis = points[edge.from].x == 0.0f;
      const bool toAxis = points[edge.to].x == 0.0f;
      auto add = [&hull](int a, int b, int c) {
        int32_t* t = hull.triangles[hull.triangleCount++];
        t[0] = a, t[1] = b, t[2] = c;
      };
      if (fromAxis) {
        add(s, en, e2);
      } else if (toAxis) {
        add(s, en, s2);
      } else {
        add(s, en, s2);
        add(en, e2, s2);
      }
    }
  }
  // The body refuses a face of no area (two profile points at one place)
  // and then keeps its hull.
  if (!body->SetHull(&hull)) return TXT_3a_nophyuns;
  return TXT_3a_physokay;
}
