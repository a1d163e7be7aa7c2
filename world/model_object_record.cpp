#include "world/model_object_record.h"

#include <bit>

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "world/world.h"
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
  // While a world loads its model table is known: an index at or
  // beyond its end names no model, and the track still loads.
  if (CurrentWorld && CurrentWorld->IsLoading() && modelIndex >= CurrentWorld->duplicatorCount) {
    AddErrorMessage(TXT_3a_badmodix);
    modelIndex = -1;
  }
  TakeBodyValues();
}

void ModelObject::GetPosition(FixedVec* p, uint32_t* h) {
  *p = {x, y, 0};
  *h = std::bit_cast<uint32_t>(heading);
}

void ModelObject::SetPosition(const FixedVec* p, uint32_t h) {
  x = p->x;
  y = p->y;
  heading = std::bit_cast<float>(h);
  TakeBodyValues();
  ReleasePiece();
}

void ModelObject::ReleasePiece() {
  if (modelIndex != -1) MeshWorldObject::ReleasePiece();
}
