// The wheel geometry of a car: both axles' tyre and rim geometry, the wheel
// meshes and each wheel's place across the car from the current setup.
//
// This is the part of the car model's build that the setup application and
// the mass model need; the rim colours and a kart's rigid-axle wheel slots
// come with the car's drawing.
#include "base/config.h"
#include "base/sim_math.h"
#include "vehicle/car.h"

void Car::ApplyWheelGeometry() {
  ApplyAxleGeometry((CfgLowResWheels & 6) ? AXLE_SIMPLE : AXLE_DETAILED);
  BuildWheelMeshes();

  for (int32_t i = 0; i < wheelCount; ++i) {
    Wheel& wheel = wheels[i];
    wheel.axleIndex = wheel.position.y > 0.0f ? WHEEL_FRONT_AXLE : WHEEL_REAR_AXLE;
    if (!hasSetup) continue;
    const bool front = wheel.axleIndex == WHEEL_FRONT_AXLE;
    const Axle& axle = axles[front ? 1 : 0];
    const SetupAxle& sa = front ? setup.front : setup.rear;
    const float g = front ? steeringOffset : 0.0f;

    // Across the car: half the track from the centre line, less the pivot
    // offset; a wheel on the centre line stays there without camber.
    float x = wheel.position.x;
    float camber;
    if (x < -0.1f) {
      x = -(0.5f * sa.track - g);
      camber = -sa.camber;
    } else if (x > 0.1f) {
      x = 0.5f * sa.track - g;
      camber = sa.camber;
    } else {
      x = 0.0f;
      camber = 0.0f;
    }
    wheel.position.x = x;
    wheel.camber = camber;

    // The tyre's centre plane lies the pivot offset further out on a
    // steered wheel; the inner edge is the one nearer the centre line.
    const bool rightSide = x > -0.1f;
    const float w = front ? (rightSide ? x + g : x - g) : x;
    const float h = 0.5f * axle.tyreWidth;
    wheel.innerEdge = rightSide ? w - h : w + h;
    wheel.outerEdge = rightSide ? w + h : w - h;

    const float cs = SimCos(camber);
    const float sn = SimSin(camber);
    const float r = axle.tyreRadius;
    wheel.spinAxis = FloatVec{cs, 0.0f, -sn};
    wheel.centreOffset = FloatVec{-r * sn + (w - x) * cs, 0.0f, -r * cs - (w - x) * sn};
  }
}
