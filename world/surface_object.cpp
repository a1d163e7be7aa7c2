// The build of a surface between its two cross-sections: its reference
// edge and across vectors, the cubics of its curves, its levels of detail
// and its bounds.
#include <algorithm>
#include <cmath>

#include "base/sim_math.h"
#include "world/chain_object_record.h"
#include "world/surface_fixed.h"
#include "world/surface_object_record.h"

namespace {

constexpr Fixed METRE = 65536;
// 82.8 degrees, short of the right angle, so the tangents taken below stay under about 8.
constexpr float ANGLE_LIMIT = 0.46f * 3.14159265f;

// The squares are taken in double, since a coordinate difference near 2^32 would overflow 64 bits
// when squared.
Fixed Len2D(int64_t dx, int64_t dy) {
  return static_cast<Fixed>(std::lround(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)));
}

}  // namespace

// T runs from 0 at section 0 to 65536 at section 1. The result is a share of the across vector
// there, 65536 being its full length, measured from the reference edge.
Fixed SurfaceObject::AcrossAt(int c, Fixed T) const {
  Fixed T2 = SurfMul(T, T);
  return Cubic(curves[c].across, T, T2, SurfMul(T2, T));
}

Fixed SurfaceObject::HeightAt(int c, Fixed T) const {
  Fixed T2 = SurfMul(T, T);
  return Cubic(curves[c].height, T, T2, SurfMul(T2, T));
}

