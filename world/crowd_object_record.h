// CrowdObject (type 13): a straight line of spectators beside the track.
//
// Record after the 12-byte header, 32 bytes: s32 firstWord, s32 crowdKind,
// f32 heading, f32 length, f32 startHeight, f32 endHeight,
// f32 startPoseValue, f32 endPoseValue.
#pragma once
#include "world/world_object.h"

constexpr int CROWD_RECORD_BYTES = 32;

class CrowdObject : public WorldObject {
 public:
  int32_t firstWord = 0;       // read and kept
  int32_t crowdKind = 0;       // bit of a pose's crowd mask that must be set
  float heading = 0.0f;        // radians; the line runs along the turned local x axis
  float length = 5.0f;         // metres
  float startHeight = 0.0f, endHeight = 0.0f;        // metres, ground at the two ends
  float startPoseValue = 0.5f, endPoseValue = 0.5f;  // interpolated along the line
  int32_t spectatorCount = 0;  // figures placed; none after loading

  explicit CrowdObject(const FixedVec* position) { x = position->x, y = position->y; }

  void Load(WorldReader* file, int version) override;
  void GetPosition(FixedVec* position, uint32_t* heading) override;
  void SetPosition(const FixedVec* position, uint32_t heading) override;
  int GetType() override { return OBJ_CROWD; }
  // Bounds at the position; radius sqrt((length / 2)^2 + (endHeight -
  // startHeight)^2) + 1 m; centre at the mean height.
  void ComputeBounds() override;
};
