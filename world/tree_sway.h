// The sway directions of tree objects: 16 phases of 24 directions.
#pragma once

constexpr int TREE_SWAY_PHASES = 16;
constexpr int TREE_SWAY_DIRECTIONS = 24;

// x and y of a unit sway direction, scaled by the phase's amplitude (0 to 1).
extern float TreeSwayTable[TREE_SWAY_PHASES][TREE_SWAY_DIRECTIONS][2];

// Fills the table. Called at start-up and at a race restart.
void BuildTreeSwayTable();
