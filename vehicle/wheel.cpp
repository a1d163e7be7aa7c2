// Wheel: construction, reset and reading.
#include "vehicle/wheel.h"

#include <cstring>

#include "base/binary_file.h"
#include "base/fixed_math.h"

Wheel::Wheel() {
  // Every field starts at zero (its initialiser); the mesh is null.
  Reset();
}

void Wheel::Reset() {
  frictionLimit = 0.0f;
  queryExtras[0] = queryExtras[1] = queryExtras[2] = 0;
  // Zero would be a strip index, so a resting wheel needs -1 here; the constructor's initialisers
  // leave 0, one reason it ends with this call.
  markStrip = WHEEL_NO_MARK;
  surfaceKind = 0;
  puffCounter = 0;
  steerAngle = 0.0f;
  rotationAngle = 0.0f;
  tyreHeat = 20.0f;
  peakSlip = 1.0f;
  peakSlipForAids = 1.0f;
  angularVelocity = 0.0f;
  treadTorque = 0.0f;
  compression = 0.0f;
  compressionRate = 0.0f;
  force = FloatVec{};
  contactCentre = FloatVec{};
  anchorPoint = FloatVec{};
  deflection = FloatVec{};
  limitedSlip = 0.0f;
  verticalLoad = 0.0f;
  normalisedForce = 0.0f;
  penetration = 0.0f;
  inContact = 0;
  contactFound = 0;
  camberSine = 0.0f;
  longitudinalDeflection = 0.0f;
  lateralDeflection = 0.0f;
  loadGripFactor = 0.0f;
  contactRay.Clear();
  for (int i = 0; i < 3; ++i) {
    planePoints[i] = FloatVec{};
    weights[i] = 0.0f;
    normals[i] = FloatVec{};
  }
}

void Wheel::Read(BinaryFile* file) {
  position.x = ReadFloat(file);
  position.y = ReadFloat(file);
  position.z = ReadFloat(file);
}

void MakeSteerMatrix(Wheel* wheel, const uint32_t key[4]) {
  AxisAngleMatrix(&wheel->steerMatrix, wheel->steeringAxis.x, wheel->steeringAxis.y, wheel->steeringAxis.z,
                  wheel->steerAngle);
  // SteerMatrixOf compares these bits with the present axis and angle, so the key passed in must
  // be taken from the same four values the matrix was just made from.
  std::memcpy(wheel->steerMatrixKey, key, sizeof wheel->steerMatrixKey);
  // Until this is set SteerMatrixOf ignores the stored key. Reset leaves it set, since the kept
  // matrix still matches its own key.
  wheel->steerMatrixMade = 1;
}