// Rebuilds everything derived from the two sections. Each stage uses the one before: directions,
// lateral extremes, reference edge, across vectors, cubics, levels of detail, and last the bounds,
// which are measured on rings placed from all of these.
void SurfaceObject::ComputeBounds() {
  radius = 0;
  ChainObject* s0 = sections[0];
  ChainObject* s1 = sections[1];
  // With a section missing there is nothing to span, so the surface shrinks to flat bounds at its
  // own position and the other derived fields keep their values.
  if (!s0 || !s1) {
    BoundsAtPosition();
    centre = {x, y, 0};
    minZ = maxZ = 0;
    return;
  }
  // A copied section takes the heading and the points of section 0.
  if (flags & SF_COPY_SECTION) {
    // A linked section 1 is not overwritten. The flag itself is cleared, so copying does not
    // resume by itself once the link is gone.
    if (s1->IsLinked()) {
      flags &= ~SF_COPY_SECTION;
    } else {
      s1->heading = s0->heading;
      // Just the points both sections have are copied; further points of section 1 stay as they
      // are.
      const int n = std::min(s0->pointCount, s1->pointCount);
      for (int i = 0; i < n; ++i) s1->points[i] = s0->points[i];
    }
  }
  // 2., 3. Position and the lateral directions.
  x = static_cast<Fixed>((int64_t{s0->x} + s1->x) >> 1);
  y = static_cast<Fixed>((int64_t{s0->y} + s1->y) >> 1);
  const float h0 = s0->GetSideHeading(sides[0]), h1 = s1->GetSideHeading(sides[1]);
  startDirection = {SimRound(SimCos(h0) * 65536.0f), SimRound(SimSin(h0) * 65536.0f), 0};
  // Negated here and again in lat1. The two signs cancel in a product, so points stay where
  // section 1 has them, while lateral values at both ends are counted in the same sense.
  endDirection = {-SimRound(SimCos(h1) * 65536.0f), -SimRound(SimSin(h1) * 65536.0f), 0};
  // The lateral extremes of the curves at both sections.
  auto lat0 = [&](int c) { return s0->GetPointAcross(sides[0], curves[c].from); };
  auto lat1 = [&](int c) { return -s1->GetPointAcross(sides[1], curves[c].to); };
  int64_t min0 = 0, max0 = 0, min1 = 0, max1 = 0;
  for (int c = 0; c < curveCount; ++c) {
    // The first curve seeds the extremes; starting from 0 would stretch them to the section's
    // origin when all curves lie on one side.
    if (c == 0) min0 = max0 = lat0(c), min1 = max1 = lat1(c);
    min0 = std::min<int64_t>(min0, lat0(c)), max0 = std::max<int64_t>(max0, lat0(c));
    min1 = std::min<int64_t>(min1, lat1(c)), max1 = std::max<int64_t>(max1, lat1(c));
  }
  // Without an edge curve on an edge the surface reaches 1 m further.
  bool onMin = false, onMax = false;
  for (int c = 0; c < curveCount; ++c) {
    if (curves[c].kind != 2) continue;
    // One and the same edge curve has to be outermost at both sections. A curve that is outermost
    // at just one of them does not spare the extra metre.
    onMin = onMin || (lat0(c) == min0 && lat1(c) == min1);
    onMax = onMax || (lat0(c) == max0 && lat1(c) == max1);
  }
  if (!onMax) max0 += METRE, max1 += METRE;
  if (!onMin) min0 -= METRE, min1 -= METRE;
  // Keeps both widths above zero, as they are divisors below. If edge curves all meet at 3 m, the
  // section is taken to span 2 m to 4 m.
  if (min0 == max0) min0 -= METRE, max0 += METRE;
  if (min1 == max1) min1 -= METRE, max1 += METRE;
  // 6., 7. The outer edges; the shorter is the reference edge.
  auto edge = [&](int64_t e0, int64_t e1, FixedVec* a, FixedVec* b) {
    *a = {static_cast<Fixed>(s0->x + int64_t{SurfMul(startDirection.x, e0)}),
          static_cast<Fixed>(s0->y + int64_t{SurfMul(startDirection.y, e0)}), 0};
    *b = {static_cast<Fixed>(s1->x + int64_t{SurfMul(endDirection.x, e1)}),
          static_cast<Fixed>(s1->y + int64_t{SurfMul(endDirection.y, e1)}), 0};
    return Len2D(int64_t{b->x} - a->x, int64_t{b->y} - a->y);
  };
  FixedVec minA, minB, maxA, maxB;
  Fixed minLength = edge(min0, min1, &minA, &minB);
  Fixed maxLength = edge(max0, max1, &maxA, &maxB);
  length = static_cast<Fixed>((int64_t{minLength} + maxLength) >> 1);
  int64_t ref0, ref1;
  // On equal lengths the max edge is the reference. Edges of 100 m and 90 m give a reference of 90
  // m and a length of 95 m.
  if (minLength >= maxLength) {
    startPoint = maxA, endPoint = maxB, ref0 = max0, ref1 = max1;
  } else {
    startPoint = minA, endPoint = minB, ref0 = min0, ref1 = min1;
  }
  // The across vectors span the full width of each section.
  const int64_t width0 = max0 - min0, width1 = max1 - min1;
  startAcross = {SurfMul(startDirection.x, width0), SurfMul(startDirection.y, width0), 0};
  endAcross = {SurfMul(endDirection.x, width1), SurfMul(endDirection.y, width1), 0};
  // The curves.
  const float cos0 = SimCos(h0), sin0 = SimSin(h0), cos1 = SimCos(h1), sin1 = SimSin(h1);
  for (int c = 0; c < curveCount; ++c) {
    SurfaceCurve& k = curves[c];
    k.pinched = 0;
    // A curve counts as an edge curve once both its ends sit on a linked section or on a point
    // with an id. Its across and height cubics below are then straight lines.
    if ((s0->IsLinked() || s0->GetPointId(sides[0], k.from)) && (s1->IsLinked() || s1->GetPointId(sides[1], k.to))) {
      k.kind = 2;
      FixedVec a = {}, b = {};
      // Both ends on one world point leave the curve no extent; PlaceRing skips it between the end
      // rings.
      if (s0->GetPointWorldPosition(sides[0], k.from, &a) && s1->GetPointWorldPosition(sides[1], k.to, &b) &&
          a.x == b.x && a.y == b.y && a.z == b.z)
        k.pinched = 1;
    }
    // For laterals from -5 m to 5 m and a point at 2 m, the share is 7/10, or 45875, from the min
    // edge and -3/10 from the max edge. Shares are therefore negative when the max edge is the
    // reference.
    const Fixed S0 = SurfDiv(lat0(c) - ref0, width0), S1 = SurfDiv(lat1(c) - ref1, width1);
    const float slope0 = s0->GetPointSlope(sides[0], k.from) + k.startSlope;
    // Section 1's own slope enters with a minus, as its lateral values do.
    const float slope1 = k.endSlope - s1->GetPointSlope(sides[1], k.to);
    const float angle0 = std::clamp(s0->GetPointAngle(sides[0], k.from) + k.startAngle, -ANGLE_LIMIT, ANGLE_LIMIT);
    const float angle1 = std::clamp(s1->GetPointAngle(sides[1], k.to) + k.endAngle, -ANGLE_LIMIT, ANGLE_LIMIT);
    auto corner = [](const FixedVec& p, const FixedVec& d, Fixed s) {
      return FixedVec{static_cast<Fixed>(p.x + int64_t{SurfMul(d.x, s)}), static_cast<Fixed>(p.y + int64_t{SurfMul(d.y, s)}), 0};
    };
    // The first digit names the section, the second the share: C00 to C10 is the chord at constant
    // share S0, C01 to C11 the one at S1.
    const FixedVec C00 = corner(startPoint, startAcross, S0), C10 = corner(endPoint, endAcross, S0);
    const FixedVec C01 = corner(startPoint, startAcross, S1), C11 = corner(endPoint, endAcross, S1);
    const int64_t ch0x = int64_t{C10.x} - C00.x, ch0y = int64_t{C10.y} - C00.y;
    const int64_t ch1x = int64_t{C11.x} - C01.x, ch1y = int64_t{C11.y} - C01.y;
    if (k.kind == 0) {
      // How far each chord drifts sideways, measured along the side direction of the section where
      // the curve starts or ends.
      const int64_t u0 = SurfRound(ch0x * cos0 + ch0y * sin0), u1 = SurfRound(ch1x * cos1 + ch1y * sin1);
      const double d0 = Len2D(ch0x, ch0y), d1 = Len2D(ch1x, ch1y);
      const int64_t e0 = u0 + SurfRound(d0 * SimTan(angle0)), e1 = u1 + SurfRound(-d1 * SimTan(angle1));
      // The end derivatives cancel the chord's drift, so that with angle 0 the curve meets the
      // section squarely. A drift of 4 m over a width of 10 m gives -0.4 per whole T at the start.
      // At the end the sign turns, because endAcross runs against (cos1, sin1).
      Hermite(k.across, S0, S1, -int64_t{SurfDiv(e0, width0)}, SurfDiv(e1, width1));
    } else {
      k.across[0] = k.across[1] = 0;
      k.across[2] = S1 - S0;
      k.across[3] = S0;
    }
    const int64_t z0 = s0->GetPointHeight(sides[0], k.from), z1 = s1->GetPointHeight(sides[1], k.to);
    if (k.kind == 2) {
      k.height[0] = k.height[1] = 0;
      k.height[2] = static_cast<Fixed>(z1 - z0);
      k.height[3] = static_cast<Fixed>(z0);
    } else {
      const double d = Len2D(int64_t{C11.x} - C00.x, int64_t{C11.y} - C00.y);
      // A slope becomes a derivative per whole T when multiplied by the distance: 0.02 over 50 m
      // is 1 m.
      Hermite(k.height, z0, z1, SurfRound(d * slope0), SurfRound(d * slope1));
    }
  }
  // Levels of detail.
  int rings = SimRound(length / 65536.0f / segmentLength);
  if (rings < 1) rings = 1;
  lodCount = 0;
  LodEntry& finest = lods[lodCount++];
  finest.distance = SimRound(lodDistance * 65536.0f);
  finest.rings = static_cast<int16_t>(std::min(rings, 32767));
  finest.marks[0] = finest.marks[1] = 1;
  // 80 m in segments of 10 m makes 8 rings, then 4 up to twice the distance, then 1. With fewer
  // than 4 rings the middle level is left out.
  if (rings >= 4) {
    LodEntry& middle = lods[lodCount++];
    middle.distance = 2 * finest.distance;
    middle.rings = static_cast<int16_t>(finest.rings / 2);
    middle.marks[0] = 0, middle.marks[1] = 1;
  }
  LodEntry& last = lods[lodCount++];
  last.distance = 4096 * METRE;
  last.rings = 1;
  last.marks[0] = 0, last.marks[1] = 1;
  // Bounds and radius from the finest rings.
  if (curveCount == 0) {
    BoundsAtPosition();
    centre = {x, y, 0};
    minZ = maxZ = 0;
    return;
  }
  // Mode 3 must run first: it sets the centre from which mode 4 measures the radius.
  BuildLod(0, 3);
  BuildLod(0, 4);
}

