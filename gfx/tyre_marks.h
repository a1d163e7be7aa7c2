// Tyre marks: a ring of 8192 strip segments laid by the wheels and drawn as
// black textured strips on the track with the "RACELINEALPHA" material. A
// strip's last segment follows the wheel for several samples before a new
// one is started; a full ring overwrites its oldest segment, and while the
// ring is nearly full its oldest 512 segments fade out.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

constexpr int kTyreMarkSegments = 8192;
constexpr int kTyreMarkFadeStart = 7680;  // visited segments beyond this fade
constexpr int kTyreMarkQuadsPerBatch = 1024;
constexpr int kTyreMarkBatches = 8;       // batches drawn at most per frame

struct TyreMarkSegment {
  FixedVec a;                 // 16.16 metres, one edge of the mark across the tyre
  FixedVec b;                 // 16.16 metres, the other edge
  TyreMarkSegment* previous;  // of the strip; null at a strip start
  TyreMarkSegment* next;      // set when a later segment links to this one
  uint16_t node;              // path node of the car when laid
  uint8_t alpha;              // 0..255; 0 at both ends of a strip
  uint8_t batch;              // draw batch its vertices were last added to; 255 skipped
  uint16_t vertex;            // its first vertex in that batch
  uint8_t step;               // the strip's sample counter, 0..8
};

extern TyreMarkSegment TyreMarks[kTyreMarkSegments];
extern int TyreMarkWriteIndex;  // the next segment written
extern int TyreMarksWrapped;    // 1 once the ring has been filled

// Write index 0, not wrapped.
void ClearTyreMarks();

// One sample of a wheel's mark between a and b, alpha 0..1. previous -1
// starts a strip; otherwise it is the index this call returned last for the
// strip. The first three samples of a strip add a segment each, then the
// last segment is moved for the next seven and every eighth sample adds one.
// Returns the index of the segment written or moved (-1 for a previous index
// outside the ring).
int AddTyreMark(const FixedVec* a, const FixedVec* b, float alpha, int previous, int node);

// Whether a segment laid on the node is drawn for the window of path nodes
// [from, to); a window with from >= to wraps past the end of the path, and
// (0, 0) stands for every node below 8192.
bool TyreMarkNodeInWindow(int node, int from, int to);

// The alpha drawn for the k-th oldest of count visited segments: the oldest
// count - 7680 fade in steps of 1/512, from 1 - (count - 7680) / 512 for the
// first, rounded; the stored alpha is not changed.
int TyreMarkFadedAlpha(int alpha, int k, int count);

// Draws the marks laid on the window of path nodes, oldest first, in at
// most 8 batches of 1024 quads.
void DrawTyreMarks(int from, int to);
