// The tyre force model: one call per wheel and sub-step of the car's wheel
// pass.
//
// A call finds how far the tyre presses into the blended ground of the
// sub-step (the wheel's plane point, normal and grip weight of index 2),
// the radial load, a friction limit from the surface grip and the load, and
// the tread force. The tread force comes from a sticky contact model below
// a wheel speed of 2 pi rad/s (an anchor point rolls with the tread and the
// tread deflects towards it like a spring, up to the friction limit) and
// from a slip-curve model from pi rad/s on (the slip between tread and
// ground, looked up on the surface's tyre curve, sets a target deflection
// the tread relaxes towards); between pi and 2 pi the two are blended
// linearly. Then the wheel's spin is integrated and, for a wheel of its own
// suspension, the suspension's compression rate.
//
// Everything is in world axes, in metres relative to the car's position at
// the start of the step, newtons, seconds and radians. The wheel record
// carries the state from one call to the next: the anchor point, the
// deflection vector, the previous penetration, the peak slip and the tyre
// heat. A wheel that loses contact has its deflection, anchor and
// penetration reset, so the next contact starts undeflected.
//
// What the caller provides besides the Wheel and Axle records:
//   R          the car's orientation (body to world)
//   pivot      the wheel's steering pivot, world axes, m from the car's position
//   torque     drive and brake torque on the wheel, N m
//   independent    0 for the wheels of a rigid axle (no suspension travel here)
//   advanceAngle   0 when a rigid axle advances the rotation angle itself
//   h, invH    sub-step, s, and its inverse
//   gravity    m/s^2 along z, negative
//   remote     the car's remote flag: no load or deflection damping
//   heatScale  h x 50 / car mass
// The car step does the rest of the suspension: it moves the compression by
// h x rate and holds it within 0 .. maximum travel.
//
// The results never become NaN for any finite state: square roots are taken
// of quantities clamped at 0, and the divisions by a slip speed, a slip or
// a stiffness use a floor.
#pragma once
#include <cstdint>

#include "base/fixed_math.h"

struct Axle;
struct Wheel;

// Wheel speeds where the slip model starts to act and where the sticky
// model stops (rad/s), and the blend factor between them (1 / pi).
extern const float TyreLowWheelSpeed;   // pi
extern const float TyreHighWheelSpeed;  // 2 pi
extern const float TyreBlendFactor;     // 1 / pi

// Fine mode: the full model for one sub-step of 0.5 ms. Front wheels (axle
// index non-zero) add their aligning torque about the car's steering axis,
// N m, to *aligningSum (may be null).
void TyreForce(Wheel* wheel, const Axle* axle, const FloatMatrix& R, const FloatVec& pivot, float torque,
               float* aligningSum, int independent, int advanceAngle, float h, float invH, float gravity,
               int remote, float heatScale);

// Coarse mode: one whole step of a distant car. The suspension spring
// carries the load (compression = penetration up to the maximum travel,
// rate = its change over the step), the deflection relaxes at a fixed rate
// of 0.2 a step, no deflection damping, no aligning torque, and the net
// torque on a wheel slower than 2 pi rad/s is scaled down by
// |angular velocity| / 2 pi before the spin update.
void TyreForceCoarse(Wheel* wheel, const Axle* axle, const FloatMatrix& R, const FloatVec& pivot,
                     float torque, int independent, int advanceAngle, float h, float invH, float gravity,
                     int remote, float heatScale);