// Ring h of n. The end rings are read from the sections' points and not from the cubics, so
// rounding cannot open a gap where surfaces share a section.
void SurfaceObject::PlaceRing(int h, int n, FixedVec* ring) const {
  ChainObject* s0 = sections[0];
  ChainObject* s1 = sections[1];
  if (h == 0) {
    for (int c = 0; c < curveCount; ++c) s0->GetPointWorldPosition(sides[0], curves[c].from, &ring[c]);
    return;
  }
  if (h == n) {
    for (int c = 0; c < curveCount; ++c) s1->GetPointWorldPosition(sides[1], curves[c].to, &ring[c]);
    return;
  }
  const int64_t gx = int64_t{endPoint.x} - startPoint.x, gy = int64_t{endPoint.y} - startPoint.y;
  const int64_t dbx = int64_t{endAcross.x} - startAcross.x, dby = int64_t{endAcross.y} - startAcross.y;
  const Fixed T = SurfDiv(h, n);
  // Dividing before multiplying drops a remainder, which puts ring h less than h/65536 m off.
  const int64_t px = startPoint.x + (gx / n) * h, py = startPoint.y + (gy / n) * h;
  const int64_t dx = startAcross.x + int64_t{SurfMul(T, dbx)}, dy = startAcross.y + int64_t{SurfMul(T, dby)};
  for (int c = 0; c < curveCount; ++c) {
    // The entry keeps the point written for h = 0, so a caller has to pass the same buffer for all
    // rings, beginning with ring 0.
    if (curves[c].pinched) continue;
    const Fixed S = AcrossAt(c, T);
    ring[c] = {static_cast<Fixed>(px + SurfMul(dx, S)), static_cast<Fixed>(py + SurfMul(dy, S)), HeightAt(c, T)};
  }
}

