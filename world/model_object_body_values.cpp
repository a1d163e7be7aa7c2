// What a model object's physics body is made from: its model table entry's
// 3D object, contact values and density, and the object's placement.
#include <cmath>

#include "world/model_object_record.h"
#include "world/world.h"

void ModelObject::TakeBodyValues() {
  const Duplicator* entry = GetModelEntry();
  model = nullptr;
  profile = nullptr;
  if (!entry || !(entry->flags & 3)) return;
  if (entry->kind == 0) model = entry->object;
  if (entry->kind == 1) profile = entry->pot;
  bodyScale = entry->scale;
  movableModel = static_cast<uint8_t>((entry->flags >> 1) & 1);
  stiffness = entry->values[0];
  friction = entry->values[1];
  damping = entry->values[2];
  density = entry->values[3];
  // Rz(heading) x Rx(pitch) x Ry(roll).
  FloatMatrix z, xy;
  z.SetRotationZ(heading);
  xy.SetRotationXY(pitch, roll);
  z.Multiply(&xy, &placedOrientation);
  placedPosition = {x, y, static_cast<Fixed>(std::lround(height * 65536.0f))};
}
