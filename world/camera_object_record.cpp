/*
 * Reads a trackside camera's record and passes its ground position in and out, with the heading
 * carried as the float's raw bits.
 */
#include "world/camera_object_record.h"

#include <bit>

#include "world/world_file_reader.h"

void CameraObject::Load(WorldReader* f, int) {
  flags = f->S32();
  height = f->F32();
  heading = f->F32();
  pitch = f->F32();
  fov = f->F32();
  // Without the flag the record ends at fov, and these three fields keep their defaults.
  if (flags & CAM_ZOOM_BY_DISTANCE) {
    farDistance = f->F32();
    nearFov = f->F32();
    nearDistance = f->F32();
  }
}

void CameraObject::GetPosition(FixedVec* p, uint32_t* h) {
  *p = {x, y, 0};
  *h = std::bit_cast<uint32_t>(heading);
}

void CameraObject::SetPosition(const FixedVec* p, uint32_t h) {
  x = p->x;
  y = p->y;
  heading = std::bit_cast<float>(h);
}

void CameraObject::ComputeBounds() {
  radius = 0;
  BoundsAtPosition();
  centre = {x, y, 0};
}
