// CameraObject (type 10): a trackside camera; invisible, no contacts.
//
// Record after the 12-byte header: s32 flags, f32 height, f32 heading,
// f32 pitch, f32 fov; only with CAM_ZOOM_BY_DISTANCE: f32 farDistance,
// f32 nearFov, f32 nearDistance.
#pragma once
#include "world/world_object.h"

constexpr int32_t CAM_FIXED_ANGLES = 0x1;      // keeps its own heading and pitch
constexpr int32_t CAM_FIXED_ZOOM = 0x2;        // aims at the target, fixed field of view
constexpr int32_t CAM_ZOOM_BY_DISTANCE = 0x4;  // the field of view follows the distance

class CameraObject : public WorldObject {
 public:
  int32_t flags = 0;
  float height = 0.0f;        // metres above the ground plane
  float heading = 0.0f;       // radians
  float pitch = 0.0f;         // radians
  float fov = 1.0f;           // the (far) field of view
  float farDistance = 100.0f; // metres
  float nearFov = 1.0f;
  float nearDistance = 10.0f; // metres

  explicit CameraObject(const FixedVec* position) { x = position->x, y = position->y; }

  void Load(WorldReader* file, int version) override;
  void GetPosition(FixedVec* position, uint32_t* heading) override;
  void SetPosition(const FixedVec* position, uint32_t heading) override;
  int GetType() override { return OBJ_CAMERA; }
  bool IsCamera() override { return true; }
  // Radius 0, bounds at the position, centre (x, y, 0).
  void ComputeBounds() override;

  bool HasFixedAngles() const { return flags & CAM_FIXED_ANGLES; }
  bool HasFixedZoom() const { return flags & CAM_FIXED_ZOOM; }
  bool ZoomsByDistance() const { return flags & CAM_ZOOM_BY_DISTANCE; }
};
