// Brake and throttle help of a human driver, and the axle slip flags that
// both it and the AI's aid (Car::AiTractionAid) read from the tyre state.
#pragma once
#include <cstdint>

class Car;

// Per axle (0 rear, 1 front): sliding stays 1 when no wheel in contact of
// the axle has a combined slip below s x its peak slip for the aids;
// noReverseTorque stays 1 when no wheel in contact has a negative tread
// torque.
struct AxleSlipFlags {
  int32_t sliding[2];
  int32_t noReverseTorque[2];
};
AxleSlipFlags ComputeAxleSlipFlags(const Car* car, float s);

// Bit 0 when a rear wheel is driven, bit 1 when a front wheel is.
int32_t DrivenAxleMask(const Car* car);

// The human driver's help, called by the car step with s = 2.0. Brake help
// (brakeHelp nonzero): an axle sliding above 5 m/s with the brake-cap timer
// at 0 starts the cap timer at 0.2 s (*brake itself is not written; the car
// step caps the brake while the timer runs). Throttle help (throttleHelp
// nonzero, *throttle above 0): in first gear past the maximum-power speed
// the throttle is cut while a driven axle slides; in reverse and second
// upwards it is cut while a driven axle slides with a wheel pulling back
// (negative tread torque); neutral is left alone.
void TractionAid(Car* car, float s, float* brake, float* throttle, int32_t brakeHelp, int32_t throttleHelp);
