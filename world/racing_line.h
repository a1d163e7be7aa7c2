// The AI racing line of a driving path: built once from the path's shape
// and improved by one pass of random local changes after every lap.
//
// BuildCurves cuts the path into RacingCurve segments where the curvature
// changes sign, splits segments that would leave the road, merges
// neighbours wherever the merged segment still stays on it, and takes the
// line's lateral position (the nodes' IdealX, the line's working storage)
// from the segments. AIOPT moves one segment boundary a node, shifts the
// line 0.1 m sideways at a boundary or turns it half a degree there, and
// keeps each change that makes the speed profile's estimated lap strictly
// faster. Failures are reported as messages and the work goes on; the
// caller checks the final line with PathInfo::SetupData.
#pragma once
#include <cstdint>

#include "world/curve_segment.h"

struct PathInfo;
struct TrackPath;

constexpr int RACING_CURVE_MAX = 256;  // curves of one line

// The working curve list of the line builder.
struct RacingCurveList {
  int32_t count = 0;
  RacingCurve curves[RACING_CURVE_MAX];
};

// Every node's curvature field from its centre and its two neighbours
// (wrapping on a closed path); an open path's first and last nodes get 0.
void ComputePathCurvature(TrackPath* path);

// Cuts the path where its turn changes (left above 1/40000 1/m of
// curvature, right below minus that, straight between) into the list,
// each curve built on the centre line.
// "InterpretPath - Too many curves" past 256 curves; "InterpretPath -
// Never started a curve" when a whole closed round has no change of turn
// (the list stays empty).
void InterpretPath(TrackPath* path, RacingCurveList* list);

// Splits every unchecked curve at its excess node until every curve stays
// within the road edges ("RemoveExcess - Too many curves" past 256, the
// curve then stays unchecked).
void RemoveExcess(TrackPath* path, RacingCurveList* list);

// Merges neighbours (on a closed path the last with the first as well)
// wherever the merged curve has no excess node and is monotone.
void MergeCurves(TrackPath* path, RacingCurveList* list);

// Writes every curve's lateral positions into the nodes' IdealX, then
// checks them. Returns 1 when every curve and node stays inside its road
// edges; 0 with "BUG : SetupIdealX - CURVE CONTAINS AN EXCESS NODE" or
// "BUG : Curves reported no excess but IdealX is OOB".
int SetupIdealX(TrackPath* path, RacingCurve* curves, int count);

// Builds a new line for the knowledge: the path's lineHalfWidth becomes
// halfWidth, then InterpretPath, RemoveExcess, MergeCurves and SetupIdealX;
// the knowledge's curve list is replaced. The tyre types and the skill
// level are not used by the geometry.
void BuildCurves(TrackPath* path, PathInfo* knowledge, float halfWidth, int tyreA, int tyreB, int skill);

// One optimisation pass over the knowledge's line (one move tried per
// curve boundary, each advancing SimRandomSeed once). P power per mass, D
// drag per mass, brakeDecel m/s^2. The speeds are left for the caller to
// recompute.
void AIOPT(TrackPath* path, PathInfo* knowledge, float halfWidth, int tyreA, int tyreB, int skill, float P,
           float brakeDecel, float D);
