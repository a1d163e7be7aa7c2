// What a cross-section answers to the surfaces built on it: its points seen
// from either side, their world positions, and its derived bounds.
#include <algorithm>
#include <cmath>

#include "base/sim_math.h"
#include "world/chain_object_record.h"
#include "world/world.h"

namespace {

constexpr float PI_F = 3.14159265f;

// The 16-bit angle of a heading in radians (65536 to the turn, truncated).
int Angle16(float heading) { return static_cast<int>(static_cast<int64_t>(heading * 10430.0f) & 0xFFFF); }

}  // namespace

// Seen from the back the row is reversed: of 5 points, point 0 is stored point 4. The getters test
// for -1 before they read points.
int ChainObject::Stored(int side, int i) const {
  if (i < 0 || i >= pointCount) return -1;
  return side ? i : pointCount - 1 - i;
}

float ChainObject::GetSideHeading(int side) const { return side ? heading : heading + PI_F; }

// Reversing the row and negating the offsets together keep rising offsets rising: stored -3 and 5
// read as -5 and 3 from the back.
Fixed ChainObject::GetPointAcross(int side, int i) const {
  int k = Stored(side, i);
  if (k < 0) return 0;
  return side ? points[k].across : -points[k].across;
}

Fixed ChainObject::GetPointHeight(int side, int i) const {
  int k = Stored(side, i);
  return k < 0 ? 0 : points[k].height;
}

float ChainObject::GetPointSlope(int side, int i) const {
  int k = Stored(side, i);
  if (k < 0) return 0.0f;
  return side ? points[k].slope : -points[k].slope;
}

float ChainObject::GetPointAngle(int side, int i) const {
  int k = Stored(side, i);
  return k < 0 ? 0.0f : points[k].angle;
}

int32_t ChainObject::GetPointId(int side, int i) const {
  int k = Stored(side, i);
  return k < 0 ? 0 : points[k].id;
}

void ChainObject::SectionTransform(FixedTransform* out) const {
  FixedMatrix m;
  RotationZ(&m, Angle16(heading));
  FixedVec p = {x, y, 0};
  InitTransform(out, &m, &p);
}

// Load stores the link index as read, so its range is tested here at each use. The type test makes
// the cast valid, and a section linked to itself counts as not found.
const ChainObject* ChainObject::LinkSection(int i) const {
  const World* w = CurrentWorld;
  if (!w || linkObject[i] < 0 || linkObject[i] >= w->objectCount) return nullptr;
  WorldObject* o = w->objects[linkObject[i]];
  if (o == this || o->GetType() != OBJ_CHAIN) return nullptr;
  return static_cast<const ChainObject*>(o);
}

int ChainObject::GetPointWorldPosition(int side, int i, FixedVec* out) const {
  int k = Stored(side, i);
  if (k < 0) return 0;
  if (!IsLinked()) {
    FixedTransform t;
    SectionTransform(&t);
    ApplyTransformXZ(&t, points[k].across, points[k].height, out);
    return 1;
  }
  int visited = 0;
  for (int l = 0; l < 2; ++l) {
    const ChainObject* c = LinkSection(l);
    if (!c) continue;
    for (int p = 0; p < c->pointCount; ++p) {
      if (c->points[p].id != linkId[l]) continue;
      // k counts matches across both link sections: when section 0 has two, k = 2 is the first
      // match in section 1.
      if (visited++ != k) continue;
      float across = c->points[p].across;
      out->x = c->x + SimRound(SimCos(c->heading) * across);
      out->y = c->y + SimRound(SimSin(c->heading) * across);
      out->z = c->points[p].height;
      return 1;
    }
  }
  return 0;
}

// A linked section overwrites its own x, y, heading, heights and offsets here, from where its link
// sections are now. This comes first because the bounds and the sphere are built from those
// values.
void ChainObject::ComputeBounds() {
  if (IsLinked()) {
    // Each matching point of the link sections gives its height to the next
    // own point; the last match of section l is end l.
    FixedVec ends[2] = {{x, y, 0}, {x, y, 0}};
    int own = 0;
    for (int l = 0; l < 2; ++l) {
      const ChainObject* c = LinkSection(l);
      if (!c) continue;
      for (int p = 0; p < c->pointCount; ++p) {
        if (c->points[p].id != linkId[l]) continue;
        // Matches beyond pointCount are counted but not stored, yet they still move the end.
        if (own < pointCount) points[own].height = c->points[p].height;
        ++own;
        float across = c->points[p].across;
        ends[l] = {c->x + SimRound(SimCos(c->heading) * across), c->y + SimRound(SimSin(c->heading) * across), 0};
      }
    }
    x = static_cast<Fixed>((int64_t{ends[0].x} + ends[1].x) >> 1);
    y = static_cast<Fixed>((int64_t{ends[0].y} + ends[1].y) >> 1);
    double dx = (int64_t{ends[1].x} - ends[0].x) / 65536.0, dy = (int64_t{ends[1].y} - ends[0].y) / 65536.0;
    // Half the distance between the ends in 16.16: ends 10 m apart give 5 m, 327680.
    Fixed u = SimRound(static_cast<float>(std::sqrt(dx * dx + dy * dy) * 0.5 * 65536.0));
    // The offsets need both ends, hence a second pass. It must meet the same matches in the same
    // order as the first, or heights and offsets would land on different points.
    own = 0;
    for (int l = 0; l < 2; ++l) {
      const ChainObject* c = LinkSection(l);
      if (!c) continue;
      for (int p = 0; p < c->pointCount; ++p) {
        if (c->points[p].id != linkId[l]) continue;
        if (own < pointCount) points[own].across = l == 0 ? -u : u;
        ++own;
      }
    }
    // Heading from end 0 to end 1 is what places offset -u at end 0.
    heading = static_cast<float>(SimAtan2(dy, dx));
  }
  radius = 0;
  BoundsAtPosition();
  if (pointCount > 0) {
    Fixed lo = points[0].across, hi = points[0].across;
    // The extremes are taken before any point moves: offsets -4, -3 (id 1) and 5 turn the -3 into
    // -4.
    for (int i = 1; i < pointCount; ++i) lo = std::min(lo, points[i].across), hi = std::max(hi, points[i].across);
    for (int i = 0; i < pointCount; ++i) {
      if (points[i].id == 1 && points[i].across > lo) points[i].across = lo;
      if (points[i].id == 2 && points[i].across < hi) points[i].across = hi;
    }
  }
  centre = {x, y, 0};
  if (triangleCount == 0) return;
  Fixed a0 = 0, a1 = 0, z0 = 0, z1 = 0;
  bool first = true;
  for (int t = 0; t < triangleCount; ++t)
    for (int32_t k : triangles[t].points) {
      const SectionPoint& p = points[k];
      // The first corner seeds both ranges; starting from 0 would stretch a section lying wholly
      // between 2 and 4 m down to 0.
      if (first) a0 = a1 = p.across, z0 = z1 = p.height, first = false;
      a0 = std::min(a0, p.across), a1 = std::max(a1, p.across);
      z0 = std::min(z0, p.height), z1 = std::max(z1, p.height);
    }
  // Half the diagonal of the rectangle around the used points: 6 m by 8 m gives 5 m.
  radius = Length2D(static_cast<Fixed>((int64_t{a1} - a0) / 2), static_cast<Fixed>((int64_t{z1} - z0) / 2));
  FixedTransform tr;
  SectionTransform(&tr);
  ApplyTransformXZ(&tr, static_cast<Fixed>((int64_t{a0} + a1) / 2), static_cast<Fixed>((int64_t{z0} + z1) / 2),
                   &centre);
}
