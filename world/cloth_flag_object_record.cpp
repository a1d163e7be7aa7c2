/*
 * Reads a flag's record, moves the flag and derives its bounding sphere; ComputeBounds also lays
 * the cloth out again, so it has to follow a change of place or size.
 */
#include "world/cloth_flag_object_record.h"

#include <cmath>

#include "world/world_file_reader.h"

void ClothFlag::Load(WorldReader* f, int) {
  flags = f->S32();
  topHeight = f->F32();
  flagLength = f->F32();
  flagDrop = f->F32();
  texture = static_cast<int16_t>(f->S16());
  f->S16();
}

void ClothFlag::GetPosition(FixedVec* p, uint32_t* h) {
  *p = {x, y, 0};
  *h = 0;
}

void ClothFlag::SetPosition(const FixedVec* p, uint32_t) {
  x = p->x;
  y = p->y;
}

void ClothFlag::ComputeBounds() {
  BoundsAtPosition();
  float halfDrop = flagDrop / 2.0f;
  centre = {x, y, static_cast<Fixed>(std::lround((topHeight - halfDrop) * 65536.0f))};
  // A flag 2 m long with a 1.5 m drop gets sqrt(4 + 0.5625), about 2.14 m.
  radius = static_cast<Fixed>(std::lround(std::sqrt(flagLength * flagLength + halfDrop * halfDrop) * 65536.0f));
  Reset();
}
