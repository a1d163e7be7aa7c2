// The start position and checkpoint markers of the loaded autocross
// layout, as the session places cars by them.
//
// The markers are collected from the layout objects of the world
// (LayoutCheckpoints of world/layout_checkpoints.h holds the flags).
#pragma once
#include "base/fixed_math.h"

constexpr int LAYOUT_MAX_CHECKPOINTS = 8;

// One checkpoint marker: its place and its orientation (the first two
// values of its direction; the heading is atan2(-o0, o1)).
struct LayoutMarker {
  FixedVec position;     // 16.16 m
  float orientation[2];
};

// The layout's start position (16.16 m) and heading (radians), valid while
// LayoutCheckpoints.autocrossStart is set.
extern FixedVec LayoutStartPosition;
extern float LayoutStartHeading;
// The markers of LayoutCheckpoints.checkpointCount checkpoints; the last
// one is the finish when there is only a finish line.
extern LayoutMarker LayoutCheckpointMarkers[LAYOUT_MAX_CHECKPOINTS];

// Collects the layout's start and checkpoint markers before a start: entry
// 0 the finish, then checkpoints 1 to 3.
void CollectLayoutMarkers();
// Forgets the start and the checkpoints when the session ends.
void ForgetLayoutMarkers();
