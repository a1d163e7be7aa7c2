// RacingCurve: one segment of an AI racing line.
//
// A segment runs forward over the circular list of path nodes from its
// start node to its end node (wrapping past the last node) and is a cubic
// Hermite curve in x and y, parametrised evenly by node count: the line's
// point at the start node to its point at the end node, leaving and
// arriving along the given end directions. Consecutive segments share
// their end nodes. All arithmetic is 16.16 fixed point (metres), products
// taken as 64-bit values shifted right by 16.
//
// The path's lineHalfWidth (metres) is the half width of the car the line
// is built for; the end points are held half width + 0.85 m inside the
// road edges, the intermediate nodes checked with half width + 0.8 m.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct BinaryFile;
struct PathInfo;
struct TrackPath;

constexpr float LINE_END_MARGIN = 0.85f;    // m beyond the half width, end points
constexpr float LINE_CHECK_MARGIN = 0.8f;   // m beyond the half width, intermediate nodes

struct RacingCurve {
  int32_t start = 0;     // first node index
  int32_t end = 0;       // last node index
  int32_t length = 0;    // ground distance along the node centres, 16.16 m
  int32_t checked = 0;   // 1 once known to stay within the road edges
  Fixed xCoeffs[4] = {}; // t^3, t^2, t, 1 (16.16 m)
  Fixed yCoeffs[4] = {};
  int32_t steps = 0;     // StepCount at the last Setup (the parameter's range)

  // end - start, plus the path's node count when negative.
  int StepCount(const TrackPath* path) const;

  // Builds the segment from node s to node e. The end directions are the
  // knowledge records' dir when a knowledge is given, else the nodes'
  // directions. Each end point lies x0 along the node's lateral axis, x0
  // being the node's IdealX (useIdealX) or 0, held within the road edges
  // less half width + 0.85 m; the held value is written back into the
  // node's IdealX. checked becomes 0.
  void Setup(TrackPath* path, const PathInfo* knowledge, int s, int e, int useIdealX);

  // The curve's point k steps after start (16.16 m, x and y).
  void PointAt(int k, Fixed* x, Fixed* y) const;

  // The intermediate node where the curve leaves the road edges (less half
  // width + 0.8 m) the most, the earlier one on equal excess; -1 when it
  // stays inside everywhere.
  int FindExcess(const TrackPath* path) const;

  // 1 when every intermediate node's curve point lies nearer to that
  // node's cross-section than to either neighbour's (the parameter never
  // runs backwards along the path), else 0.
  int IsMonotone(const TrackPath* path) const;

  // Writes the curve's lateral position into every intermediate node's
  // IdealX.
  void SetIdealX(TrackPath* path) const;

  // start, end, length as three s32.
  void Write(BinaryFile* file) const;
  // The same three; checked becomes 1.
  void Read(BinaryFile* file);
};

// The lateral offset (metres, positive to the right of the direction) of
// the point (x, y, 16.16 m) from the centre (16.16 m) along the direction.
float LateralOffset(Fixed x, Fixed y, const FixedVec& centre, const float* direction);
