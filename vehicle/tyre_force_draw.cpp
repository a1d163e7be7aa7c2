/*
 * Turns one wheel's force into four flat triangles and draws them. The order matters: DrawForce
 * overwrites the position in the caller's view, and MakeForceTriangles then takes it as the corner
 * all four share, while the view's rotation stays as the caller set it.
 */
#include "vehicle/tyre_force_draw.h"

#include "base/sim_math.h"
#include "gfx/camera.h"
#include "gfx/colour.h"
#include "gfx/engine/draw_batch.h"
#include "gfx/flat_triangle.h"
#include "gfx/mesh_draw_seam.h"
#include "gfx/engine/transforms.h"
#include "gfx/palette.h"
#include "vehicle/wheel.h"

namespace {

constexpr Fixed kHalfWidth = 0x1000;  // 1/16 m

}  // namespace

void MakeForceTriangles(const Wheel* wheel, const FixedTransform* view, const FloatVec& force, float scale,
                        ForceTriangle out[4]) {
  // With scale 4000, a 2000 N component becomes 32768 units, a length of 0.5 m.
  const float k = 65536.0f / scale;
  const Fixed fx = SimRound(force.x * k);
  const Fixed fy = SimRound(force.y * k);
  const Fixed fz = SimRound(force.z * k);
  const FixedVec local[6] = {{fx, kHalfWidth, 0},  {fx, -kHalfWidth, 0}, {kHalfWidth, fy, 0},
                             {-kHalfWidth, fy, 0}, {kHalfWidth, 0, fz},  {-kHalfWidth, 0, fz}};
  FixedVec p[6];
  for (int i = 0; i < 6; ++i) ApplyTransform(view, &local[i], &p[i]);

  uint32_t slipColour;
  if (wheel->limitedSlip > wheel->peakSlip) {
    const Colour& c = Palette[23];
    slipColour = PackColour(c.r, c.g, c.b);
  } else {
    // Here t is at most 1; a slip at a quarter of the peak gives green 63 and blue 191.
    const float t = wheel->limitedSlip / wheel->peakSlip;
    slipColour = PackColour(0, static_cast<int>(t * 255.0f), static_cast<int>((1.0f - t) * 255.0f));
  }
  const uint32_t vertical = PackColour(255, 180, 60);
  const FixedVec o = view->position;
  // A negative component mirrors the triangle and so reverses its winding; swapping the two far
  // corners turns it back. A zero component collapses to a line.
  out[0] = fx >= 0 ? ForceTriangle{{o, p[0], p[1]}, slipColour} : ForceTriangle{{o, p[1], p[0]}, slipColour};
  out[1] = fy >= 0 ? ForceTriangle{{o, p[2], p[3]}, slipColour} : ForceTriangle{{o, p[3], p[2]}, slipColour};
  out[2] = ForceTriangle{{o, p[4], p[5]}, vertical};
  out[3] = ForceTriangle{{o, p[5], p[4]}, vertical};
}

void DrawForce(const Wheel* wheel, FixedTransform* view, const FixedVec& point, const FloatVec& force,
               float scale) {
  if (CurrentView == nullptr) return;
  FixedVec relative;
  SubVec(&point, &CurrentView->position, &relative);
  MulMatrixVec(&CameraAxes, &relative, &view->position);
  ForceTriangle triangles[4];
  MakeForceTriangles(wheel, view, force, scale, triangles);
  // The corners are already in camera space, so the camera's matrix must not be applied again.
  SetViewMatrix(nullptr);
  BeginBatch3D(nullptr);
  for (const ForceTriangle& t : triangles) DrawColourTriangle(&t.corner[0], &t.corner[1], &t.corner[2], t.colour);
  FlushBatch3D();
  MeshDraw.restoreCameraView();
}
