// The seated driver and passengers of a car: placed at their seats below
// the car's view transform, posed, and drawn skinned at their figures' own
// level of detail, with the driver's helmet.
#include "base/fixed_math.h"
#include "base/sim_math.h"
#include "gfx/camera.h"
#include "gfx/object3d.h"
#include "vehicle/car.h"
#include "vehicle/car_drawing.h"
#include "vehicle/driver_animation.h"
#include "vehicle/human_model.h"

namespace {

constexpr int FRUSTUM_OUTSIDE = 256;
constexpr Fixed OCCUPANT_RADIUS = 2 * 65536;  // 2 m, the sphere tested against the view

// The figure's place in view space: the car's view transform moved to the
// seat (m, car space).
FixedTransform SeatPlace(const FixedTransform* view, const FloatVec& seat) {
  const FixedTransform local{{{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}},
                             {SimRound(seat.x * 65536.0f), SimRound(seat.y * 65536.0f), SimRound(seat.z * 65536.0f)}};
  FixedTransform out;
  ComposeTransforms(view, &local, &out);
  return out;
}

// The figure's level for D (16.16) by its own level distances; -1 beyond
// the last or without an object.
int FigureLevel(const HumanFigure* figure, int32_t lodDistance) {
  if (!figure || !figure->object) return 0;
  const int levels = figure->object->lodCount > 0 ? figure->object->lodCount : 1;
  return SelectCarLevel(figure->object->lodDistance, levels, lodDistance);
}

// The head follows the look angle a (radians) and leans with the lateral
// g-force g: the head (bone 0) turned by RotationY(clamp(g) x 1303.75) x
// RotationZ(a x 10430) about the neck (bone 1), the neck by RotationZ(a x
// 5215); angles in 1/65536 of a turn, truncated toward zero.
void TurnHead(OccupantPose* pose, float look, float lateralG) {
  if (pose->boneCount < 2) return;
  const float g = lateralG < -1.5f ? -1.5f : lateralG > 1.5f ? 1.5f : lateralG;
  FixedMatrix lean, turn, m;
  RotationY(&lean, static_cast<int>(g * 1303.75f) & 0xffff);
  RotationZ(&turn, static_cast<int>(look * 10430.0f) & 0xffff);
  MulMatrix(&lean, &turn, &m);
  FixedTransform& head = pose->bones[0];
  FixedTransform& neck = pose->bones[1];
  FixedMatrix turned;
  MulMatrix(&m, &head.matrix, &turned);
  head.matrix = turned;
  const FixedVec rel = {head.position.x - neck.position.x, head.position.y - neck.position.y,
                        head.position.z - neck.position.z};
  FixedVec moved;
  MulMatrixVec(&m, &rel, &moved);
  head.position = {neck.position.x + moved.x, neck.position.y + moved.y, neck.position.z + moved.z};
  RotationZ(&turn, static_cast<int>(look * 5215.0f) & 0xffff);
  MulMatrix(&turn, &neck.matrix, &turned);
  neck.matrix = turned;
}

// Tests, levels and draws one seated figure.
void DrawSeated(const OccupantPose* pose, const FixedTransform& place, int32_t lodDistance, const Helmet* helmet) {
  if (FrustumTestSphere(place.position, OCCUPANT_RADIUS) == FRUSTUM_OUTSIDE) return;
  const int level = FigureLevel(pose->figure, lodDistance);
  if (level < 0) return;
  DrawOccupant(pose, level, &place, helmet);
}

}  // namespace

FloatVec Car::PassengerSeat(int place) const {
  const float side = driverPosition.x < 0.0f ? -driverPosition.x : driverPosition.x;
  switch (place) {
    case 0:
      return FloatVec{sideSwap ? driverPosition.x : -driverPosition.x, driverPosition.y, driverPosition.z};
    case 1:
      return FloatVec{-side, rearPassengerPosition.y, rearPassengerPosition.z};
    case 2:
      return FloatVec{0.0f, rearPassengerPosition.y, rearPassengerPosition.z};
    default:
      return FloatVec{side, rearPassengerPosition.y, rearPassengerPosition.z};
  }
}

void Car::DrawOccupants(const FixedTransform* view, int32_t lodDistance, int interiorShown, int firstPerson) {
  if (driverFigure == -1) return;
  LoadOccupantAnims();
  const Helmet* worn = firstPerson ? nullptr : &helmet;
  if (driverPose && driverPose->figure) {
    const FloatVec seat{sideSwap ? -driverPosition.x : driverPosition.x, driverPosition.y, driverPosition.z};
    const FixedTransform place = SeatPlace(view, seat);
    if (FrustumTestSphere(place.position, OCCUPANT_RADIUS) != FRUSTUM_OUTSIDE) {
      const int level = FigureLevel(driverPose->figure, lodDistance);
      if (level >= 0) {
        PoseDriver(nullptr);
        if (interiorShown && level < 2) TurnHead(driverPose, lookSmoothing.value, gForce.x);
        DrawOccupant(driverPose, level, &place, worn);
      }
    }
  }
  for (int p = 0; p < CAR_PASSENGER_PLACES; ++p) {
    if (!passengers[p] || !passengers[p]->figure) continue;
    DrawSeated(passengers[p], SeatPlace(view, PassengerSeat(p)), lodDistance, worn);
  }
}
