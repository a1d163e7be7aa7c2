/*
 * Fits a cubic curve between two path nodes and measures it against the road. Setup works out the
 * coefficients and the step count; PointAt evaluates them, and the checks and SetIdealX sample it
 * at the nodes strictly between the two ends. Setup therefore has to come before any of these.
 * Write and Read carry only the two nodes and the length, so a segment read from a file needs
 * Setup before its points mean anything.
 */
#include "world/curve_segment.h"

#include "base/binary_file.h"
#include "base/sim_math.h"
#include "world/path_knowledge.h"
#include "world/track_path.h"

namespace {

// The remainder keeps the sign of i, hence the added n: -1 with 100 nodes gives 99. An empty path
// gives 0.
int Wrap(int i, int n) { return n > 0 ? ((i % n) + n) % n : 0; }

// Fixed-point product of two 64-bit-safe values, kept to 32 bits.
Fixed Mul(int64_t a, int64_t b) { return static_cast<Fixed>((a * b) >> 16); }

// The end point of a segment at node i and the held IdealX.
FixedVec EndPoint(TrackPath* path, int i, int useIdealX) {
  PathNode& node = path->nodes[i];
  return node.LateralPoint(path->lineHalfWidth, useIdealX ? node.IdealX : 0.0f);
}

}  // namespace

float LateralOffset(Fixed x, Fixed y, const FixedVec& centre, const float* direction) {
  const float dx = static_cast<float>(x - centre.x) / 65536.0f;
  const float dy = static_cast<float>(y - centre.y) / 65536.0f;
  // This is the 2D cross product: for direction (0, 1), a point 2 m along +x gives +2. It is in
  // metres only for a direction of unit length.
  return direction[1] * dx - direction[0] * dy;
}

int RacingCurve::StepCount(const TrackPath* path) const {
  int n = end - start;
  // From node 95 to node 5 of 100 is -90 + 100 = 10 steps. Equal nodes give 0, not a full lap.
  if (n < 0) n += path->nodeCount;
  return n;
}

void RacingCurve::Setup(TrackPath* path, const PathInfo* knowledge, int s, int e, int useIdealX) {
  start = s;
  end = e;
  const int count = path->nodeCount;
  const float* d0 = knowledge ? knowledge->nodes[s].dir : path->nodes[s].direction;
  const float* d1 = knowledge ? knowledge->nodes[e].dir : path->nodes[e].direction;
  const FixedVec p0 = EndPoint(path, s, useIdealX);
  // Length along the centres; the first and last steps give the tangents.
  int64_t total = 0;
  Fixed first = 0, last = 0;
  const int n = StepCount(path);
  steps = n;
  for (int k = 0; k < n; ++k) {
    const FixedVec& a = path->nodes[Wrap(s + k, count)].centre;
    const FixedVec& b = path->nodes[Wrap(s + k + 1, count)].centre;
    const Fixed step = Length2D(b.x - a.x, b.y - a.y);
    if (k == 0) first = step;
    last = step;
    total += step;
  }
  // The sum is kept in 64 bits, but the stored 16.16 length holds just under 32768 m.
  length = static_cast<int32_t>(total);
  const FixedVec p1 = EndPoint(path, e, useIdealX);
  const Fixed dir0[2] = {SimRound(d0[0] * 65536.0f), SimRound(d0[1] * 65536.0f)};
  const Fixed dir1[2] = {SimRound(d1[0] * 65536.0f), SimRound(d1[1] * 65536.0f)};
  const Fixed a0[2] = {p0.x, p0.y};
  const Fixed a1[2] = {p1.x, p1.y};
  Fixed* coeffs[2] = {xCoeffs, yCoeffs};
  for (int c = 0; c < 2; ++c) {
    // The parameter runs from 0 to 1 over all n steps, so the tangent is one step's length times
    // n: a first step of 10 m in an 8-step segment gives 80 m.
    const int64_t m0 = static_cast<int64_t>(Mul(dir0[c], first)) * n;
    const int64_t m1 = static_cast<int64_t>(Mul(dir1[c], last)) * n;
    const int64_t P0 = a0[c], P1 = a1[c];
    // At t = 1 the four coefficients add up to P1 and at t = 0 only P0 is left, so the curve meets
    // both end points.
    coeffs[c][0] = static_cast<Fixed>(2 * P0 - 2 * P1 + m0 + m1);
    coeffs[c][1] = static_cast<Fixed>(3 * P1 - 3 * P0 - 2 * m0 - m1);
    coeffs[c][2] = static_cast<Fixed>(m0);
    coeffs[c][3] = static_cast<Fixed>(P0);
  }
  checked = 0;
}

