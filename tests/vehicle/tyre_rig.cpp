/*
 * Puts one wheel on a test axle and moves the body it carries in small time steps. The constructor
 * builds the axle first, because the wheel's offset and the mount's height come from its radius.
 * Each sub-step hands the wheel to the tyre model, then turns the force held in the wheel into
 * body velocity and position, which places the pivot of the next sub-step.
 */
#include "tyre_rig.h"

#include "base/sim_math.h"
#include "vehicle/tyre_force.h"

void FillContactTables(Axle* axle) {
  const float r = axle->tyreRadius;
  const float s = axle->radiusStep;
  const float rim = axle->rimRadius;
  const float p = axle->tyrePressure;
  const float w = axle->treadWidth;
  // Chords are taken on a circle of radius a. With s = r / 64, b is 63/64 s and T is 127/64 s, so
  // only k = 1 falls below T, and the k - 2 reads further down stay inside the arrays. At x = T
  // the linear rise reaches L0, the chord at depth b, so the branches meet.
  const float a = r - s;
  const float b = a - a * a / (a + s);
  const float L0 = 2.0f * SimSqrt(2.0f * a * b - b * b);
  const float T = b + s;
  const float U = r - (rim + 0.015f);
  const float A = 3.14159265f * (r * r - rim * rim);
  float V = 0.0f;
  for (int k = 1; k <= AXLE_CONTACT_STEPS; ++k) {
    const float x = static_cast<float>(k) * s;
    float& area = axle->contactArea[k - 1];
    float& pressure = axle->contactPressure[k - 1];
    if (x < T) {
      area = x * L0 / T * w;
      pressure = p;
    } else if (x <= U) {
      const float y = x - s;
      const float e = 2.0f * SimSqrt(2.0f * a * y - y * y);
      // V sums the flattened side area; pressure rises as the ring A - V shrinks, like a fixed
      // amount of gas at constant temperature.
      V += e * s;
      pressure = A * p / (A - V);
      area = e * w;
    } else {
      // Pressure is held here, so area times pressure grows by 300000 * s per entry, a stiffness
      // of 300000 N/m.
      pressure = axle->contactPressure[k - 2];
      area = 300000.0f * s / pressure + axle->contactArea[k - 2];
    }
  }
}

void MakeTestAxle(Axle* axle, int tyreType) {
  axle->tyreWidth = 0.205f;
  axle->aspectRatio = 0.55f;
  axle->rimRadius = 0.19f;
  axle->rimWidth = 0.165f;
  axle->tyrePressure = 2.0e5f;
  axle->tyreType = tyreType;
  axle->BuildGeometry(0.0f, 0, nullptr, AXLE_SIMPLE, 1);
  FillContactTables(axle);
}

TyreRig::TyreRig(float grip, int surfaceKind, int tyreType) {
  MakeTestAxle(&axle, tyreType);
  wheel.suspensionStiffness = 40000.0f;
  wheel.bumpDamping = 2500.0f;
  wheel.reboundDamping = 3500.0f;
  wheel.rotationalInertia = 1.2f;
  wheel.mass = 15.0f;
  wheel.maximumTravel = 0.15f;
  wheel.axleIndex = WHEEL_REAR_AXLE;
  wheel.steeringAxis = {0.0f, 0.0f, 1.0f};
  wheel.spinAxis = {1.0f, 0.0f, 0.0f};
  wheel.centreOffset = {0.0f, 0.0f, -axle.tyreRadius};
  wheel.suspensionDirection = {0.0f, 0.0f, 1.0f};
  wheel.surfaceKind = surfaceKind;
  wheel.contactFound = 1;
  for (int i = 0; i < 3; ++i) {
    wheel.planePoints[i] = {0.0f, 0.0f, 0.0f};
    wheel.normals[i] = {0.0f, 0.0f, 1.0f};
    wheel.weights[i] = grip;
  }
  mount = {0.0f, 0.0f, axle.tyreRadius + 0.01f};
}

void TyreRig::SubStep(float torque, FloatVec extraForce) {
  const float h = Step();
  FloatVec pivot = mount;
  if (!coarse) {
    wheel.compression += h * wheel.compressionRate;
    if (wheel.compression < 0.0f) {
      wheel.compression = 0.0f;
      wheel.compressionRate = 0.0f;
    } else if (wheel.compression > wheel.maximumTravel) {
      wheel.compression = wheel.maximumTravel;
      wheel.compressionRate = 0.0f;
    }
    pivot.z += wheel.compression;
  }
  const float heatScale = h * 50.0f / bodyMass;
  if (coarse) {
    TyreForceCoarse(&wheel, &axle, R, pivot, torque, 1, 1, h, 1.0f / h, gravity, 0, heatScale);
  } else {
    TyreForce(&wheel, &axle, R, pivot, torque, &aligning, 1, 1, h, 1.0f / h, gravity, 0, heatScale);
  }
  const float k = h / bodyMass;
  const FloatVec push{wheel.force.x + extraForce.x, wheel.force.y + extraForce.y,
                      wheel.force.z + extraForce.z + gravity * bodyMass};
  // A pinned axis skips only the push: the mount still moves at the velocity already set, so a
  // steady speed can be held.
  if (moveX) velocity.x += push.x * k;
  if (moveY) velocity.y += push.y * k;
  if (moveZ) velocity.z += push.z * k;
  mount.x += velocity.x * h;
  mount.y += velocity.y * h;
  mount.z += velocity.z * h;
}

void TyreRig::Run(float seconds, float torque, FloatVec extraForce) {
  // Adding 0.5 rounds to the nearest count, so a quotient just under 2000 still gives 2000
  // sub-steps.
  const int steps = static_cast<int>(seconds / Step() + 0.5f);
  for (int i = 0; i < steps; ++i) SubStep(torque, extraForce);
}
