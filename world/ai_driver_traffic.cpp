// Traffic for an AI driver: the cars beside it narrow two corridors around
// its line, slower cars ahead are assessed for a pass on either side, and
// the driver shifts its lateral offset or holds its speed behind a car it
// cannot get by.
#include "base/sim_math.h"
#include "world/race_reader.h"
#include "vehicle/car.h"
#include "vehicle/physics_float_ops.h"
#include "world/ai_car_terms.h"
#include "world/ai_driver.h"
#include "world/curve_segment.h"
#include "world/world.h"

namespace {

constexpr int ASSESS_FAR = 100;    // steps: behind, far ahead or over 100 m away
constexpr int ASSESS_NEAR = 10;    // steps: laterally clear or can brake in time
constexpr float ASSESS_DISTANCE = 100.0f;  // m
constexpr float GAP_MARGIN = 10.0f;     // m kept behind a slower car
constexpr int AHEAD_NODES = 20;         // nodes ahead beyond which a car is not assessed
constexpr float PASS_WIDTH = 1.4f;      // times the two half widths

struct Corridor {
  float low = -256.0f;
  float high = 256.0f;
  // A car at lateral o (from the line) left (at or below) or right of us.
  void Narrow(bool otherOnLeft, float o, float W) {
    if (otherOnLeft) {
      if (o + W > low) low = o + W;
    } else if (o - W < high) {
      high = o - W;
    }
  }
};

TrackPath* DrivingPath() { return CurrentWorld ? CurrentWorld->drivingPath : nullptr; }

int Wrap(int i, int n) { return n > 0 ? ((i % n) + n) % n : 0; }

bool Neighbours(int a, int b, int n) {
  return a == b || Wrap(a + 1, n) == b || Wrap(a - 1, n) == b;
}

// The line's IdealX at the driver's own node.
float LineAt(const AiDriver* d) {
  const int n = d->follower.node;
  return n >= 0 && n < d->knowledge.count ? d->knowledge.nodes[n].IdealX : 0.0f;
}

// The car's node on the path, or the driver's own when the car has none.
int CarNode(const AiDriver* d) { return d->car->follower.node >= 0 ? d->car->follower.node : d->follower.node; }

// The walk of CheckLineAhead and CanPassAhead: calls edge(node, lo, hi)
// for each node ahead with the band's lateral bounds, until it answers
// nonzero (that is the answer) or the time passes the horizon (0).
template <typename Edge>
int WalkAhead(const AiDriver* d, int node, float offset, float horizon, Edge edge) {
  const TrackPath* path = DrivingPath();
  if (!path || d->knowledge.count != path->nodeCount || path->nodeCount <= 0) return 0;
  const int n = path->nodeCount;
  const float half = d->car->halfWidth + LINE_CHECK_MARGIN;
  float time = 0.0f;
  int at = Wrap(node, n);
  for (int step = 0; step < n; ++step) {
    const int next = Wrap(at + 1, n);
    const PathInfoNode& r = d->knowledge.nodes[next];
    const int answer = edge(path->nodes[next], r.IdealX + offset - half, r.IdealX + offset + half);
    if (answer) return answer;
    const float run = GroundDistance(path->nodes[at].centre, path->nodes[next].centre);
    time += r.speed > 0.0f ? run / r.speed : horizon + 1.0f;
    if (time > horizon) return 0;
    at = next;
  }
  return 0;
}

}  // namespace

int AiDriver::CheckLineAhead(int node, float offset, float horizon) const {
  bool roadEdge = false;
  const int answer = WalkAhead(this, node, offset, horizon, [&](const PathNode& p, float lo, float hi) {
    if (lo < p.outerLow || hi > p.outerHigh) return 1;
    if (lo < p.roadLow || hi > p.roadHigh) roadEdge = true;
    return 0;
  });
  if (answer) return answer;
  return roadEdge ? 2 : 3;
}

int AiDriver::CanPassAhead(int node, float offset, float horizon) const {
  const int answer = WalkAhead(this, node, offset, horizon, [](const PathNode& p, float lo, float hi) {
    return lo < p.roadLow || hi > p.roadHigh ? 1 : 0;
  });
  return answer ? answer : 2;
}

void AiDriver::AssessOpponent(int i, Car* other) {
  AiOpponent& op = opponents[i];
  const TrackPath* path = DrivingPath();
  const int n = path ? path->nodeCount : 0;
  int diff = other->follower.node - CarNode(this);
  if (n > 0) {
    while (diff > n / 2) diff -= n;
    while (diff < -n / 2) diff += n;
  }
  const float towards = car->velocity.x * toOpponent[0] + car->velocity.y * toOpponent[1] +
                        car->velocity.z * toOpponent[2];
  if (diff < 0 || towards <= 0.0f || diff >= AHEAD_NODES) {
    op.passing = 0;
    op.countdown = ASSESS_FAR;
    return;
  }
  const float capSpeed = other->speed - 3.0f;
  if (car->speed <= other->speed + 0.001f) {
    op.passing = 0;
    if (opponentDistance >= GAP_MARGIN) {
      op.countdown = ASSESS_NEAR;
    } else {
      if (capSpeed < speedCap) speedCap = capSpeed;
      op.countdown = 0;
    }
    return;
  }
  const float closing = car->speed - other->speed;
  const float W = PASS_WIDTH * (car->halfWidth + other->halfWidth);
  const float lateral = other->pathOffset - car->pathOffset;
  if (lateral > W || lateral < -W) {
    op.countdown = ASSESS_NEAR;
    return;
  }
  const float gap = opponentDistance - GAP_MARGIN;
  if (gap >= 0.0f) {
    const float v = car->speed;
    const float a = 0.6f * AI_GRAVITY + v * v * downforceRatio * AI_GRAVITY;
    float tb = closing / a;
    float c2 = closing - AiCarLongitudinalG(other) * AI_GRAVITY * tb;
    if (c2 > 0.001f || c2 < -0.001f)
      tb = c2 / a;
    else
      c2 = closing;
    const float tg = gap / c2;
    if (tb < tg) {
      op.countdown = ASSESS_NEAR;
      return;
    }
  }
  float h = opponentDistance / closing;
  if (h > 12.0f) h = 12.0f;
  if (h < 2.0f) h = 2.0f;
  const float o = other->pathOffset - LineAt(this);
  const float first = car->pathOffset >= other->pathOffset ? o + W : o - W;
  const float second = car->pathOffset >= other->pathOffset ? o - W : o + W;
  for (float offset : {first, second}) {
    if (CanPassAhead(CarNode(this), offset, h) == 2) {
      op.passing = 1;
      op.passOffset = offset;
      op.countdown = 0;
      return;
    }
  }
  op.passing = 0;
  avoiding = 1;
  if (capSpeed < speedCap) speedCap = capSpeed;
  op.countdown = 0;
}

