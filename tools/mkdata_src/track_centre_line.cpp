/*
 * Strings straights and arcs into a lap and finds the pose, height and slope at a distance along
 * it. The constructor lays the segments, may change two straights to close the gap, lays them
 * again and then judges the result. At() searches the start poses that Lay() stored and runs the
 * same end-point formula on a shortened copy of the segment.
 */
#include "track_centre_line.h"

#include <cmath>
#include <utility>

namespace {

constexpr double PI = 3.14159265358979323846;

// Where a segment of the given start pose ends: x, y, heading.
void SegmentEnd(const LineSegment& g, double x, double y, double h, double* ex, double* ey, double* eh) {
  if (g.radius <= 0.0) {
    *ex = x + std::cos(h) * g.length;
    *ey = y + std::sin(h) * g.length;
    *eh = h;
    return;
  }
  // The circle's centre lies a radius to the side the arc turns to.
  const double side = g.turn > 0.0 ? 1.0 : -1.0;
  // From (0, 0) with heading 0, radius 10 and a 90 degree left turn, the centre is (0, 10), the
  // start sits at -90 degrees on the circle and the end is (10, 10).
  const double cx = x - side * g.radius * std::sin(h), cy = y + side * g.radius * std::cos(h);
  const double a = std::atan2(y - cy, x - cx) + g.turn;
  *ex = cx + g.radius * std::cos(a);
  *ey = cy + g.radius * std::sin(a);
  *eh = h + g.turn;
}

}  // namespace

LineSegment Straight(double metres, bool adjust) {
  LineSegment g;
  g.length = metres;
  g.adjust = adjust;
  return g;
}

LineSegment Arc(double radius, double degrees) {
  LineSegment g;
  g.radius = radius;
  g.turn = degrees * PI / 180.0;
  return g;
}

CentreLine::CentreLine(std::vector<LineSegment> segments, double x, double y, double heading, double baseHeight,
                       std::vector<HeightWave> hills)
    : segments_(std::move(segments)), x0_(x), y0_(y), heading0_(heading), baseHeight_(baseHeight),
      hills_(std::move(hills)) {
  Lay();
  // Two adjustable straights take up the gap: the gap is linear in their
  // lengths, so one 2 x 2 solve closes the lap.
  int a = -1, b = -1;
  for (int i = 0; i < static_cast<int>(segments_.size()); ++i)
    if (segments_[i].adjust) (a < 0 ? a : b) = i;
  if (a >= 0 && b >= 0) {
    const Pose& end = starts_.back();
    const double gx = x0_ - end.x, gy = y0_ - end.y;
    const double ha = starts_[a].heading, hb = starts_[b].heading;
    const double det = std::cos(ha) * std::sin(hb) - std::cos(hb) * std::sin(ha);
    // Parallel straights give det 0 and cannot be solved. With headings 0 and 90 degrees det is 1,
    // and the lengths grow by gx and gy.
    if (std::fabs(det) > 1e-6) {
      segments_[a].length += (gx * std::sin(hb) - gy * std::cos(hb)) / det;
      segments_[b].length += (std::cos(ha) * gy - std::sin(ha) * gx) / det;
    }
    // The stored poses are stale once lengths change. Laying again invalidates the `end` reference
    // above, so it is fetched anew below.
    Lay();
  }
  const Pose& end = starts_.back();
  const double turned = end.heading - heading0_;
  ok_ = std::hypot(end.x - x0_, end.y - y0_) < 0.001 && std::fabs(std::fabs(turned) - 2.0 * PI) < 1e-9;
  // This minimum holds for fixed straights too, and it also catches negative solved lengths.
  for (const LineSegment& g : segments_)
    if (g.radius <= 0.0 && g.length < 10.0) ok_ = false;
}

void CentreLine::Lay() {
  starts_.clear();
  double s = 0.0, x = x0_, y = y0_, h = heading0_;
  for (int i = 0; i < static_cast<int>(segments_.size()); ++i) {
    starts_.push_back({s, x, y, h});
    SegmentEnd(segments_[i], x, y, h, &x, &y, &h);
    s += SegmentLength(i);
  }
  starts_.push_back({s, x, y, h});  // the end of the lap
  length_ = s;
}

double CentreLine::SegmentLength(int i) const {
  const LineSegment& g = segments_[i];
  return g.radius > 0.0 ? g.radius * std::fabs(g.turn) : g.length;
}

LinePoint CentreLine::At(double s) const {
  const double L = length_;
  // The second fmod brings negative distances into the lap: with L = 100, -5 becomes 95. L must
  // not be 0.
  s = std::fmod(std::fmod(s, L) + L, L);
  int i = 0;
  while (i + 1 < static_cast<int>(segments_.size()) && s > starts_[i + 1].s) ++i;
  const Pose& p = starts_[i];
  LineSegment part = segments_[i];
  const double into = s - p.s;
  if (part.radius > 0.0)
    part.turn = (part.turn > 0.0 ? into : -into) / part.radius;
  else
    part.length = into;
  LinePoint lp{};
  SegmentEnd(part, p.x, p.y, p.heading, &lp.x, &lp.y, &lp.heading);
  lp.z = baseHeight_;
  lp.slope = 0.0;
  for (const HeightWave& w : hills_) {
    const double k = 2.0 * PI * w.periods / L;
    lp.z += w.amplitude * std::sin(k * s + w.phase);
    lp.slope += w.amplitude * k * std::cos(k * s + w.phase);
  }
  return lp;
}
