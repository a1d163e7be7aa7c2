// ModelObject (type 4): one entry of the world's model table placed on the
// track (a building, a tyre wall, a start lamp, a start or pit place).
//
// Record after the 12-byte header, little-endian: f32 heading, f32 pitch,
// f32 roll (radians), f32 height (metres), s32 flags, s16 modelIndex,
// u8 placeNumber, u8 markerWidth.
#pragma once
#include "world/world_object_mesh.h"

constexpr int MODEL_RECORD_BYTES = 24;

constexpr uint32_t MF_START_LAMP = 0x20;   // a start lamp
constexpr uint32_t MF_PLACE = 0x40;        // a start place (with MF_PIT a pit place)
constexpr uint32_t MF_PIT = 0x80;
constexpr uint32_t MF_CHECKPOINT = 0x100;  // a layout checkpoint marker

class ModelObject : public MeshWorldObject {
 public:
  int16_t modelIndex = -1;   // index into the world's model table, -1 none
  uint8_t placeNumber = 0;   // start or pit place 1..16; marker bits for layouts
  uint8_t markerWidth = 0;   // layout checkpoint half width, whole metres
  float heading = 0.0f, pitch = 0.0f, roll = 0.0f;  // radians
  float height = 0.0f;       // metres, the model's base height
  uint32_t flags = 0x08;     // MF_*
  void* body = nullptr;      // the physics body, none until made

  explicit ModelObject(const FixedVec* position) { x = position->x, y = position->y; }

  void Load(WorldReader* file, int version) override;
  void GetPosition(FixedVec* position, uint32_t* heading) override;
  void SetPosition(const FixedVec* position, uint32_t heading) override;
  int GetType() override { return OBJ_MODEL; }
  bool IsModel() override { return true; }
  // The bounds are the position point; a model without a model entry has
  // radius 0. Its centre is its base point.
  void ComputeBounds() override;
};
