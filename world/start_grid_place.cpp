// The places of a start grid, for a grid whose line runs straight back
// from its front along its heading.
#include <cmath>

#include "world/start_grid_object_record.h"

void StartGrid::GetPlace(int k, FixedVec* position, float* placeHeading) const {
  const int cols = columns ? columns : 1;
  const int row = k / cols, column = k % cols;
  float s = 0.0f;
  if (cols > 1) {
    float f = static_cast<float>(column) / static_cast<float>(cols - 1);
    s = (flags & GF_MIRROR) ? (0.5f - f) * width : (f - 0.5f) * width;
  }
  const float behind = static_cast<float>(row) * rowSpacing + static_cast<float>(column) * stagger;
  const float c = std::cos(heading), n = std::sin(heading);
  // Forward is (-sin, cos); the lateral axis is (cos, sin).
  position->x = x + static_cast<Fixed>(std::lround((n * behind + c * s) * 65536.0f));
  position->y = y + static_cast<Fixed>(std::lround((-c * behind + n * s) * 65536.0f));
  position->z = 0;
  *placeHeading = heading;
}
