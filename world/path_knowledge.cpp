/*
 * Turns the shape of a racing line into target speeds, steering gains and a lap time estimate,
 * with one record per path node. SetupData comes first, since the speed methods read the points,
 * curvature and surface grip it writes. InitialSpeeds or ComputeSpeeds then gives each node a
 * corner speed, and WalkPass lowers these in a backward braking pass and a forward acceleration
 * pass. MarkWallMargins and LapTimeEstimate need the finished speeds and points.
 */
#include "world/path_knowledge.h"

#include <cstring>

#include "base/sim_math.h"
#include "vehicle/grip_table.h"
#include "world/curve_segment.h"
#include "world/track_path.h"

namespace {

// Brings an index from either side into 0..n-1. For i = -1 and n = 5 the first remainder is -1,
// and adding 5 before the second gives 4.
int Wrap(int i, int n) { return n > 0 ? ((i % n) + n) % n : 0; }

bool IsClosed(const TrackPath* path) { return (path->flags & PATH_CLOSED) != 0; }

// Square root of a value held at 0 from below: a profile never takes the
// root of a negative value (no NaN reaches the controls).
float RootOrZero(float value) { return value > 0.0f ? SimSqrt(value) : 0.0f; }

// An unknown tyre or surface number falls back to entry 0 instead of reading outside GripTable.
int GripColumn(int tyre, int surface, float* out) {
  if (tyre < 0 || tyre >= GRIP_TYRE_TYPES) tyre = 0;
  if (surface < 0 || surface >= GRIP_SURFACE_KINDS) surface = 0;
  *out = GripTable[tyre].grip[surface];
  return 1;
}

// The running speed of a pass after a node of (nearly) no speed: held at
// 1 m/s, as at the start of a pass, so that no step divides by zero.
void HoldRunningSpeed(float* v) {
  // Written as a negated test so that NaN, which fails every comparison, is replaced too.
  if (!(*v >= 1.0f)) *v = 1.0f;
}

// One node's update of a profile pass: a the record visited before, b the
// record to update; answers 1 when b's speed was lowered.
using SpeedStep = int (*)(const PathInfoNode& a, PathInfoNode* b, float* v, const void* terms);

// Walks a profile pass. Backwards (forward = false): a closed path starts
// at node 0, an open one at its last node. Forwards: a closed path starts
// at its last node, an open one at node 0. An open path stops at its far
// end; a closed path goes round and stops at the first node after the wrap
// whose speed was not lowered.
void WalkPass(PathInfo* k, const TrackPath* path, bool forward, SpeedStep step, const void* terms) {
  const int n = k->count;
  if (n < 2) return;
  const bool closed = IsClosed(path);
  int at = forward ? (closed ? n - 1 : 0) : (closed ? 0 : n - 1);
  float v = k->nodes[at].speed;
  if (v < 1.0f) v = 1.0f;
  bool wrapped = false;
  // A limit just past the start can only act on the nodes across the seam in a second round, so a
  // closed walk may go on after wrapping. Three rounds are the upper bound if speeds keep being
  // lowered.
  for (int guard = 0; guard < 3 * n; ++guard) {
    int next = forward ? at + 1 : at - 1;
    if (!closed && (next < 0 || next >= n)) return;
    if (next < 0 || next >= n) {
      next = Wrap(next, n);
    }
    // The walk has come round once the start's neighbour is reached again.
    const int lowered = step(k->nodes[at], &k->nodes[next], &v, terms);
    if (wrapped && !lowered) return;
    at = next;
    if (closed && at == (forward ? n - 1 : 0)) wrapped = true;
  }
}

struct InitialTerms {
  float mu;
  float limit;    // the braking limit; < 0 for the acceleration pass (min(P / v, mu))
  float P;
  float downforceRatio;
};

// Carries the running speed from a to b and uses it as a cap on b's speed. The grip and drive grip
// of b are rewritten on each visit, even when its speed stays.
int InitialStep(const PathInfoNode& a, PathInfoNode* b, float* v, const void* terms) {
  const InitialTerms& t = *static_cast<const InitialTerms*>(terms);
  const float d = GroundDistance(a.point, b->point);
  HoldRunningSpeed(v);
  float limit = t.limit;
  if (limit < 0.0f) {
    limit = t.P / *v;
    if (limit > t.mu) limit = t.mu;
  }
  float g = t.mu;
  if (t.downforceRatio > 0.001f) g += *v * *v * t.downforceRatio;
  b->grip = g * b->surfaceGrip * AI_GRAVITY;
  const float lat = (b->curvature < 0.0f ? -b->curvature : b->curvature) * *v * *v;
  // Cornering uses part of the grip and the friction circle leaves the rest. With lat 6 and grip
  // 10, r is 0.6 and sqrt(1 - 0.36) = 0.8 of the grip remains, 8 m/s^2 before the limit. The test
  // also keeps a zero grip out of the division.
  if (lat < b->grip) {
    const float r = lat / b->grip;
    b->driveGrip = RootOrZero(1.0f - r * r) * b->grip * limit;
  } else {
    b->driveGrip = 0.0f;
  }
  // Adds acceleration times travel time, the time being d over the estimated speed half way. From
  // 10 m/s with 5 m/s^2 over 10 m: 10 + 50 / 12.5 = 14 m/s. Braking uses the same sum, as speed
  // rises when walking back from a corner.
  const float vNew = *v + b->driveGrip * d / (*v + (d / *v) * b->driveGrip * 0.5f);
  if (vNew < b->speed) {
    b->speed = vNew;
    *v = vNew;
    return 1;
  }
  *v = b->speed;
  return 0;
}

struct LearnedTerms {
  float P;
  float brakeDecel;
  float D;
};

// The shared form of the braking and acceleration steps.
int LearnedStep(const PathInfoNode& a, PathInfoNode* b, float* v, const void* terms, bool braking) {
  const LearnedTerms& t = *static_cast<const LearnedTerms*>(terms);
  const float d = GroundDistance(a.point, b->point);
  HoldRunningSpeed(v);
  const float f = b->driveGrip;
  // The estimated speed half way to b; drag, power and travel time are worked out from it. Unlike
  // InitialStep, this step only reads driveGrip, so learned values survive.
  const float g = *v + f * (d / *v) * 0.5f;
  const float slope = d > 0.0f ? static_cast<float>(b->point.z - a.point.z) / 65536.0f / d : 0.0f;
  float vNew = *v;
  if (g > 0.0f) {
    if (braking) {
      const float brake = f < t.brakeDecel ? f : t.brakeDecel;
      vNew = *v + d / g * (g * g * t.D + slope * AI_GRAVITY + brake);
    } else {
      // Power over speed gives acceleration: 150 W/kg at 30 m/s allows 5 m/s^2, so a drive grip of
      // 8 is not the limit there.
      const float powerLimit = t.P / g;
      const float drive = f < powerLimit ? f : powerLimit;
      vNew = *v + d / g * (drive - slope * AI_GRAVITY - g * g * t.D);
    }
  }
  if (!(vNew >= 0.0f)) vNew = 0.0f;  // a climb or drag beyond the drive leaves no speed, never less
  if (vNew < b->speed) {
    b->speed = vNew;
    *v = vNew;
    return 1;
  }
  *v = b->speed;
  return 0;
}

int BrakeStep(const PathInfoNode& a, PathInfoNode* b, float* v, const void* terms) {
  return LearnedStep(a, b, v, terms, true);
}

int AccelStep(const PathInfoNode& a, PathInfoNode* b, float* v, const void* terms) {
  return LearnedStep(a, b, v, terms, false);
}

}  // namespace

