// The debug drawing of a wheel's force: three thin arrows-as-triangles from
// the wheel's point, one along each axis of the view's frame, as long as the
// force components (N) divided by a scale (N per metre).
//
// The x and y components are drawn green shading to blue as the limited
// slip nears the peak slip (all green at the peak, all blue at no slip),
// dark grey (palette entry 23) while the wheel slides; the vertical
// component is drawn orange with both windings so it shows from either side.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct Wheel;

// One triangle of the drawing: camera-space points, 1/65536 m, and the
// packed colour.
struct ForceTriangle {
  FixedVec corner[3];
  uint32_t colour;
};

// The four triangles of the drawing (x, y, then the two z). The force is
// turned into 1/65536 m units divided by scale; the points (fx, +-0x1000, 0),
// (+-0x1000, fy, 0) and (+-0x1000, 0, fz) are mapped by the view
// (ApplyTransform), and each triangle runs from the view's position to the
// two points of its component, the x and y ones in an order that follows
// the component's sign.
void MakeForceTriangles(const Wheel* wheel, const FixedTransform* view, const FloatVec& force, float scale,
                        ForceTriangle out[4]);

// Draws the wheel's force at the world point: the view's position becomes
// the point in camera space (camera axes x (point - camera position)),
// then the four triangles go through the 3D batch with an identity view
// matrix and the default material; the camera's view matrix is put back
// afterwards. Nothing happens without a current camera.
void DrawForce(const Wheel* wheel, FixedTransform* view, const FixedVec& point, const FloatVec& force,
               float scale);
