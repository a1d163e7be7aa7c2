/*
 * Combines an object's heading and world position with the current camera's axes and position into
 * one object-to-view transform.
 */
#include "gfx/view_transform.h"

#include "base/sim_math.h"
#include "gfx/camera.h"

void MakeViewTransform(FixedTransform* out, float heading, const FixedVec* worldPoint) {
  float c = SimCos(heading);
  float s = SimSin(heading);
  const Fixed* v = CameraAxes.m;
  FixedTransform r;
  for (int i = 0; i < 3; ++i) {
    float v0 = static_cast<float>(v[3 * i]);
    float v1 = static_cast<float>(v[3 * i + 1]);
    r.matrix.m[3 * i] = SimRound(v0 * c + v1 * s);
    r.matrix.m[3 * i + 1] = SimRound(v1 * c - v0 * s);
    // A turn about Z leaves the Z axis alone, so this column needs no rounding.
    r.matrix.m[3 * i + 2] = v[3 * i + 2];
  }
  FixedVec relative;
  SubVec(worldPoint, &CurrentView->position, &relative);
  MulMatrixVec(&CameraAxes, &relative, &r.position);
  *out = r;
}