float AiSkillFactor(int skill) {
  if (skill < 0) skill = 0;
  if (skill >= AI_SKILL_LEVELS) skill = AI_SKILL_LEVELS - 1;
  return 0.6f + 0.1f * static_cast<float>(skill);
}

float GroundDistance(const FixedVec& a, const FixedVec& b) {
  const float dx = static_cast<float>(b.x - a.x) / 65536.0f;
  const float dy = static_cast<float>(b.y - a.y) / 65536.0f;
  return SimSqrt(dx * dx + dy * dy);
}

float ThreePointCurvature(const FixedVec& p, const FixedVec& c, const FixedVec& n, float* dx, float* dy) {
  const float r1x = static_cast<float>(n.x - c.x) / 65536.0f, r1y = static_cast<float>(n.y - c.y) / 65536.0f;
  const float r2x = static_cast<float>(p.x - c.x) / 65536.0f, r2y = static_cast<float>(p.y - c.y) / 65536.0f;
  const float L1 = SimSqrt(r1x * r1x + r1y * r1y);
  const float L2 = SimSqrt(r2x * r2x + r2y * r2y);
  // Zero outputs mean that no direction was found, as when two points coincide; SetupData then
  // leaves the node's direction alone.
  if (dx) *dx = 0.0f;
  if (dy) *dy = 0.0f;
  if (!(L1 > 0.0f) || !(L2 > 0.0f)) return 0.0f;
  // Both neighbours are moved to the mean distance h from c, so that uneven spacing does not tilt
  // the chord. The cross product is then the distance of c from the chord, and twice that over h^2
  // is one over the radius. For p (-10, 1), c (0, 0), n (10, 1): h^2 is 101, the chord runs along
  // (1, 0) and the result is -2 / 101, a radius of 50.5 m.
  const float h = (L1 + L2) * 0.5f;
  const float ax = r1x * h / L1, ay = r1y * h / L1;
  const float sx = ax - r2x * h / L2, sy = ay - r2y * h / L2;
  const float sl = SimSqrt(sx * sx + sy * sy);
  if (!(sl > 0.0f)) return 0.0f;
  const float ux = sx / sl, uy = sy / sl;
  if (dx) *dx = ux;
  if (dy) *dy = uy;
  return 2.0f * (ax * uy - ay * ux) / (h * h);
}