void RacingCurve::PointAt(int k, Fixed* x, Fixed* y) const {
  *x = xCoeffs[3];
  *y = yCoeffs[3];
  // Without steps the start point stands, and the division below is avoided.
  if (steps <= 0) return;
  // Step 3 of 8 gives 24576, which is 0.375 in 16.16.
  const int64_t t = (static_cast<int64_t>(k) * 65536) / steps;
  const int64_t t2 = (t * t) >> 16;
  const int64_t t3 = (t2 * t) >> 16;
  *x = static_cast<Fixed>(xCoeffs[3] + Mul(xCoeffs[2], t) + Mul(xCoeffs[1], t2) + Mul(xCoeffs[0], t3));
  *y = static_cast<Fixed>(yCoeffs[3] + Mul(yCoeffs[2], t) + Mul(yCoeffs[1], t2) + Mul(yCoeffs[0], t3));
}

int RacingCurve::FindExcess(const TrackPath* path) const {
  const int count = path->nodeCount;
  // This is 0.05 m less than the margin at the end points, so a curve starting at its limit has a
  // little room.
  const float margin = path->lineHalfWidth + LINE_CHECK_MARGIN;
  int worst = -1;
  float worstExcess = 0.0f;
  // Both end nodes are left out, as Setup has already held them inside the road.
  for (int k = 1; k < steps; ++k) {
    const int i = Wrap(start + k, count);
    const PathNode& node = path->nodes[i];
    Fixed x, y;
    PointAt(k, &x, &y);
    const float o = LateralOffset(x, y, node.centre, node.direction);
    float excess = 0.0f;
    // With a margin of 1.8 m and roadHigh at 5 m, an offset of 4 m reaches 5.8 m, an excess of 0.8
    // m.
    if (o - margin < node.roadLow)
      excess = node.roadLow - (o - margin);
    else if (o + margin > node.roadHigh)
      excess = (o + margin) - node.roadHigh;
    if (excess > worstExcess) {
      worstExcess = excess;
      worst = i;
    }
  }
  return worst;
}

namespace {

// |(Q - centre) . direction| in metres, with Q at height 0.
float DistanceFromSection(Fixed x, Fixed y, const PathNode& node) {
  const float dx = static_cast<float>(x - node.centre.x) / 65536.0f;
  const float dy = static_cast<float>(y - node.centre.y) / 65536.0f;
  // The curve has no height of its own, so the centre's height counts here wherever the direction
  // slopes.
  const float dz = static_cast<float>(0 - node.centre.z) / 65536.0f;
  const float d = dx * node.direction[0] + dy * node.direction[1] + dz * node.direction[2];
  return d < 0.0f ? -d : d;
}

}  // namespace

int RacingCurve::IsMonotone(const TrackPath* path) const {
  const int count = path->nodeCount;
  for (int k = 1; k < steps; ++k) {
    const int i = Wrap(start + k, count);
    Fixed x, y;
    PointAt(k, &x, &y);
    const float di = DistanceFromSection(x, y, path->nodes[i]);
    // An equal distance still passes; only a point strictly nearer to a neighbour's section fails.
    // For the first and last samples one neighbour is an end node.
    if (di > DistanceFromSection(x, y, path->nodes[Wrap(i - 1, count)])) return 0;
    if (di > DistanceFromSection(x, y, path->nodes[Wrap(i + 1, count)])) return 0;
  }
  return 1;
}

void RacingCurve::SetIdealX(TrackPath* path) const {
  const int count = path->nodeCount;
  for (int k = 1; k < steps; ++k) {
    PathNode& node = path->nodes[Wrap(start + k, count)];
    Fixed x, y;
    PointAt(k, &x, &y);
    // The curve is evaluated from its stored coefficients, so overwriting IdealX does not shift
    // the points still to come.
    node.IdealX = LateralOffset(x, y, node.centre, node.direction);
  }
}

void RacingCurve::Write(BinaryFile* file) const {
  WriteInt(file, start);
  WriteInt(file, end);
  WriteInt(file, length);
}

// The order has to match Write. The coefficients and steps keep whatever they held before.
void RacingCurve::Read(BinaryFile* file) {
  start = ReadInt(file);
  end = ReadInt(file);
  length = ReadInt(file);
  checked = 1;
}
