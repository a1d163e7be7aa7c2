// ClothFlag (type 14): a textured flag on a pole that waves in the wind.
//
// Record after the 12-byte header, 20 bytes: s32 flags, f32 topHeight,
// f32 flagLength, f32 flagDrop, s16 texture, s16 (read and ignored).
#pragma once
#include "world/world_object.h"

constexpr int CLOTH_FLAG_RECORD_BYTES = 20;
constexpr int32_t FF_SAME_BACK = 0x1;  // the back face shows the texture the same way round

class ClothFlag : public WorldObject {
 public:
  int32_t flags = 0;        // FF_*
  float topHeight = 2.0f;   // metres, top edge above the ground plane
  float flagLength = 2.0f;  // metres away from the pole
  float flagDrop = 1.5f;    // metres, the pole side
  int16_t texture = 0;      // index into the world's texture table
  uint8_t lastStep = 0;     // low byte of the race clock at the last step

  explicit ClothFlag(const FixedVec* position) { x = position->x, y = position->y; }

  void Load(WorldReader* file, int version) override;
  void GetPosition(FixedVec* position, uint32_t* heading) override;
  void SetPosition(const FixedVec* position, uint32_t heading) override;
  int GetType() override { return OBJ_CLOTH_FLAG; }
  // Bounds at the position; centre (x, y, topHeight - flagDrop / 2);
  // radius sqrt(flagLength^2 + (flagDrop / 2)^2).
  void ComputeBounds() override;
};