// Modes below 3 are handed to BuildPiece. Mode 3 walks the level's rings for the bounds and their
// centre, any higher mode for the radius about that centre.
void SurfaceObject::BuildLod(int level, int mode) {
  if (level < 0 || level >= lodCount || curveCount == 0 || !sections[0] || !sections[1]) return;
  if (mode < 3) {
    BuildPiece(level, mode);
    return;
  }
  const int n = lods[level].rings < 1 ? 1 : lods[level].rings;
  FixedVec* ring = new FixedVec[curveCount];
  int64_t lo[3] = {}, hi[3] = {};
  double farthest = 0.0;
  bool first = true;
  for (int h = 0; h <= n; ++h) {
    PlaceRing(h, n, ring);
    for (int c = 0; c < curveCount; ++c) {
      const int64_t v[3] = {ring[c].x, ring[c].y, ring[c].z};
      if (mode == 3) {
        for (int a = 0; a < 3; ++a) {
          // The first point replaces the zeros, which would otherwise pull the world's origin into
          // the box.
          if (first || v[a] < lo[a]) lo[a] = v[a];
          if (first || v[a] > hi[a]) hi[a] = v[a];
        }
        first = false;
      } else {
        double dx = (v[0] - centre.x) / 65536.0, dy = (v[1] - centre.y) / 65536.0, dz = (v[2] - centre.z) / 65536.0;
        // Squared distances are enough for comparing; the one root is taken at the end.
        farthest = std::max(farthest, dx * dx + dy * dy + dz * dz);
      }
    }
  }
  delete[] ring;
  if (mode == 3) {
    minX = static_cast<Fixed>(lo[0]), maxX = static_cast<Fixed>(hi[0]);
    minY = static_cast<Fixed>(lo[1]), maxY = static_cast<Fixed>(hi[1]);
    minZ = static_cast<Fixed>(lo[2]), maxZ = static_cast<Fixed>(hi[2]);
    centre = {static_cast<Fixed>((lo[0] + hi[0]) / 2), static_cast<Fixed>((lo[1] + hi[1]) / 2),
              static_cast<Fixed>((lo[2] + hi[2]) / 2)};
  } else {
    radius = SimRound(static_cast<float>(std::sqrt(farthest) * 65536.0));
  }
}
