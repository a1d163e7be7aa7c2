/*
 * Reads a start grid's record and hands out or replaces its front point and heading, the heading
 * travelling as the bits of a float in a 32-bit integer. The cubics of the grid line are not
 * touched here; ComputeBounds derives them afterwards from these values.
 */
#include "world/start_grid_object_record.h"

#include <bit>

#include "world/world_file_reader.h"

void StartGrid::Load(WorldReader* f, int) {
  flags = f->S32();
  columns = static_cast<uint8_t>(f->Byte());
  rows = static_cast<uint8_t>(f->Byte());
  keptBytes[0] = static_cast<uint8_t>(f->Byte());
  keptBytes[1] = static_cast<uint8_t>(f->Byte());
  heading = f->F32();
  keptFloat = f->F32();
  width = f->F32();
  rowSpacing = f->F32();
  stagger = f->F32();
  // Just a curved grid's record holds these three values. A straight grid gets zeros, which
  // ComputeBounds replaces with the computed back end.
  if (flags & GF_CURVED) {
    endX = f->S32();
    endY = f->S32();
    endHeading = f->F32();
  } else {
    endX = endY = 0;
    endHeading = 0.0f;
  }
}

void StartGrid::GetPosition(FixedVec* p, uint32_t* h) {
  *p = {x, y, 0};
  *h = std::bit_cast<uint32_t>(heading);
}

void StartGrid::SetPosition(const FixedVec* p, uint32_t h) {
  x = p->x;
  y = p->y;
  heading = std::bit_cast<float>(h);
}
