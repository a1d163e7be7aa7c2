// The car quantities an AI driver reads, in one place: the car record
// holds most of them directly; a few are derived here from its engine,
// drivetrain and setup figures.
#pragma once
#include "base/fixed_math.h"

class Car;
struct Wheel;

// The car's axes in world coordinates (columns of its orientation).
FloatVec AiCarSide(const Car* car);
FloatVec AiCarForward(const Car* car);
FloatVec AiCarUp(const Car* car);

// 1 while the car is taken out of the simulation (its AI does nothing).
int AiCarOutOfPlay(const Car* car);
// 1 once the car has finished the race.
int AiCarFinished(const Car* car);
// The drivetrain flag: a car without reverse, whose neutral lies between
// reverse and first (shifting down from neutral engages first).
int AiCarNoReverse(const Car* car);

// The rev targets at the start (rad/s): which 0 while the lights show
// state 3, which 1 for states 1, 2 and 4. 0.75 and 0.5 of the engine's
// maximum-power speed.
float AiCarStartRevs(const Car* car, int which);

// k w (Tf(w) + (1 + b) Td(w)) with w the engine speed, k the drivetrain
// efficiency and b the current boost: the drive force times the road
// speed, N m/s.
float AiCarDriveForceNumerator(const Car* car);
// The peak power at the wheels per kilogram, W/kg.
float AiCarPowerPerMass(const Car* car);
// The distance of the steering reference point ahead of the centre of
// mass (the front axle), m.
float AiCarReferenceDistance(const Car* car);
// Acceleration along the car's forward axis, in g.
float AiCarLongitudinalG(const Car* car);
// The steering lock of the current setup, radians.
float AiCarSteeringLock(const Car* car);
// The car's yaw rate, rad/s (world z of the angular velocity).
float AiCarYawRate(const Car* car);

// Per wheel: its slip, its peak slip, the grip factor left when sliding,
// whether its slip counts (when not, it counts as at its peak), and its
// contact point from the car's position (world axes, m).
float AiWheelSlip(const Wheel& w);
float AiWheelPeakSlip(const Wheel& w);
float AiWheelSlideGrip(const Wheel& w);
int AiWheelSlipFlag(const Wheel& w);
FloatVec AiWheelContact(const Wheel& w);
