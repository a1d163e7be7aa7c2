// Where a car is on the track, once per step after its motion: its node on
// the path, the wrong-way count, the return of a car far off the track,
// the layout checkpoint lines, the distance along the lap, the lateral
// offset and lane, the rubber it lays and the lap data frame.
#include <cmath>

#include "base/sim_math.h"
#include "vehicle/car.h"
#include "vehicle/car_step_hooks.h"
#include "vehicle/physics_float_ops.h"
#include "vehicle/race_link.h"
#include "vehicle/world_link.h"
#include "world/path/checkpoint_lines.h"
#include "world/path/path_records.h"

namespace {

constexpr float PUT_BACK_DISTANCE = 20.0f;  // m beyond the road or an open path's end
constexpr float QUARTER_TURN = 0.785398163f;  // pi / 4, radians
constexpr int LANE_COUNT = 8;

// (p - centre) . direction in the ground plane, m: positive ahead of the
// node's line.
float Along(const FixedVec& p, const PathNode& node) {
  const FloatVec d = FixedDifference(p, node.centre);
  return d.x * node.direction[0] + d.y * node.direction[1];
}

// (p - centre) . (direction y, -direction x), m: positive to the right.
float Across(const FixedVec& p, const PathNode& node) {
  const FloatVec d = FixedDifference(p, node.centre);
  return d.x * node.direction[1] - d.y * node.direction[0];
}

float Fraction(Fixed v) { return static_cast<float>(v) * (1.0f / 65536.0f); }

// The checkpoint the follower's node stands for: 1 the finish, 2..4 the
// splits; 0 none.
int CheckpointOfNode(const TrackPath* path, int node) {
  if (node == path->finishNode) return 1;
  for (int k = 0; k < 3; ++k)
    if (node == path->splitNodes[k]) return k + 2;
  return 0;
}

}  // namespace

void Car::PutBackOnPath(const PathNode* node, int probeFlag) {
  const float h = halfWidth;
  float l = pathOffset;
  if (l < node->roadLow + h || l > node->roadHigh - h) {
    l = std::fmax(node->outerLow + h, std::fmin(node->outerHigh - h, l));
    pathOffset = l;
    const FixedVec p = node->AcrossPoint(l);
    SetPosition(&p);
    probeFlag = 0;
  }
  // Along the node, turned towards the centre line: 45 degrees at the
  // outer limits.
  float heading = SimAtan2(-node->direction[0], node->direction[1]);
  if (l >= 0.0f) {
    if (node->outerHigh != 0.0f) heading += l / node->outerHigh * QUARTER_TURN;
  } else if (node->outerLow != 0.0f) {
    heading -= l / node->outerLow * QUARTER_TURN;
  }
  PlaceOnGround(heading, probeFlag);
  engine.Start();
}

