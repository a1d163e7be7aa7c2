// Where the cars start: the start grid, the start and pit places, or the
// loaded layout's start position.
#include <cmath>

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "vehicle/car.h"
#include "world/follower.h"
#include "world/layout_checkpoints.h"
#include "world/model_object_record.h"
#include "world/race_reader.h"
#include "world/start_grid_object_record.h"
#include "base/sim_math.h"
#include "world/world.h"

namespace {

void PlaceOf(const ModelObject* m, FixedVec* position, float* heading) {
  *position = {m->x, m->y, 0};
  *heading = m->heading;
}

}  // namespace

// A grid takes precedence over single start places. Without a grid the count is at least 1, even
// when no place exists.
int World::GetStartPositionCount() const {
  if (startGrid) {
    int n = startGrid->rows * startGrid->columns;
    return n > WORLD_MAX_PLACES ? WORLD_MAX_PLACES : n;
  }
  return startCount < 1 ? 1 : (startCount > WORLD_MAX_PLACES ? WORLD_MAX_PLACES : startCount);
}

// Outside an autocross start, or with gridOnly, place k comes from the grid, then from the single
// start places, and failing both is the origin with heading 0. In an autocross start the first car
// and a joining car take the layout's start, and the others go to the pits.
void World::GetStartPosition(FixedVec* position, float* heading, int k, int quiet, int gridOnly,
                             FixedVec* gridPosition) {
  if (!LayoutCheckpoints.autocrossStart || gridOnly) {
    if (startGrid && k >= 0 && k < startGrid->rows * startGrid->columns) {
      startGrid->GetPlace(k, position, heading);
    } else if (k >= 0 && k < WORLD_MAX_PLACES && startPlaces[k]) {
      PlaceOf(startPlaces[k], position, heading);
    } else {
      *position = {0, 0, 0};
      *heading = 0.0f;
      if (!quiet) AddErrorMessage(TXT_3a_errstpos);
    }
    return;
  }
  if (k == 0 || PlacingJoiningCar()) {
    LayoutStartPlace(position, heading);
    if (gridPosition) {
      float h;
      // With gridOnly set the inner call takes the first branch and cannot recurse again. It is
      // quiet because a missing grid place is no error here.
      GetStartPosition(gridPosition, &h, k, 1, 1, nullptr);
    }
    return;
  }
  GetPitPosition(position, heading, k, nullptr);
  if (gridPosition) *gridPosition = *position;
}

void World::GetPitPosition(FixedVec* position, float* heading, int k, Car* car) {
  const bool havePit = k >= 0 && k < WORLD_MAX_PLACES && pitPlaces[k];
  if (!havePit) {
    // gridOnly must be 1: without it GetStartPosition could send k straight back here, without
    // end.
    GetStartPosition(position, heading, k, 0, 1, nullptr);
    if (car) car->follower.EnsurePosition(position, FollowerFindPosition);
    return;
  }
  PlaceOf(pitPlaces[k], position, heading);
  // From here on the place's own heading stands unless the car's follower finds a node on a path.
  if (!car || !drivingPath) return;
  Follower& f = car->follower;
  if (f.EnsurePosition(position, FollowerFindPosition) != 0 || !f.path || f.node < 0) return;
  const PathNode& node = f.path->nodes[f.node];
  // The side of the place on the node's lateral axis (direction y, - direction x).
  double dx = (position->x - node.centre.x) / 65536.0, dy = (position->y - node.centre.y) / 65536.0;
  // For a node heading along (0, 1) and a place 5 m towards +x, side is 5. The heading then
  // becomes 0 + 30 degrees, whose forward direction (-0.5, 0.87) points back towards the path; a
  // place on the other side is turned the opposite way.
  double side = dx * node.direction[1] - dy * node.direction[0];
  float h = SimAtan2(-node.direction[0], node.direction[1]);
  const float turn = 3.14159265f / 6.0f;
  *heading = side > 0.0 ? h + turn : h - turn;
}
