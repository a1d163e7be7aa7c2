/*
 * Gives AI code plain functions for the car and wheel figures it needs, so that it need not know
 * the record's field names. All of them only read the car or wheel passed in, and the pointer must
 * not be null.
 */
#include "world/ai_car_terms.h"

#include "vehicle/car_class_presets.h"
#include "vehicle/car.h"
#include "vehicle/physics_float_ops.h"

FloatVec AiCarSide(const Car* car) {
  // The matrix is stored row by row, so a column is read with a stride of three: 0, 3, 6 for the
  // side axis.
  const float* m = car->orientation.m;
  return FloatVec{m[0], m[3], m[6]};
}

FloatVec AiCarForward(const Car* car) {
  const float* m = car->orientation.m;
  return FloatVec{m[1], m[4], m[7]};
}

FloatVec AiCarUp(const Car* car) {
  const float* m = car->orientation.m;
  return FloatVec{m[2], m[5], m[8]};
}

int AiCarOutOfPlay(const Car* car) { return car->disabled != 0; }

int AiCarFinished(const Car* car) { return car->finished != 0; }

int AiCarNoReverse(const Car* car) {
  // The range test must come before the table lookup; a class outside the table counts as having a
  // reverse gear.
  return car->carClass >= 0 && car->carClass < CAR_CLASS_COUNT && CarClassPresets[car->carClass].noReverse != 0;
}

float AiCarStartRevs(const Car* car, int which) {
  return car->engine.maximumPowerSpeed * (which == 0 ? 0.75f : 0.5f);
}

float AiCarDriveForceNumerator(const Car* car) {
  const Engine& e = car->engine;
  const float w = e.speed;
  return car->drivetrainEfficiency * w * (e.FrictionTorque(w) + (1.0f + e.boost) * e.DriveTorque(w));
}

float AiCarPowerPerMass(const Car* car) {
  // A car without positive mass yields 0, which avoids a division by zero.
  return car->mass > 0.0f ? car->engine.maximumPower * car->drivetrainEfficiency / car->mass : 0.0f;
}

float AiCarReferenceDistance(const Car* car) { return car->axleOffsets[1]; }

// Braking while moving forwards gives a negative value: -4.905 m/s^2 along the axis reads as -0.5.
float AiCarLongitudinalG(const Car* car) { return Dot(car->acceleration, AiCarForward(car)) / 9.81f; }

float AiCarSteeringLock(const Car* car) { return car->maxLock; }

float AiCarYawRate(const Car* car) { return car->angularVelocityOut.z; }

float AiWheelSlip(const Wheel& w) { return w.limitedSlip; }

float AiWheelPeakSlip(const Wheel& w) { return w.peakSlip; }

float AiWheelSlideGrip(const Wheel& w) { return w.normalisedForce; }

int AiWheelSlipFlag(const Wheel& w) { return w.inContact != 0; }

FloatVec AiWheelContact(const Wheel& w) { return w.contactCentre; }