void PathInfoNode::Interpolate(const PathInfoNode& a, const PathInfoNode& b, float t, PathInfoNode* out) {
  auto mix = [t](float x, float y) { return x + t * (y - x); };
  // Built in a local record, so out may be the same object as a or b.
  PathInfoNode r;
  r.IdealX = mix(a.IdealX, b.IdealX);
  r.speed = mix(a.speed, b.speed);
  r.grip = mix(a.grip, b.grip);
  r.driveGrip = mix(a.driveGrip, b.driveGrip);
  r.curvature = mix(a.curvature, b.curvature);
  r.surfaceGrip = mix(a.surfaceGrip, b.surfaceGrip);
  r.camber = mix(a.camber, b.camber);
  r.leftGain = mix(a.leftGain, b.leftGain);
  r.rightGain = mix(a.rightGain, b.rightGain);
  float x = mix(a.dir[0], b.dir[0]), y = mix(a.dir[1], b.dir[1]);
  const float l = SimSqrt(x * x + y * y);
  if (l > 0.0f) x /= l, y /= l;
  r.dir[0] = x;
  r.dir[1] = y;
  r.dir[2] = 0.0f;
  r.point.x = SimRound(mix(static_cast<float>(a.point.x), static_cast<float>(b.point.x)));
  r.point.y = SimRound(mix(static_cast<float>(a.point.y), static_cast<float>(b.point.y)));
  r.point.z = SimRound(mix(static_cast<float>(a.point.z), static_cast<float>(b.point.z)));
  *out = r;
}

PathInfo::~PathInfo() { Free(); }

void PathInfo::Clear() {
  config = reversed = count = curveCount = 0;
  nodes = nullptr;
  curves = nullptr;
}

void PathInfo::Free() {
  delete[] nodes;
  delete[] curves;
  Clear();
}

void PathInfo::Allocate(const TrackPath* path) {
  // Free zeroes these two fields as well, so they are carried across it.
  const int32_t keepConfig = config, keepReversed = reversed;
  Free();
  config = keepConfig;
  reversed = keepReversed;
  count = path && path->nodeCount > 0 ? path->nodeCount : 0;
  if (count > 0) {
    nodes = new PathInfoNode[count];
    // new leaves the records' floats unset, and some are read before SetupData writes them, such
    // as the curvature of nodes outside the curves.
    std::memset(static_cast<void*>(nodes), 0, sizeof(PathInfoNode) * static_cast<size_t>(count));
  }
}

void PathInfo::SetCurves(const RacingCurve* list, int n) {
  // The old array goes before the copy is made, so list must not point into it.
  delete[] curves;
  curves = nullptr;
  curveCount = n > 0 ? n : 0;
  if (curveCount == 0) return;
  curves = new RacingCurve[curveCount];
  for (int i = 0; i < curveCount; ++i) curves[i] = list[i];
}

void PathInfo::CopyIdealX(const TrackPath* path) {
  for (int i = 0; i < count && i < path->nodeCount; ++i) {
    nodes[i].IdealX = path->nodes[i].IdealX;
    nodes[i].speed = 0.0f;
  }
}

void PathInfo::CopyDirections(const TrackPath* path) {
  for (int i = 0; i < count && i < path->nodeCount; ++i)
    for (int c = 0; c < 3; ++c) nodes[i].dir[c] = path->nodes[i].direction[c];
}

