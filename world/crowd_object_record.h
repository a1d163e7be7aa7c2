// CrowdObject (type 13): a straight line of spectators beside the track.
//
// Record after the 12-byte header, 32 bytes: s32 firstWord, s32 crowdKind,
// f32 heading, f32 length, f32 startHeight, f32 endHeight,
// f32 startPoseValue, f32 endPoseValue.
#pragma once
#include "world/world_object.h"

struct OccupantPose;

constexpr int CROWD_RECORD_BYTES = 32;
// The spacing of the slots along the line, metres.
constexpr float CROWD_SLOT_METRES = 0.8f;
// The most slots a line holds (a line over 3 km long is cut there).
constexpr int CROWD_MAX_SLOTS = 4096;
// Draws of the figure search and of the pose search before each gives up.
constexpr int CROWD_SEARCH_DRAWS = 64;
// The radius of a spectator's own sphere against the view, 16.16 metres.
constexpr Fixed SPECTATOR_RADIUS = 2 * 65536;

class CrowdObject : public WorldObject {
 public:
  int32_t firstWord = 0;       // read and kept
  int32_t crowdKind = 0;       // bit of a pose's crowd mask that must be set
  float heading = 0.0f;        // radians; the line runs along the turned local x axis
  float length = 5.0f;         // metres
  float startHeight = 0.0f, endHeight = 0.0f;        // metres, ground at the two ends
  float startPoseValue = 0.5f, endPoseValue = 0.5f;  // interpolated along the line
  int32_t spectatorCount = 0;  // figures placed; none after loading
  OccupantPose* spectators = nullptr;  // spectatorCount records, new[]; owned

  explicit CrowdObject(const FixedVec* position) { x = position->x, y = position->y; }
  ~CrowdObject() override { Clear(); }

  // Fills the line with figures of the human model at the density (0..1),
  // drawing from the wind's random state (WindSeed): the slot choices first
  // (every 0.8 m, a slot taken when the draw mod 100 is below density x
  // 100), then for each taken slot a figure usable as a spectator, its
  // size (the figure's height +- 0.1 m) and a pose of the line's kind for
  // the pose value at that place divided by the size. The seed is set back
  // after each figure, so the slots do not depend on the figures' draws.
  // A search that finds no usable figure within CROWD_SEARCH_DRAWS leaves
  // the slot empty; one that finds no fitting pose keeps the body's
  // current pose. Nothing without a loaded human model. Clears first.
  void Populate(float density);
  // Destroys the spectators (count 0).
  void Clear();

  void Load(WorldReader* file, int version) override;
  void GetPosition(FixedVec* position, uint32_t* heading) override;
  void SetPosition(const FixedVec* position, uint32_t heading) override;
  int GetType() override { return OBJ_CROWD; }
  // Bounds at the position; radius sqrt((length / 2)^2 + (endHeight -
  // startHeight)^2) + 1 m; centre at the mean height.
  void ComputeBounds() override;
  // The spectators, when the line's sphere is in view: each (tested by its
  // own 2 m sphere when the line's crosses the view's edge) at the first
  // level of its figure whose distance reaches its own (|camera-space
  // position| x FovScale / 2), none beyond the last, drawn skinned.
  void Draw() override;
};
