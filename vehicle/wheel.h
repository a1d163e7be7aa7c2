// Wheel: one wheel of a car, its suspension, geometry and contact state.
//
// A Car has one Wheel per wheel of its definition. The setup application
// writes the suspension and geometry fields ("setup" below), the tyre force
// model the tyre state ("tyre"), the car step and its ground contacts the
// contact state ("step"). Units are metres, radians, seconds, kilograms and
// newtons, in car (body) axes: x lateral, y forward, z up, unless stated.
#pragma once
#include <cstdint>
#include <cstring>

#include "base/fixed_math.h"
#include "base/float_memo.h"
#include "vehicle/physics_contact.h"

struct BinaryFile;
struct Mesh;

// Tyre-mark strip values besides a strip index.
constexpr int32_t WHEEL_NO_MARK = -1;
constexpr int32_t WHEEL_MARK_ENDED = -2;

// The rear axle's wheels use axle 0, the front's axle 1.
constexpr int32_t WHEEL_REAR_AXLE = 0;
constexpr int32_t WHEEL_FRONT_AXLE = 1;

struct Wheel {
  // --- Suspension and geometry (setup) -------------------------------------
  float rideHeight{};             // setup: z of the mounting point, m
  float suspensionStiffness{};    // setup, N/m
  float bumpDamping{};            // setup, N s/m, while compressing
  float reboundDamping{};         // setup, N s/m
  float rotationalInertia{};      // setup, kg m^2
  float maximumBrakeTorque{};     // setup, N m
  float toeAngle{};               // setup, rad
  float innerEdge{};              // lateral position of the tyre's inner side, m
  float outerEdge{};              // lateral position of the tyre's outer side, m
  float maximumTravel{};          // setup: axle's suspension top - ride height, >= 0, m
  float camber{};                 // rad
  float mass{};                   // setup, kg
  float frictionLimit{};          // tyre, N
  int32_t driven{};               // setup: 1 when the drivetrain drives this wheel
  int32_t axleIndex{};            // WHEEL_REAR_AXLE or WHEEL_FRONT_AXLE (front when y > 0)
  FloatVec position{};            // read from the car data; x from the setup's track width, m
  FloatVec centreOfMassOffset{};  // setup: position - car's centre of mass, m
  FloatVec steeringAxis{};        // setup, unit
  FloatVec spinAxis{};            // (cos camber, 0, -sin camber)
  FloatVec centreOffset{};        // from the steering pivot, in steered axes, m
  FloatVec suspensionDirection{}; // setup, unit

  // --- Contact state (step) ------------------------------------------------
  int32_t queryExtras[3]{};       // step: filled by the track's contact query; [1] a distance countdown, 1/65536 m
  int32_t markStrip{};            // step: open tyre-mark strip, WHEEL_NO_MARK or WHEEL_MARK_ENDED
  FixedVec lastMarkPoint{};       // step: world, 1/65536 m
  int32_t surfaceKind{};          // step: 0..11
  int32_t puffCounter{};          // step: smoke puff counter
  float steerAngle{};             // step, rad

  // --- Tyre state ----------------------------------------------------------
  float rotationAngle{};          // tyre: spin about the axis, rad, within +-32 pi
  float tyreHeat{};               // tyre
  float peakSlip{};               // tyre
  float peakSlipForAids{};        // tyre
  float contactSizeFactor{};      // tyre
  float angularVelocity{};        // tyre, rad/s
  float treadTorque{};            // tyre, N m
  float compression{};            // tyre: travel along the suspension direction, m
  float compressionRate{};        // tyre, m/s
  float antiRollForce{};          // step, N
  float differentialTorque{};     // step, N m
  Mesh* mesh{};                   // the plain "Wheel%d" mesh, built on first draw; not owned here
  float worldMatrix[16]{};        // rotation without spin and position from the model origin
  FloatVec force{};               // tyre: force on the car, world axes, N
  FloatVec contactCentre{};       // tyre: world axes, from the car's position, m
  FloatVec anchorPoint{};         // tyre: world axes, from the car's position, m
  FloatVec deflection{};          // tyre, m
  float combinedSlip{};           // tyre
  float limitedSlip{};            // tyre
  float verticalLoad{};           // tyre, N
  float normalisedForce{};        // tyre
  float penetration{};            // tyre, m
  int32_t inContact{};            // tyre: nonzero while the tyre touches the ground
  int32_t contactFound{};         // step
  float camberSine{};             // tyre
  float longitudinalDeflection{}; // tyre, m
  float lateralDeflection{};      // tyre, m; also the sideways bulge of a squashed tyre
  float loadGripFactor{};         // tyre
  ContactRay contactRay{};        // step: the wheel's ground ray
  FloatVec planePoints[3]{};      // step: previous, new, blended ground point, from the car's position, m
  float weights[3]{};             // step: previous, new, blended grip factor
  FloatVec normals[3]{};          // step: previous, new, blended ground normal

  // --- Kept from the last steering rotation (derived) ----------------------
  // The rotation about the steering axis by the steer angle, and the bits of
  // the axis and angle it was made from: a rear wheel keeps its toe angle
  // and a front wheel often its steer angle for many sub-steps, so the
  // matrix is only made again when one of the four values changed.
  FloatMatrix steerMatrix{};
  uint32_t steerMatrixKey[4]{};
  int32_t steerMatrixMade{};
  // The Ackermann angle of the last turn: atan of wheelbase over the
  // wheel's turn radius.
  FloatMemo ackermannAngle{};

  // Every field zero, the mesh null, then Reset.
  Wheel();

  // The tyre and contact state back to rest: no tyre mark, tyre heat 20,
  // peak slips 1, and zero for the friction limit, query extras, surface,
  // puffs, steer and rotation angle, angular velocity, tread torque,
  // compression and its rate, the force, contact centre, anchor point and
  // deflection, every value from the limited slip to the load grip factor,
  // the contact ray and the plane points, weights and normals. The setup and
  // geometry, the last mark point, the combined slip, the anti-roll force,
  // the differential torque, the mesh and the world matrix stay.
  void Reset();

  // The position: three f32 (x, y, z), little-endian.
  void Read(BinaryFile* file);
};

// Makes the wheel's steering rotation from its present axis and angle,
// whose bits are the key.
void MakeSteerMatrix(Wheel* wheel, const uint32_t key[4]);

// The rotation about the wheel's steering axis by its steer angle: the same
// bits as AxisAngleMatrix of the axis and the angle, made again only when
// one of them changed.
inline const FloatMatrix& SteerMatrixOf(Wheel* wheel) {
  const float values[4] = {wheel->steeringAxis.x, wheel->steeringAxis.y, wheel->steeringAxis.z, wheel->steerAngle};
  uint32_t key[4];
  std::memcpy(key, values, sizeof key);
  if (!wheel->steerMatrixMade || key[0] != wheel->steerMatrixKey[0] || key[1] != wheel->steerMatrixKey[1] ||
      key[2] != wheel->steerMatrixKey[2] || key[3] != wheel->steerMatrixKey[3]) {
    MakeSteerMatrix(wheel, key);
  }
  return wheel->steerMatrix;
}