void AiDriver::UpdateTraffic() {
  avoiding = barrierAhead = 0;
  speedCap = AI_FREE_SPEED;
  Corridor A, B;
  const TrackPath* path = DrivingPath();
  const int n = path ? path->nodeCount : 0;
  const FloatVec fwd = AiCarForward(this->car);
  const float fl = SimSqrt(fwd.x * fwd.x + fwd.y * fwd.y);
  const int ownNode = CarNode(this);
  if (RaceRunning()) {
    for (int i = 0; i < RacePlayerCount() && i < AI_OPPONENT_SLOTS; ++i) {
      const RacePlayerView player = RacePlayer(i);
      Car* other = player.car;
      if (player.ai == this || !other || other == car) continue;
      opponentIndex = i;
      if (n > 0 && other->follower.node >= 0 && Neighbours(ownNode, other->follower.node, n)) {
        const FloatVec rel = FixedDifference(other->position, car->position);
        const float d = fl > 0.0f ? (rel.x * fwd.x + rel.y * fwd.y) / fl : 0.0f;
        if (d < car->frontExtent + other->rearExtent) {
          const float W = PASS_WIDTH * (car->halfWidth + other->halfWidth);
          const float o = other->pathOffset - LineAt(this);
          const bool onLeft = other->pathOffset <= car->pathOffset;
          if (d > -other->frontExtent) A.Narrow(onLeft, o, W);
          if (d > -(car->rearExtent + other->frontExtent)) B.Narrow(onLeft, o, W);
        }
      }
      AiOpponent& op = opponents[i];
      if (--op.countdown < 1) {
        const FloatVec rel = FixedDifference(other->position, car->position);
        toOpponent[0] = rel.x;
        toOpponent[1] = rel.y;
        toOpponent[2] = rel.z;
        opponentDistance = LengthOf(rel);
        if (opponentDistance >= ASSESS_DISTANCE) {
          op.passing = 0;
          op.countdown = ASSESS_FAR;
        } else {
          AssessOpponent(i, other);
        }
      }
    }
  }
  // Planned passes: opposite sides mean holding back.
  bool passingNow = false;
  if (!avoiding) {
    bool any = false;
    float chosen = 0.0f;
    for (const AiOpponent& op : opponents) {
      if (!op.passing) continue;
      if (!any) {
        chosen = op.passOffset;
        any = true;
      } else if (chosen * op.passOffset <= 0.0f) {
        avoiding = 1;
      } else if (chosen > 0.0f ? op.passOffset > chosen : op.passOffset < chosen) {
        chosen = op.passOffset;
      }
    }
    if (any && !avoiding) {
      desiredShift = chosen;
      passingNow = true;
    }
  }
  pullIn = 0;
  if (desiredShift != 0.0f) {
    const int ahead = CheckLineAhead(ownNode, desiredShift, 2.0f);
    if (ahead == 1 || ahead == 2) {
      bool had = false;
      for (AiOpponent& op : opponents) {
        had = had || op.passing;
        op.passing = 0;
      }
      passingNow = false;
      if (ahead == 1) {
        barrierAhead = 1;
        if (had) avoiding = 1;
      } else {
        pullIn = 1;
      }
    }
  }
  if (!avoiding) speedCap = AI_FREE_SPEED;
  float rate;
  if (barrierAhead) {
    if (A.low > 0.0f || A.high < 0.0f) {
      desiredShift = A.low > 0.0f ? A.low : A.high;
      avoiding = 1;
      speedCap = 0.0f;
    } else {
      desiredShift = 0.0f;
    }
    rate = 0.08f;
  } else if (passingNow) {
    rate = 0.08f;
  } else if (B.low > 0.0f) {
    desiredShift = B.low;
    rate = 0.08f;
  } else if (B.high < 0.0f) {
    desiredShift = B.high;
    rate = 0.08f;
  } else {
    desiredShift = 0.0f;
    rate = pullIn ? 0.03f : 0.01f;
  }
  if (currentShift < desiredShift)
    currentShift = currentShift + rate < desiredShift ? currentShift + rate : desiredShift;
  else if (currentShift > desiredShift)
    currentShift = currentShift - rate > desiredShift ? currentShift - rate : desiredShift;
}
