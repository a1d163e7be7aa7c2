/*
 * Subtracts the eye position before turning into the camera axes, so the frustum test gets a
 * camera-space centre; CurrentView must be set.
 */
#include "world/object_camera.h"

#include "gfx/camera.h"
#include "gfx/mesh_draw_seam.h"

FixedVec ToCameraSpace(const FixedVec& world) {
  FixedVec relative, out;
  SubVec(&world, &CurrentView->position, &relative);
  MulMatrixVec(&CameraAxes, &relative, &out);
  return out;
}

int TestViewSphere(const FixedVec& worldCentre, Fixed radius) {
  const FixedVec v = ToCameraSpace(worldCentre);
  return MeshDraw.frustumTestSphere(&v, radius);
}
