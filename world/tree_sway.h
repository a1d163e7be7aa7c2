// The sway of the trees: one shared table of directions that every tree's
// branches take, each a damped spring that the world's wind pushes away
// from its rest direction. The table is rebuilt at rest at start-up and at
// each race start, advanced in 10 ms steps from the session's drawing and
// prepared in camera space once per drawn frame.
//
// Row r points r x pi / 15 away from straight up (row 0 up, row 15 down);
// column c is the heading c x pi / 12.
#pragma once
#include "base/fixed_math.h"

constexpr int SWAY_ROWS = 16;
constexpr int SWAY_COLUMNS = 24;
// The longest catch-up of one frame: four 10 ms steps.
constexpr int SWAY_MAX_STEPS = 4;

struct SwayEntry {
  FixedVec rest;     // unit direction (cos h sin e, sin h sin e, cos e), each component rounded to 16.16
  FixedVec current;  // the swayed direction, not unit
  FixedVec unit;     // current normalised
  FixedVec view;     // unit in camera space
  // Camera-space drawing data of PrepareTreeSway.
  FixedVec halfWidth;      // a horizontal half-width across the direction, length 0.7071
  FixedVec sideNormal[2];  // lighting normals of the two sides (sideNormal[0] on the +across side)
  FixedVec across;         // (-view.y, view.x, 0): across the direction in the screen plane
  FixedVec acrossUnit;     // across scaled to length 1 (x axis when view points at the eye)
  FixedVec normal;         // unit(view x across): the lighting normal of a branch tip
  float velocity[3];       // of current, 1.0 a unit direction per second
};

extern SwayEntry SwayTable[SWAY_ROWS][SWAY_COLUMNS];

// Every entry at rest: current = unit = rest, velocity 0.
void BuildTreeSwayTable();

// One 10 ms step of every entry under the wind (metres per second): the
// spring back to rest (stiffness 2), the push of the wind and damping 0.5.
void StepTreeSway(const float wind[3]);

// The frame's sway from the session's drawing: FrameMs / 10 steps (at most
// SWAY_MAX_STEPS, none below 10 ms) under the current world's wind (no
// wind without a world).
void AnimateTreeSway();

// The camera-space data of every entry from the current camera's axes.
void PrepareTreeSway();
