/*
 * Keeps the shared table of directions that trees are grown from and lets the wind bend them.
 * BuildTreeSwayTable lays out the rest directions, AnimateTreeSway turns the frame time into fixed
 * steps of StepTreeSway, which moves current and renews unit, and PrepareTreeSway turns unit into
 * camera-space vectors. The table must be built before it is stepped, and prepared after the
 * camera is set and before trees are drawn.
 */
#include "world/tree_sway.h"

#include <cmath>

#include "base/game_clock.h"
#include "gfx/camera.h"
#include "world/world.h"

SwayEntry SwayTable[SWAY_ROWS][SWAY_COLUMNS];

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr Fixed HALF_WIDTH = 46341;  // 0.7071 in 16.16
constexpr float STIFFNESS = 2.0f;
constexpr float DAMPING = 0.5f;
constexpr float WIND_PUSH = 0.003f;
constexpr float STEP_SECONDS = 0.01f;

Fixed Round16(double v) { return static_cast<Fixed>(std::lround(v * 65536.0)); }

}  // namespace

void BuildTreeSwayTable() {
  for (int r = 0; r < SWAY_ROWS; ++r)
    for (int c = 0; c < SWAY_COLUMNS; ++c) {
      SwayEntry& e = SwayTable[r][c];
      e = SwayEntry{};
      // Elevation is counted from straight up: row 0 points up and row 15 down whatever the
      // column, and one column is 15 degrees of heading.
      const double elevation = r * PI / 15.0, heading = c * PI / 12.0;
      e.rest = {Round16(std::cos(heading) * std::sin(elevation)), Round16(std::sin(heading) * std::sin(elevation)),
                Round16(std::cos(elevation))};
      e.current = e.unit = e.rest;
    }
}

void StepTreeSway(const float wind[3]) {
  for (auto& row : SwayTable)
    for (SwayEntry& e : row) {
      const float rest[3] = {e.rest.x / 65536.0f, e.rest.y / 65536.0f, e.rest.z / 65536.0f};
      const float current[3] = {e.current.x / 65536.0f, e.current.y / 65536.0f, e.current.z / 65536.0f};
      // The wind pushes hardest on directions that lie across it.
      const float k = std::fabs(e.unit.y / 65536.0f * wind[0] + e.unit.x / 65536.0f * wind[1]) * WIND_PUSH;
      Fixed* moved[3] = {&e.current.x, &e.current.y, &e.current.z};
      for (int i = 0; i < 3; ++i) {
        // A pull back to rest, a push along the wind and a drag. The velocity is updated first and
        // then used for the move: half a unit from rest, still and in calm air, gives a = 1,
        // velocity 0.01 and a move of 0.0001, which is 7 in 16.16.
        const float a = (rest[i] - current[i]) * STIFFNESS + k * wind[i] - DAMPING * e.velocity[i];
        e.velocity[i] += a * STEP_SECONDS;
        *moved[i] += static_cast<Fixed>(std::lround(e.velocity[i] * STEP_SECONDS * 65536.0f));
      }
      NormalisedCopy(&e.current, &e.unit);
    }
}

void AnimateTreeSway() {
  int steps = FrameMs / 10;
  if (steps > SWAY_MAX_STEPS) steps = SWAY_MAX_STEPS;
  const float calm[3] = {0.0f, 0.0f, 0.0f};
  const float* wind = CurrentWorld ? CurrentWorld->wind : calm;
  for (int s = 0; s < steps; ++s) StepTreeSway(wind);
}

void PrepareTreeSway() {
  for (auto& row : SwayTable)
    for (SwayEntry& e : row) {
      MulMatrixVec(&CameraAxes, &e.unit, &e.view);
      FixedVec h = {-e.unit.y, e.unit.x, 0};
      if (!SetVecLength(&h, HALF_WIDTH)) h = {HALF_WIDTH, 0, 0};
      MulMatrixVec(&CameraAxes, &h, &e.halfWidth);
      const FixedVec& q = e.halfWidth;
      FixedVec c;
      CrossProduct(&e.view, &q, &c);
      // The side normals lean towards the eye (camera-space z points away).
      if (c.z > 0) c = {-c.x, -c.y, -c.z};
      // c and q are square to each other and each 0.7071 long, so their sum and difference are
      // unit normals, 45 degrees to either side of c.
      FixedVec plus = {c.x + q.x, c.y + q.y, c.z + q.z}, minus = {c.x - q.x, c.y - q.y, c.z - q.z};
      e.across = {-e.view.y, e.view.x, 0};
      e.acrossUnit = e.across;
      if (!NormaliseVec(&e.acrossUnit)) e.acrossUnit = {65536, 0, 0};
      // TreeObject::Draw pairs sideNormal[0] with the edge on the +across side, so the two normals
      // swap when q points the other way.
      const bool sameSide = DotProduct(&q, &e.acrossUnit) >= 0;
      e.sideNormal[0] = sameSide ? plus : minus;
      e.sideNormal[1] = sameSide ? minus : plus;
      UnitCrossProduct(&e.view, &e.across, &e.normal);
      if (e.normal.z > 0) e.normal = {-e.normal.x, -e.normal.y, -e.normal.z};
    }
}
