/*
 * Gives callers two entry points to the one tyre step in tyre_model, and republishes three of its
 * constants. Both forward their arguments unchanged and differ in the final flag and the aligning
 * sum.
 */
#include "vehicle/tyre_force.h"

#include "vehicle/tyre_step.h"

const float TyreLowWheelSpeed = tyre_model::kLowWheelSpeed;
const float TyreHighWheelSpeed = tyre_model::kHighWheelSpeed;
const float TyreBlendFactor = tyre_model::kBlendFactor;

void TyreForce(Wheel* wheel, const Axle* axle, const FloatMatrix& R, const FloatVec& pivot, float torque,
               float* aligningSum, int independent, int advanceAngle, float h, float invH, float gravity,
               int remote, float heatScale) {
  tyre_model::StepTyre(wheel, axle, R, pivot, torque, aligningSum, independent, advanceAngle, h, invH, gravity,
                       remote, heatScale, false);
}

// Takes no aligning sum and hands StepTyre a null pointer in its place, so StepTyre must keep
// accepting null there.
void TyreForceCoarse(Wheel* wheel, const Axle* axle, const FloatMatrix& R, const FloatVec& pivot,
                     float torque, int independent, int advanceAngle, float h, float invH, float gravity,
                     int remote, float heatScale) {
  tyre_model::StepTyre(wheel, axle, R, pivot, torque, nullptr, independent, advanceAngle, h, invH, gravity,
                       remote, heatScale, true);
}