int PathInfo::SetupData(TrackPath* path, float halfWidth, int tyreA, int tyreB) {
  if (!path || count != path->nodeCount || count <= 0) return 0;
  const float margin = halfWidth + LINE_CHECK_MARGIN;
  // The whole line is checked before a record is written, so a refusal in this loop changes
  // nothing.
  for (int i = 0; i < count; ++i) {
    const PathNode& node = path->nodes[i];
    const float x = nodes[i].IdealX;
    // A NaN line fails the check as well.
    if (!(x >= node.roadLow + margin) || !(x <= node.roadHigh - margin)) return 0;
  }
  // All points must be in place before the curve loop, which needs the neighbours on both sides of
  // a node.
  for (int i = 0; i < count; ++i) {
    const PathNode& node = path->nodes[i];
    PathInfoNode& r = nodes[i];
    const float* d = node.direction;
    r.point.x = node.centre.x + SimRound(d[1] * r.IdealX * 65536.0f);
    r.point.y = node.centre.y + SimRound(-d[0] * r.IdealX * 65536.0f);
    r.point.z = node.centre.z;
    float a, b;
    GripColumn(tyreA, node.surfaceKind, &a);
    GripColumn(tyreB, node.surfaceKind, &b);
    r.surfaceGrip = a < b ? a : b;
  }
  for (int c = 0; c < curveCount; ++c) {
    RacingCurve& curve = curves[c];
    if (curve.start < 0 || curve.start >= count || curve.end < 0 || curve.end >= count) return 0;
    const int steps = curve.StepCount(path);
    for (int k = 0; k < steps; ++k) {
      const int i = Wrap(curve.start + k, count);
      float dx, dy;
      nodes[i].curvature = ThreePointCurvature(nodes[Wrap(i - 1, count)].point, nodes[i].point,
                                               nodes[Wrap(i + 1, count)].point, &dx, &dy);
      if (k > 0 && (dx != 0.0f || dy != 0.0f)) {
        nodes[i].dir[0] = dx;
        nodes[i].dir[1] = dy;
        nodes[i].dir[2] = 0.0f;
      }
    }
  }
  // A separate loop, so that each curve is rebuilt after the directions of the whole line are
  // refreshed. The checked mark is put back whatever Setup does to it.
  for (int c = 0; c < curveCount; ++c) {
    const int keepChecked = curves[c].checked;
    curves[c].Setup(path, this, curves[c].start, curves[c].end, 1);
    curves[c].checked = keepChecked;
  }
  return 1;
}

void PathInfo::InitialSpeeds(const TrackPath* path, float downforceRatio, int skill, float brakeDecel, float P) {
  if (!path || count != path->nodeCount || count <= 0) return;
  const float mu = AiSkillFactor(skill) * 0.8f;
  const bool closed = IsClosed(path);
  for (int i = 0; i < count; ++i) {
    PathInfoNode& r = nodes[i];
    const float c = r.curvature < 0.0f ? -r.curvature : r.curvature;
    // The ends of an open path are taken at rest. At skill 4 the straight bound is 0.8 / 40000 =
    // 0.00002, a radius of 50 km, and c is above zero in the divisions below.
    if (!closed && (i == 0 || i == count - 1)) {
      r.speed = 0.0f;
    } else if (c <= mu / 40000.0f) {
      r.speed = AI_NO_SPEED_LIMIT;
    } else {
      float a = mu * r.surfaceGrip * AI_GRAVITY;
      r.speed = RootOrZero(a / c);
      if (downforceRatio > 0.0001f) {
        // Speed and downforce depend on each other, so they are solved by repetition. With mu 0.8,
        // surface grip 1, c 0.01 and ratio 0.0002, 28.0 m/s rises to about 31.2 m/s. In gentle
        // bends the value may not settle, and the fixed count ends the loop.
        for (int pass = 0; pass < 5; ++pass) {
          const float v = RootOrZero(a / c);
          a = (v * v * downforceRatio + mu) * r.surfaceGrip * AI_GRAVITY;
        }
        r.speed = RootOrZero(a / c);
      }
    }
  }
  float brakeLimit = brakeDecel / AI_GRAVITY;
  if (brakeLimit > mu) brakeLimit = mu;
  const InitialTerms braking{mu, brakeLimit, P, downforceRatio};
  // Both passes can only lower speeds, so the corner speeds must be complete first.
  WalkPass(this, path, false, InitialStep, &braking);
  const InitialTerms accelerating{mu, -1.0f, P, downforceRatio};
  WalkPass(this, path, true, InitialStep, &accelerating);
}

