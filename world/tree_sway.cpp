#include "world/tree_sway.h"

#include <cmath>

float TreeSwayTable[TREE_SWAY_PHASES][TREE_SWAY_DIRECTIONS][2];

void BuildTreeSwayTable() {
  const float turn = 6.2831853f;
  for (int p = 0; p < TREE_SWAY_PHASES; ++p) {
    // The amplitude swings once over the phases.
    float amplitude = std::sin(turn * static_cast<float>(p) / static_cast<float>(TREE_SWAY_PHASES));
    for (int d = 0; d < TREE_SWAY_DIRECTIONS; ++d) {
      float angle = turn * static_cast<float>(d) / static_cast<float>(TREE_SWAY_DIRECTIONS);
      TreeSwayTable[p][d][0] = amplitude * std::cos(angle);
      TreeSwayTable[p][d][1] = amplitude * std::sin(angle);
    }
  }
}
