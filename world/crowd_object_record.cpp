/*
 * Reads a crowd line's record, moves and turns the line, and bounds it with a sphere about its
 * middle.
 */
#include "world/crowd_object_record.h"

#include <bit>
#include <cmath>

#include "world/world_file_reader.h"

void CrowdObject::Load(WorldReader* f, int) {
  firstWord = f->S32();
  crowdKind = f->S32();
  heading = f->F32();
  length = f->F32();
  startHeight = f->F32();
  endHeight = f->F32();
  startPoseValue = f->F32();
  endPoseValue = f->F32();
}

// The heading travels as the float's raw bits, not as a converted number, and SetPosition undoes
// exactly that.
void CrowdObject::GetPosition(FixedVec* p, uint32_t* h) {
  *p = {x, y, 0};
  *h = std::bit_cast<uint32_t>(heading);
}

void CrowdObject::SetPosition(const FixedVec* p, uint32_t h) {
  x = p->x;
  y = p->y;
  heading = std::bit_cast<float>(h);
}

void CrowdObject::ComputeBounds() {
  BoundsAtPosition();
  float half = length / 2.0f;
  float rise = endHeight - startHeight;
  radius = static_cast<Fixed>(std::lround((std::sqrt(half * half + rise * rise) + 1.0f) * 65536.0f));
  centre = {x, y, static_cast<Fixed>(std::lround((startHeight + endHeight) / 2.0f * 65536.0f))};
}