void PathInfo::ComputeSpeeds(const TrackPath* path, int skill, float P, float brakeDecel, float D) {
  if (!path || count != path->nodeCount || count <= 0) return;
  const float straight = AiSkillFactor(skill) / 40000.0f;
  const bool closed = IsClosed(path);
  static const float weights[7] = {1.0f, 2.0f, 3.0f, 4.0f, 3.0f, 2.0f, 1.0f};
  for (int i = 0; i < count; ++i) {
    PathInfoNode& r = nodes[i];
    float g = 0.0f;
    // Evens out jumps in the learned grip; the weights add up to 16. A single node with 4 m/s^2
    // more raises its own mean by 1 and that of a node three away by 0.25.
    for (int k = 0; k < 7; ++k) g += weights[k] * nodes[Wrap(i + k - 3, count)].grip;
    g /= 16.0f;
    const float curv = r.curvature < 0.0f ? -r.curvature : r.curvature;
    if (!closed && (i == 0 || i == count - 1)) {
      r.speed = 0.0f;
    } else if (curv <= straight) {
      r.speed = AI_NO_SPEED_LIMIT;
    } else {
      // Camber of the same sign as the curvature adds grip. With g 8, camber 0.1 and curvature
      // 0.02 the speed is sqrt(8.981 / 0.02) = 21.2 m/s, with opposite signs 18.7 m/s.
      float c = r.camber * AI_GRAVITY;
      if (c < 0.0f) c = -c;
      // Camber against the turn by more than the grip leaves no speed.
      r.speed = RootOrZero((r.curvature * r.camber > 0.0f ? g + c : g - c) / curv);
    }
  }
  const LearnedTerms terms{P, brakeDecel, D};
  WalkPass(this, path, false, BrakeStep, &terms);
  WalkPass(this, path, true, AccelStep, &terms);
}

void PathInfo::MarkWallMargins(const TrackPath* path, float halfWidth) {
  if (!path || count != path->nodeCount || count <= 0) return;
  const float w = halfWidth + 1.3f;
  for (int i = 0; i < count; ++i) {
    const PathNode& node = path->nodes[i];
    nodes[i].leftGain = nodes[i].IdealX - w < node.outerLow ? AI_HIGH_GAIN : AI_LOW_GAIN;
    nodes[i].rightGain = nodes[i].IdealX + w > node.outerHigh ? AI_HIGH_GAIN : AI_LOW_GAIN;
  }
  const bool closed = IsClosed(path);
  for (int side = 0; side < 2; ++side) {
    auto gain = [&](int i) -> float& { return side == 0 ? nodes[i].leftGain : nodes[i].rightGain; };
    int at = closed ? 0 : count - 1;
    float e = gain(at);
    bool wrapped = false;
    // Walks against the driving direction, so that the gain is already high when the car reaches
    // the tight spot. A closed path goes on past node 0, since a tight spot just after it must
    // reach back across the seam.
    for (int guard = 0; guard < 3 * count; ++guard) {
      int next = at - 1;
      if (next < 0) {
        if (!closed) break;
        next = count - 1;
      }
      const float speed = nodes[next].speed;
      const float d = GroundDistance(nodes[at].point, nodes[next].point);
      // The gain falls by 0.03 per second: 10 m at 20 m/s turns 0.12 into 0.105. At zero speed the
      // time has no end, so -1 makes the node keep its own gain.
      const float t = speed > 0.0f ? e - AI_LOW_GAIN * (d / speed) / 2.0f : -1.0f;
      if (t > gain(next)) {
        gain(next) = t;
        e = t;
      } else {
        e = gain(next);
        if (wrapped) break;
      }
      at = next;
      if (closed && at == 0) wrapped = true;
    }
  }
}

float LapTimeEstimate(const TrackPath* path, const PathInfo* knowledge) {
  const int n = knowledge->count;
  float total = 0.0f;
  const int pairs = IsClosed(path) ? n : n - 1;
  for (int i = 0; i < pairs; ++i) {
    const PathInfoNode& a = knowledge->nodes[i];
    const PathInfoNode& b = knowledge->nodes[Wrap(i + 1, n)];
    const float v = a.speed + b.speed;
    // Distance over the mean speed: 10 m between 20 and 30 m/s takes 20 / 50 = 0.4 s. A pair with
    // no speed at either end adds no time.
    if (v > 0.0f) total += 2.0f * GroundDistance(a.point, b.point) / v;
  }
  return total;
}
