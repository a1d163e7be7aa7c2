// Car::DrawChassisFrame: the rods and joints of the car's frame, drawn as
// tubes and discs over the body.
#include "base/config.h"
#include "gfx/camera.h"
#include "gfx/colour.h"
#include "gfx/draw_3d_shapes.h"
#include "gfx/mesh_draw_seam.h"
#include "vehicle/car.h"

namespace {

// The six anchor points of one side, car space (16.16 m): the front plus
// and minus axle ends, the rear plus and minus ends, the front and the rear
// wheel centres (member ends -1 to -6).
struct SideAnchors {
  FixedVec point[6];
};

// unit(light - unit(eye to car)), view axes: the highlight of a light seen
// on the car.
FixedVec HighlightPast(const FixedVec& light, const FixedVec& carView) {
  FixedVec toCar = carView;
  if (!NormaliseVec(&toCar)) toCar = {0, 0, 65536};
  FixedVec h = {light.x - toCar.x, light.y - toCar.y, light.z - toCar.z};
  if (!NormaliseVec(&h)) h = light;
  return h;
}

FixedVec Mirrored(const FixedVec& p) { return {-p.x, p.y, p.z}; }

}  // namespace

void Car::DrawChassisFrame(int all) {
  if (!CurrentView) return;
  if (CfgUseSpecular) {
    CurrentView->highlightDirection1 = HighlightPast(CurrentView->sunDirectionView, viewTransform.position);
    CurrentView->highlightDirection2 = HighlightPast(CurrentView->upView, viewTransform.position);
    CurrentView->specular = 1;
  }
  MeshDraw.setViewMatrix(nullptr);
  MeshDraw.beginBatch(nullptr);
  const uint32_t black = PackColour(0, 0, 0);

  auto node = [this](int index) -> FixedVec {
    const FrameNode& n = frameNodes[index];
    return {n.x, n.y, n.z};
  };
  auto isNode = [this](int index) { return index >= 0 && index < frameNodeCount; };
  auto disc = [this, black](const FixedVec& place, float radius) {
    FixedVec inView;
    ApplyTransform(&viewTransform, &place, &inView);
    DrawDisc3D(&inView, radius, black);
  };

  for (int i = 0; i < frameNodeCount; ++i) {
    const FrameNode& n = frameNodes[i];
    if (!all && !(n.flags & 1)) continue;
    disc(node(i), n.size);
    disc(Mirrored(node(i)), n.size);
  }

  // The anchors at the axles: [0] left, [1] right.
  SideAnchors anchors[2] = {};
  for (int w = 0; w < wheelCount; ++w) {
    const Wheel& wheel = wheels[w];
    const bool front = wheel.axleIndex == WHEEL_FRONT_AXLE;
    if (!(definitionFlags & (front ? CARDEF_FRAME_FRONT_ANCHOR : CARDEF_FRAME_REAR_ANCHOR))) continue;
    FixedVec inner, outer, centre;
    GetAxleEnds(wheel, &inner, &outer, &centre);
    SideAnchors& side = anchors[wheel.position.x <= 0.1f ? 0 : 1];
    const int base = front ? 0 : 2;
    side.point[base] = outer;
    side.point[base + 1] = inner;
    side.point[front ? 4 : 5] = centre;
  }

  for (int i = 0; i < frameMemberCount; ++i) {
    const FrameMember& m = frameMembers[i];
    if (!all && !(m.flags & 1)) continue;
    const float r = m.size;
    if (m.a == m.b) {
      if (!isNode(m.a)) continue;
      const FixedVec p = node(m.a), q = Mirrored(p);
      DrawTube3D(&viewTransform, &p, &q, r);
    } else if (m.a >= 0 && m.b >= 0) {
      if (!isNode(m.a) || !isNode(m.b)) continue;
      const FixedVec p = node(m.a), q = node(m.b);
      const FixedVec pm = Mirrored(p), qm = Mirrored(q);
      DrawTube3D(&viewTransform, &p, &q, r);
      DrawTube3D(&viewTransform, &pm, &qm, r);
    } else {
      auto end = [&](int index, int side, FixedVec* out) {
        if (index >= -6 && index <= -1) {
          *out = anchors[side].point[-index - 1];
          return true;
        }
        if (!isNode(index)) return false;
        *out = side == 0 ? Mirrored(node(index)) : node(index);
        return true;
      };
      for (int side = 0; side < 2; ++side) {
        FixedVec p, q;
        if (end(m.a, side, &p) && end(m.b, side, &q)) DrawTube3D(&viewTransform, &p, &q, r);
      }
    }
  }

  MeshDraw.flushBatch();
  MeshDraw.restoreCameraView();
  CurrentView->specular = 0;
}
