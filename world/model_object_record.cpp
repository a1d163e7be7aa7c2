#include "world/model_object_record.h"

#include <bit>

#include "world/world_file_reader.h"

void ModelObject::Load(WorldReader* f, int) {
  heading = f->F32();
  pitch = f->F32();
  roll = f->F32();
  height = f->F32();
  flags = static_cast<uint32_t>(f->S32());
  modelIndex = static_cast<int16_t>(f->S16());
  placeNumber = static_cast<uint8_t>(f->Byte());
  markerWidth = static_cast<uint8_t>(f->Byte());
}

void ModelObject::GetPosition(FixedVec* p, uint32_t* h) {
  *p = {x, y, 0};
  *h = std::bit_cast<uint32_t>(heading);
}

void ModelObject::SetPosition(const FixedVec* p, uint32_t h) {
  x = p->x;
  y = p->y;
  heading = std::bit_cast<float>(h);
}

void ModelObject::ComputeBounds() {
  BoundsAtPosition();
  centre = {x, y, static_cast<Fixed>(height * 65536.0f)};
  if (modelIndex == -1) radius = 0;
}
