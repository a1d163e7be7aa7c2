// PathInfo: what an AI driver knows of one track configuration with one
// car at one skill level. Per node of the driving path a PathInfoNode
// record (where the racing line runs, how fast it can be taken, the grip
// found there, the camber) and the RacingCurve segments that shape the
// line. Built fresh the first time a driver meets a track, improved lap by
// lap by the optimiser and by what the driver measures, and kept between
// races in a ".knw" file (world/path_knowledge_file.cpp).
//
// Lateral offsets are metres to the right of a node's direction. Of a
// node's four lateral limits, outerLow / outerHigh are its outer limits
// and roadLow / roadHigh, inside them, its road edges.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct RacingCurve;
struct TrackPath;

constexpr float AI_GRAVITY = 9.81f;        // m/s^2
constexpr float AI_NO_SPEED_LIMIT = 200.0f;  // m/s: a node without a limit
constexpr float AI_LOW_GAIN = 0.06f;       // steering gain with room to spare
constexpr float AI_HIGH_GAIN = 0.12f;      // steering gain near an outer limit
constexpr int AI_SKILL_LEVELS = 5;         // "NEWBIE" .. "PRO"

// 0.6, 0.7, 0.8, 0.9, 1.0 for skill levels 0 to 4 (levels outside held in).
float AiSkillFactor(int skill);

struct PathInfoNode {
  float IdealX;       // m, the line's lateral position
  float speed;        // m/s target speed (200: no limit)
  float grip;         // m/s^2 the tyres can give (learned)
  float driveGrip;    // m/s^2 of it for braking and accelerating (learned)
  float curvature;    // 1/m, signed
  float surfaceGrip;  // grip factor of the car's tyres on the node's surface
  float camber;       // sideways slope across the line (learned)
  float leftGain;     // steering gain for errors to the left, 0.06..0.12
  float rightGain;    // steering gain for errors to the right
  float dir[3];       // the line's unit direction in the ground plane (z 0)
  FixedVec point;     // the line's point, 16.16 m

  // The record at fraction t from a to b: every float a + t (b - a), dir
  // made unit again as (x, y, 0), the point's coordinates mixed as floats
  // and rounded.
  static void Interpolate(const PathInfoNode& a, const PathInfoNode& b, float t, PathInfoNode* out);
};

struct PathInfo {
  int32_t config = 0;               // the world's configuration it was made for
  int32_t reversed = 0;
  int32_t count = 0;                // node records = the path's node count
  PathInfoNode* nodes = nullptr;    // owned
  int32_t curveCount = 0;
  RacingCurve* curves = nullptr;    // owned

  PathInfo() = default;
  ~PathInfo();
  PathInfo(const PathInfo&) = delete;
  PathInfo& operator=(const PathInfo&) = delete;

  // Every field zero (the arrays are not freed).
  void Clear();
  // Frees both arrays, then Clear.
  void Free();
  // Frees what is held; count = the path's node count with zeroed records.
  void Allocate(const TrackPath* path);
  // Replaces the curve list with a copy of n curves.
  void SetCurves(const RacingCurve* list, int n);

  // Each record's IdealX = its node's IdealX and speed = 0.
  void CopyIdealX(const TrackPath* path);
  // Each record's dir = its node's direction.
  void CopyDirections(const TrackPath* path);

  // The line's geometry: 0 when some IdealX lies closer than halfWidth +
  // 0.8 m to a road edge. Otherwise the points, the surface grip (the
  // smaller of the two tyre types' GripTable entries), and for every curve
  // the curvature of its nodes and the chord direction of all but its
  // start (which stays a free direction), then each curve rebuilt from the
  // records' directions and the nodes' IdealX. Returns 1.
  int SetupData(TrackPath* path, float halfWidth, int tyreA, int tyreB);

  // A first speed profile from the tyre model (mu = skill factor x 0.8):
  // the corner speed of every node, then a braking pass backwards and an
  // acceleration pass forwards. P is power per mass (W/kg), brakeDecel in
  // m/s^2, downforceRatio per (m/s)^2.
  void InitialSpeeds(const TrackPath* path, float downforceRatio, int skill, float brakeDecel, float P);

  // The speed profile from the learned grip, camber and drive grip; D is
  // the drag coefficient per mass. Run after every line change.
  void ComputeSpeeds(const TrackPath* path, int skill, float P, float brakeDecel, float D);

  // The steering gains: 0.12 on a side where the line lies within
  // halfWidth + 1.3 m of the outer limit, else 0.06, then each high gain
  // reaches back over the 2 s of driving before it, falling to 0.06.
  void MarkWallMargins(const TrackPath* path, float halfWidth);
};

// The curvature (1/m, positive turning left) at c between p (before) and n
// (after), ground plane, and the unit direction of the chord through the
// neighbours in *dx, *dy (either may be null).
float ThreePointCurvature(const FixedVec& p, const FixedVec& c, const FixedVec& n, float* dx, float* dy);

// The ground distance between two points, metres.
float GroundDistance(const FixedVec& a, const FixedVec& b);

// The estimated lap time (s) of the knowledge's speed profile: for every
// consecutive pair of records 2 d / (v1 + v2); a closed path includes the
// last record to the first.
float LapTimeEstimate(const TrackPath* path, const PathInfo* knowledge);
