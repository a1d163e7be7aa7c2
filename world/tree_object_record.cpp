#include "world/tree_object_record.h"

#include <algorithm>
#include <cmath>

#include "world/world.h"
#include "world/world_file_reader.h"
#include "base/game_clock.h"

TreeObject::TreeObject(const FixedVec* p) {
  x = p->x;
  y = p->y;
  RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
  seed = RandomSeed & 63;
}

void TreeObject::Load(WorldReader* f, int) {
  leafTexture = std::clamp(f->S32(), 0, 3);
  leafRow = std::clamp(f->S32(), 0, 15);
  trunkHeight = f->F32();
  trunkWidth = f->F32();
  branchScale = f->F32();
  spread = f->S32();
  seed = f->S32();
  int32_t n = std::clamp(f->S32(), 2, 256);
  int p = 2;
  while (p * 2 <= n) p *= 2;
  branchCount = p;
  leafWidth = f->F32();
  leafHeight = f->F32();
  baseHeight = f->F32();
  // The tree's centre is kept in 16.16 metres: a base height that is not a
  // number or lies beyond the world's range marks the file damaged.
  if (!(std::fabs(baseHeight) <= WORLD_COORDINATE_LIMIT / 65536.0f)) {
    f->failed = true;
    baseHeight = 0.0f;
  }
  lodDistance = f->F32();
  flags = f->S32();
  trunkColour = f->ReadColour();
  leafColour = f->ReadColour();
}

void TreeObject::GetPosition(FixedVec* p, uint32_t* h) {
  *p = {x, y, 0};
  *h = 0;
}

void TreeObject::SetPosition(const FixedVec* p, uint32_t) {
  x = p->x;
  y = p->y;
}