void Car::UpdatePathProgress(float dt) {
  // The view follows smoothly; then the car finds its place on the path.
  SmoothView(dt);
  if (!WorldIsCurrent() || WorldIsLoading() || follower.EnsurePosition(&position, WorldFindPathPosition)) return;
  TrackPath* path = follower.path;
  if (!path || path->nodeCount < 2 || follower.node < 0 || follower.node >= path->nodeCount) return;
  const bool closed = (path->flags & PATH_CLOSED) != 0;
  const PathNode* C = &path->nodes[follower.node];
  const PathNode* X = &path->nodes[follower.GetNextNode()];
  float a = Along(position, *C);
  float b = Along(position, *X);
  const auto refresh = [&]() {
    C = &path->nodes[follower.node];
    X = &path->nodes[follower.GetNextNode()];
    a = Along(position, *C);
    b = Along(position, *X);
  };

  const float aheadX = velocity.x * X->direction[0] + velocity.y * X->direction[1];
  const float aheadC = velocity.x * C->direction[0] + velocity.y * C->direction[1];
  if (aheadX > 0.0f) {
    // Forwards.
    wrongWayTime = 0;
    if (b > 0.0f) {
      if (wrongWay > 0) --wrongWay;
      const int next = follower.GetNextNode();
      if (!closed && next == path->nodeCount - 1) {
        if (b > PUT_BACK_DISTANCE) PutBackOnPath(X, 0);
      } else {
        follower.MoveForward();
        refresh();
        if (WorldHasDrivingPath() && WorldLayoutCheckpoints().checkpointCount == 0) {
          const int checkpoint = CheckpointOfNode(path, follower.node);
          if (checkpoint) TellRaceCheckpointCrossed(this, checkpoint);
        }
      }
    }
    if (laysRubber && !(b > 0.0f) && !finished) LayRubber();
  } else if (aheadC < 0.0f) {
    // Backwards.
    const float facing = orientation.m[1] * C->direction[0] + orientation.m[4] * C->direction[1];
    if ((path->flags & PATH_DRIVING) && facing < 0.0f)
      ++wrongWayTime;
    else
      wrongWayTime = 0;
    if (a < 0.0f) {
      if (RaceWatchesWrongWay()) CountWrongWay();
      if (!closed && follower.node == 0) {
        if (a < -PUT_BACK_DISTANCE) PutBackOnPath(C, 0);
      } else {
        follower.MoveBack();
        refresh();
      }
    }
  }

  // The line of the layout checkpoint expected next.
  const LayoutCheckpointInfo& layout = WorldLayoutCheckpoints();
  const int n = layout.checkpointCount;
  if (n > 0 && n <= LAYOUT_CHECKPOINT_MAX) {
    const int k = nextCheckpoint == n + 1 ? 0 : nextCheckpoint - 1;
    if (k >= 0 && k < n) {
      const LayoutCheckpoint& line = layout.checkpoints[k];
      const FloatVec d = FixedDifference(position, line.position);
      const float ahead = d.x * Fraction(line.normal[0]) + d.y * Fraction(line.normal[1]);
      const float along = d.x * Fraction(line.tangent[0]) + d.y * Fraction(line.tangent[1]);
      const float w = Fraction(line.halfWidth);
      if (ahead < 1.0f / 65536.0f) {
        lineFlag = 1;
      } else if (lineFlag) {
        lineFlag = 0;
        if (ahead < w && std::fabs(along) < w) TellRaceCheckpointCrossed(this, k + 1);
      }
    }
  }

  // Not between the two nodes: nothing more this step.
  if (b > 0.0f || a < 0.0f) {
    wrongWay = 0;
    return;
  }

  // Distance along the lap.
  float f = 0.0f;
  if (std::fabs(a - b) > 0.001f) {
    f = a / (a - b);
    if (!(f >= 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
  }
  if (follower.node == path->finishNode)
    pathDistance = X->distance * f;
  else
    pathDistance = C->distance + (X->distance - C->distance) * f;

  // Lateral place and lane; a car far off the road goes back onto it.
  PathNode here;
  PathNode::Interpolate(*C, *X, f, &here);
  const float l = Across(position, here);
  pathOffset = l;
  const float width = here.roadHigh - here.roadLow;
  if (width > 0.0f) {
    const float across = static_cast<float>(LANE_COUNT) * (l - here.roadLow) / width;
    lane = !(across >= 1.0f) ? 0 : (across >= LANE_COUNT - 1 ? LANE_COUNT - 1 : static_cast<int32_t>(across));
  } else {
    lane = 0;
  }
  if ((l < here.roadLow - PUT_BACK_DISTANCE || l > here.roadHigh + PUT_BACK_DISTANCE) && !remote) {
    PutBackOnPath(&here, 0);
    wrongWay = 0;
  }

  // The lap data output takes the step's state once the car's place on the
  // lap is known.
  if (lapDataState == LAP_DATA_WRITING) TellRaceLapDataFrame(this);
}
